/*
 * Keeps the map view cursor's top-left tile on the map. Construct sets the size and starts at (1,
 * 1). Each setter ends in CheckBorder, which clamps negative values to 0 and, once a map is
 * loaded, keeps the whole cursor inside it.
 */
#include "world/L_MAPCURSOR.h"

#include "world/L_MAP.h"

L_MAPCURSOR *lpMAPCURSOR = nullptr;

void L_MAPCURSOR::Construct(u16 w, u16 h) {
    width = w;
    height = h;
    x = 1;
    y = 1;
    flag1 = 1;
    flag2 = 0;
}

void L_MAPCURSOR::SetPosition(u16 px, u16 py) {
    x = px;
    y = py;
    CheckBorder();
}

void L_MAPCURSOR::Move(s32 dx, s32 dy) {
    x += dx;
    y += dy;
    CheckBorder();
}

void L_MAPCURSOR::SetSize(u16 w, u16 h) {
    width = w;
    height = h;
    CheckBorder();
}

void L_MAPCURSOR::SetNewMap() {
    x = 0;
    y = 0;
    CheckBorder();
}

void L_MAPCURSOR::CheckBorder() {
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    if (!lpMAP || !lpMAP->tiles)
        return;
    s32 mw = static_cast<s32>(lpMAP->width), mh = static_cast<s32>(lpMAP->height);
    // With a 64-tile-wide map and width 1, any x above 62 becomes 62, so the last column is never
    // reached.
    if (x + width > mw - 1)
        x = mw - width - 1;
    if (y + height > mh - 1)
        y = mh - height - 1;
}
