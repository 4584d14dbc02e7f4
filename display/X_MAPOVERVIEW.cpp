/*
 * Builds and keeps the overview picture and its view cursor. Construct allocates the picture at
 * map size and fills the shade table. SetNewMap places the panel and rebuilds everything, which
 * resets the cursor to tile (0, 0) at 10 x 10. DrawLine colours one map row through TileColour,
 * and DrawAllLines does every row. Update redraws only the row NextRow, advances it and blits the
 * picture with the cursor frame. Every cursor setter ends with CheckBorder and then RefreshCursor,
 * so the frame and the sound listener follow each change.
 */
#include "display/X_MAPOVERVIEW.h"

#include "base/GFX_BOB.h"
#include "display/X_DISPLAY.h"
#include "display/X_DISPLAY_SOURCE.h"
#include "display/X_SOUND_POOL.h"
#include "world/L_MAP.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"
#include "world/X_PATTERN_DESCRIPTION_STRUCT.h"

X_MAPOVERVIEW *lpMAPOVERVIEW = nullptr;

// Resets the fields without freeing Picture; Destruct deletes it before calling this.
void X_MAPOVERVIEW::Clear() {
    Panel = CursorFrame = SYS_RECT{0, 0, 0, 0};
    Picture = nullptr;
    NextRow = 0;
    CursorWidth = CursorHeight = 0;
    CursorX = CursorY = 0;
    for (u32 &r : ShadeRows)
        r = 0;
    DisplayMode = 0;
    Active = 0;
}

void X_MAPOVERVIEW::Construct(SYS_RECT *panel) {
    Destruct();
    Panel = *panel;
    Picture = new GFX_BOB();
    // Without map tiles the picture object exists but is never sized, and DrawLine then returns on
    // its missing pixels.
    if (lpMAP && lpMAP->tiles)
        Picture->Construct(static_cast<u16>(lpMAP->width), static_cast<u16>(lpMAP->height));
    CursorX = CursorY = 0;
    CursorWidth = CursorHeight = 10;
    // Light levels 0..32 map to light-table rows 8..24, at half the rate around row 16. Integer
    // division truncates toward zero, so levels 15, 16 and 17 all give (0 + 16) x 256 = 4096,
    // level 0 gives (-8 + 16) x 256 = 2048 and level 32 gives 6144.
    for (s32 i = 0; i < 33; i++)
        ShadeRows[i] = static_cast<u32>(((i - 16) / 2 + 16) * 256);
    RefreshCursor();
}

void X_MAPOVERVIEW::Destruct() {
    delete Picture;
    Clear();
}

void X_MAPOVERVIEW::SetNewMap() {
    const s32 w = lpMAP ? static_cast<s32>(lpMAP->width) : 0, h = lpMAP ? static_cast<s32>(lpMAP->height) : 0;
    // Centred in the 176 x 176 area; a larger map starts at the area's edge.
    const s32 ox = w < 176 ? (176 - w) / 2 : 0, oy = h < 176 ? (176 - h) / 2 : 0;
    // A map 128 tiles wide gets ox = 24, so the panel spans screen columns 36 to 164.
    SYS_RECT panel{12 + ox, 13 + oy, 12 + ox + w, 13 + oy + h};
    // Construct resets the cursor to (0, 0) and 10 x 10, so a new map drops the previous camera.
    Destruct();
    Construct(&panel);
    CheckBorder();
    RefreshCursor();
}

u8 X_MAPOVERVIEW::TileColour(s32 x, s32 y) const {
    const L_MAPPOS *tile = lpMAP->GetMapPos(x, y);
    const u8 local = X_DISPLAY_WORLD.LocalPlayer();
    // Reconnaissance holds one explored bit per player.
    if (!((tile->Reconnaissance >> local) & 1))
        return UNEXPLORED_COLOUR;
    // 0xFFFF marks a tile with no unit; an index at or past the pool's capacity is not read.
    if (tile->Unit != 0xFFFF && lpUNITPOOL && tile->Unit < lpUNITPOOL->Pool.Capacity) {
        const L_UNIT *unit = lpUNITPOOL->GetPtr(tile->Unit);
        // A unit of type 0xFF is passed over, and the tile falls through to the owner and terrain
        // rules.
        if (unit->Type != 0xFF)
            return static_cast<u8>(PLAYER_COLOUR + (unit->Player & 7));
    }
    if (tile->Owner < 8)
        return static_cast<u8>(PLAYER_COLOUR + tile->Owner);
    const u8 colour = X_PATTERN_DESCRIPTION[tile->Pattern].MapColor;
    if (!lpDISPLAY || !lpDISPLAY->LightTable)
        return colour;
    // Clamped because ShadeRows has 33 entries; light 40, for example, uses ShadeRows[32] = 6144.
    const u8 light = tile->Light > 32 ? 32 : tile->Light;
    return lpDISPLAY->LightTable[ShadeRows[light] + colour];
}

