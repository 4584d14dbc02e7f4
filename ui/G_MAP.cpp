/*
 * Translates the mouse into landscape tiles and objects for the map's invisible click target.
 * Construct copies the map display's area into fullArea, so SetCutOff can shorten the area and
 * restore it. GetMapPositionFromMouse finds the tile under the mouse from the overview's cursor
 * and the heights of the tile corners. Update moves the map cursor to that tile. FindSingleUnit
 * tests the unit sprites on and around that tile against a point. GetObject prefers a unit and
 * falls back to the house of a building tile.
 */
#include "ui/G_MAP.h"

#include "base/BOB_RESOURCE.h"
#include "base/GFX_BOB.h"
#include "display/X_BOBDISPLAY.h"
#include "display/X_MAPDISPLAY.h"
#include "display/X_MAPOVERVIEW.h"
#include "framework/QorvanOS.h"
#include "world/L_CURSOR.h"
#include "world/L_MAP.h"
#include "world/L_MAPCURSOR.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"

G_MAP *lpGMAP = nullptr;

namespace {

// Positions can only be read from a map that has tile data.
bool HasMap() { return lpMAP && lpMAP->tiles; }

} // namespace

void G_MAP::Construct(u16 id) {
    // Without a map display the element is built over an empty area.
    SYS_RECT view{0, 0, 0, 0};
    if (lpMAPDISPLAY)
        view = lpMAPDISPLAY->ScreenArea;
    GUI_ELEMENT::Construct(view, id, 0, NoHelpText);
    fullArea = view;
    cutOff = 0;
    flags |= FLAG_HOVER_REPEAT | FLAG_LEFT_FIRE | FLAG_RIGHT_FIRE | FLAG_KEY_FIRE;
}

void G_MAP::SetCutOff(u32 on, u16 height) {
    // Each call starts again from fullArea, so repeated calls do not keep shrinking the area.
    area = fullArea;
    // The area's edges are inside: a cut-off of height h keeps h pixel rows.
    if (on)
        area.bottom = area.top + height - 1;
    cutOff = on;
}

u32 G_MAP::GetMapPositionFromMouse(s32, s32, u8 &x, u8 &y) const {
    const s32 dx = QorvanOS::MouseX - fullArea.left, dy = QorvanOS::MouseY - fullArea.top;
    if (dx < 0 || dy < 0 || !HasMap() || !lpMAPOVERVIEW)
        return 0;
    const s32 camX = lpMAPOVERVIEW->CursorX, camY = lpMAPOVERVIEW->CursorY;
    // The column is fixed by x alone: dx 130 gives column 3 plus the camera's column.
    const s32 column = dx / static_cast<s32>(TILE) + camX;
    s32 row = dy / static_cast<s32>(TILE) + camY;
    const s32 width = static_cast<s32>(lpMAP->width), height = static_cast<s32>(lpMAP->height);
    // A column past a narrow map has no heights to read.
    if (column >= width)
        return 0;
    // A row's top edge is lifted by its own height and its bottom edge by the next row's height;
    // the loop stops at height - 2 because it reads row + 1. For example, with dy 70 and camY 0,
    // row 1 spans 40..60 when row 2 is raised by 20, so the search moves on. Row 2 spans 60..120
    // and takes the pointer.
    while (row >= 0 && row <= height - 2) {
        const s32 base = (row - camY) * static_cast<s32>(TILE);
        const s32 top = base - lpMAP->GetMapPos(column, row)->Height;
        const s32 bottom = base + static_cast<s32>(TILE) - lpMAP->GetMapPos(column, row + 1)->Height;
        if (top <= dy && dy < bottom)
            break;
        row++;
    }
    // The search may end on the map's last row, which is no position of its own.
    if (row < 0 || !lpMAP->CheckValidLongPosition(column, row))
        return 0;
    x = static_cast<u8>(column);
    y = static_cast<u8>(row);
    return 1;
}

void G_MAP::Update(SYS_MOUSE *) {
    u8 x = 0, y = 0;
    if (lpMAPCURSOR && GetMapPositionFromMouse(0, 0, x, y))
        lpMAPCURSOR->SetPosition(x, y);
}

