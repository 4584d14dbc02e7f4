/*
 * Keeps a table of rectangular hit zones indexed by id, which are set, cleared and tested against
 * a point or the mouse position. Each call first checks that the Zone array exists and, where an
 * id is given, that it lies in 0..MaxZones-1. Until the array is set, every call does nothing,
 * returns false or returns -1.
 */
#include "framework/QorvanApp.h"
#include "framework/QorvanOS.h"

s16 QorvanApp::MaxZones = 200;
QorZone *QorvanApp::Zone = nullptr;

bool QorvanApp::ValidZoneID(s16 id) { return Zone && id >= 0 && id < MaxZones; }

// The array is sized by Init; changing the count under a live array would make the
// ids disagree with it.
void QorvanApp::SetMaxZones(s16 n) {
    if (!Zone)
        MaxZones = n;
}

void QorvanApp::AddZone(s16 id, s16 x, s16 y, u16 w, u16 h) {
    if (!ValidZoneID(id))
        return;
    // Adding an id again overwrites its rectangle and makes it active again.
    Zone[id].Rect.Set(x, y, x + w, y + h);
    Zone[id].Active = 1;
}

void QorvanApp::ZoneFree(s16 id) {
    if (ValidZoneID(id))
        Zone[id].Active = 0;
}

void QorvanApp::InitZones() {
    if (!Zone)
        return;
    for (s16 i = 0; i < MaxZones; i++)
        Zone[i].Active = 0;
}

bool QorvanApp::ZoneHit(s16 id, u16 x, u16 y) {
    return ValidZoneID(id) && Zone[id].Active && Zone[id].Rect.PointInRect(x, y);
}

s16 QorvanApp::ZoneFind(u16 x, u16 y, u8 last) {
    if (!Zone)
        return -1;
    s16 found = -1;
    for (s16 i = 0; i < MaxZones; i++) {
        if (Zone[i].Active && Zone[i].Rect.PointInRect(x, y)) {
            found = i;
            // With last equal to 1 the scan goes on and the highest matching id wins; any other
            // value keeps the lowest. Zones 3 and 7 both under the point give 7 or 3, and no zone
            // gives -1.
            if (last != 1)
                break;
        }
    }
    return found;
}

s16 QorvanApp::MouseZone(u8 last) {
    return ZoneFind(static_cast<u16>(QorvanOS::MouseX), static_cast<u16>(QorvanOS::MouseY), last);
}