void X_MAPOVERVIEW::DrawLine(u16 row) {
    if (!Picture || !Picture->pixels || !lpMAP || !lpMAP->tiles || row >= lpMAP->height ||
        row >= Picture->height)
        return;
    u8 *out = Picture->pixels + row * Picture->width;
    // Bounded by both widths so that neither the picture row nor the map row is overrun.
    const s32 width =
        static_cast<s32>(lpMAP->width) < Picture->width ? static_cast<s32>(lpMAP->width) : Picture->width;
    for (s32 x = 0; x < width; x++)
        out[x] = TileColour(x, row);
}

void X_MAPOVERVIEW::DrawAllLines() {
    if (lpMAP)
        for (u32 row = 0; row < lpMAP->height; row++)
            DrawLine(static_cast<u16>(row));
    NextRow = 0;
}

void X_MAPOVERVIEW::SetCursorSize(u16 w, u16 h) {
    CursorWidth = w;
    CursorHeight = h;
    CheckBorder();
    RefreshCursor();
}

void X_MAPOVERVIEW::SetCursorPosition(s32 x, s32 y) {
    CursorX = x;
    CursorY = y;
    CheckBorder();
    RefreshCursor();
}

void X_MAPOVERVIEW::MoveCursor(s32 dx, s32 dy) {
    CursorX += dx;
    CursorY += dy;
    CheckBorder();
    RefreshCursor();
}

void X_MAPOVERVIEW::SetCursorFromScreenPos(s32 sx, s32 sy) {
    CursorX = sx - Panel.left - CursorWidth / 2;
    CursorY = sy - Panel.top - CursorHeight / 2;
    CheckBorder();
    RefreshCursor();
}

void X_MAPOVERVIEW::CheckBorder() {
    const s32 w = lpMAP ? static_cast<s32>(lpMAP->width) : 0, h = lpMAP ? static_cast<s32>(lpMAP->height) : 0;
    // The far edge first, then the near one: a map smaller than the view keeps the camera
    // at 0 instead of a negative tile.
    if (CursorX + CursorWidth > w - 1)
        CursorX = w - CursorWidth - 1;
    if (CursorY + CursorHeight > h - 1)
        CursorY = h - CursorHeight - 1;
    // With width 64, a cursor 10 wide and CursorX 60, 60 + 10 > 63, so CursorX becomes 53. A map 5
    // wide gives 5 - 10 - 1 = -6, which this clamp lifts to 0.
    if (CursorX < 0)
        CursorX = 0;
    if (CursorY < 0)
        CursorY = 0;
}

void X_MAPOVERVIEW::RefreshCursor() {
    CursorFrame = SYS_RECT{Panel.left + CursorX, Panel.top + CursorY, Panel.left + CursorX + CursorWidth,
                           Panel.top + CursorY + CursorHeight};
    if (lpSOUND_POOL) {
        // The listener sits at the cursor's centre in tiles, and the positional sound functions
        // measure their distances from it.
        lpSOUND_POOL->ListenerX = CursorX + CursorWidth / 2;
        lpSOUND_POOL->ListenerY = CursorY + CursorHeight / 2;
    }
}

u32 X_MAPOVERVIEW::GetMapPositionFromMouse(s32 x, s32 y, u8 &mx, u8 &my) const {
    if (!Panel.CheckPosition(x, y))
        return 0;
    const s32 px = x - Panel.left, py = y - Panel.top;
    // The panel's right and bottom edges count as inside but lie one past the map.
    if (!lpMAP || px >= static_cast<s32>(lpMAP->width) || py >= static_cast<s32>(lpMAP->height))
        return 0;
    mx = static_cast<u8>(px);
    my = static_cast<u8>(py);
    return 1;
}

void X_MAPOVERVIEW::Update(GFX_VIEW *view) {
    // One row per call: after map-height calls every row has been refreshed once, and NextRow
    // wraps to 0.
    DrawLine(NextRow);
    NextRow++;
    if (!lpMAP || NextRow >= lpMAP->height)
        NextRow = 0;
    if (!view)
        return;
    if (Picture)
        Picture->PutAbs(view, Panel.left, Panel.top);
    // The frame is drawn after the picture so it stays on top.
    view->DrawFrame(CursorFrame, CURSOR_COLOUR);
}