u16 G_MAP::FindSingleUnit(lPoint *point, u8) const {
    u8 tx = 0, ty = 0;
    // The point and a tile under the mouse are both needed before any unit is tested.
    if (!point || !lpUNITPOOL || !lpMAPDISPLAY || !GetMapPositionFromMouse(0, 0, tx, ty))
        return L_UNIT::NONE;
    const BOB_RESOURCE *sprites = lpBOBDISPLAY ? lpBOBDISPLAY->Units : nullptr;
    const s32 camX = lpMAPDISPLAY->Camera.left, camY = lpMAPDISPLAY->Camera.top;
    L_CURSOR cursor;
    cursor.Construct(lpMAP->width, lpMAP->height, tx, ty);
    // The tile itself, then its eight neighbours.
    for (s32 d = -1; d < 8; d++) {
        // d = -1 is the centre tile. A neighbour that lies off the map is skipped. MoveBack
        // returns the cursor to the centre, so each direction starts from there.
        if (d >= 0 && !cursor.Move(static_cast<u8>(d)))
            continue;
        const u8 cx = cursor.x, cy = cursor.y;
        if (d >= 0)
            cursor.MoveBack(static_cast<u8>(d));
        const L_MAPPOS *tile = lpMAP->GetMapPos(cx, cy);
        const u16 index = tile->Unit;
        if (index == L_UNIT::NONE || !lpUNITPOOL->Pool.IsValidIndex(index))
            continue;
        const L_UNIT *unit = lpUNITPOOL->GetPtr(index);
        if (!unit->IsPerson() || unit->Command == L_UNIT_COMMAND_HOUSE_DOOR ||
            unit->Command == L_UNIT_COMMAND_IN_HOUSE || unit->Command == L_UNIT_COMMAND_STAYING)
            continue;
        // Only where it was drawn: a new unit has no sprite yet, and a save game may name one
        // the units resource does not have.
        const GFX_BOB *bob =
            unit->LastSprite != L_UNIT::NONE && sprites ? sprites->GetBob(unit->LastSprite) : nullptr;
        if (!bob)
            continue;
        // The sprite's screen position is the tile's horizontal centre, with the tile's top raised
        // by its height and shifted by its signed YCenter. The sprite's hot spot is then added.
        s32 left = fullArea.left + (cx - camX) * static_cast<s32>(TILE) + static_cast<s32>(TILE) / 2;
        s32 top = fullArea.top + (cy - camY) * static_cast<s32>(TILE) - lpMAP->GetMapPos(cx, cy)->Height +
                  static_cast<s8>(tile->YCenter);
        left += bob->hotX;
        top += bob->hotY;
        if (unit->StepRemaining != 0) {
            // A unit between tiles is shifted by its offset scaled by StepRemaining / 256: OffsetX
            // 40 at StepRemaining 128 adds 20.
            left += (unit->OffsetX * static_cast<s32>(unit->StepRemaining)) >> 8;
            top += (unit->OffsetY * static_cast<s32>(unit->StepRemaining)) >> 8;
        }
        // Edges count as inside. The first unit hit in search order is returned.
        if (point->x >= left && point->x <= left + bob->width && point->y >= top &&
            point->y <= top + bob->height)
            return index;
    }
    return L_UNIT::NONE;
}

u32 G_MAP::GetObject(lPoint *point, u32 &object, u8 &kind, u8) const {
    u8 x = 0, y = 0;
    if (!GetMapPositionFromMouse(0, 0, x, y))
        return 0;
    // A unit on or near the tile wins over the house.
    const u16 unit = FindSingleUnit(point);
    if (unit != L_UNIT::NONE) {
        object = unit;
        kind = OBJECT_UNIT;
        return 1;
    }
    if (!lpMAP->GetMapPos(x, y)->IsBuilding())
        return 0;
    // The house index comes from searching the map; 0xFFFF means no house was found.
    const u16 house = lpMAP->SearchForNextBuilding(x, y);
    if (house == 0xFFFF)
        return 0;
    object = house;
    kind = OBJECT_HOUSE;
    return 1;
}
