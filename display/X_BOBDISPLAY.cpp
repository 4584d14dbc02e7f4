/*
 * Draws the visible part of the world map into a view: ground marks and fences, houses, trees and
 * other map elements, units, missiles, and the marking cursor. Construct takes the screen
 * rectangle, derives the tile columns and rows from it, and loads three sprite resources;
 * SetRemaps copies the player colour tables. Draw runs once per frame. It stores the local player,
 * tick, chosen group and camera tile in fields that every other drawing method reads, then walks
 * the tiles back to front in passes. Each tile is 40 pixels, placed at (tile - camera) x 40 and
 * lifted by its corner heights.
 */
#include "display/X_BOBDISPLAY.h"

#include <cstdlib>
#include <cstring>

#include "base/BOB_RESOURCE.h"
#include "display/X_DISPLAY.h"
#include "display/X_DISPLAY_SOURCE.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCURSOR.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_MISSILE.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_POOL.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"
#include "world/X_MAPELEMENT_STRUCT.h"

X_BOBDISPLAY *lpBOBDISPLAY = nullptr;

// Indexed by direction 0..7, this gives the counter for a unit that is waiting and not moving.
// X_BOBDISPLAY_Frame then reduces it modulo the frame count.
const u8 X_BOBDISPLAY::UNIT_WAITING_FRAMES[8] = {3, 2, 2, 1, 6, 7, 6, 6};
// These are the first pile sprites of the two construction wares. A pile of n uses start + n - 1,
// so 3 of the second ware gives sprite 268.
const u16 X_BOBDISPLAY::WARE_BOB_START[2] = {259, 266};
// Pixel offsets from the house origin for the six seats of house type 27.
const s32 X_BOBDISPLAY::EATING_POSITIONS[6][2] = {{0, 0}, {-21, -2}, {21, 2}, {0, 0}, {-19, -3}, {20, 2}};

namespace {
constexpr s32 T = 40;
// Tile heights are capped at this value before they are used as a pixel lift.
constexpr s32 MAX_HEIGHT = 100;

// Interface sprites.
constexpr u16 GUI_MARKING_HORIZONTAL = 103, GUI_MARKING_VERTICAL = 115; // + marking kind
constexpr u16 GUI_HOUSE_ICON = 250;                                     // + house type
constexpr u16 GUI_FENCE_HORIZONTAL = 459, GUI_FENCE_VERTICAL = 463;     // + border kind
constexpr u16 GUI_CURSOR_HORIZONTAL = 476, GUI_CURSOR_VERTICAL = 477, GUI_CURSOR_REFUSED = 478,
              GUI_CURSOR_HOUSE_TILE = 479, GUI_CURSOR_SITE_FITS = 480, GUI_CURSOR_SITE_FAILS = 481;
// Example: mind 2 with timer 13 gives 6250 + 16 + 5 = 6271.
constexpr u16 UNIT_THOUGHTS = 6250; // units sprite 6250 + 8 x mind + frame

// Sides of a tile outline.
constexpr u8 SIDE_TOP = 1, SIDE_LEFT = 2, SIDE_RIGHT = 4, SIDE_BOTTOM = 8;

// Surfaced map elements that the front pass leaves out.
bool FrontPassSkips(u8 element) { return element >= 54 && element <= 57; }

// memcpy reads two bytes in host order, whatever their alignment.
u16 Word(const u8 *p) {
    u16 w;
    memcpy(&w, p, 2);
    return w;
}

// Returns null when there is no pool, the index is outside the capacity, or the record's type is
// not a valid unit type.
L_UNIT *UnitAt(u16 index) {
    if (!lpUNITPOOL || index >= lpUNITPOOL->Pool.Capacity)
        return nullptr;
    L_UNIT *unit = lpUNITPOOL->GetPtr(index);
    return unit->Type < L_UNIT_TYPES ? unit : nullptr;
}

// Clamps a row count to the u16 range, so a negative count draws nothing.
u16 ClampRows(s32 rows) { return static_cast<u16>(rows < 0 ? 0 : rows > 0xFFFF ? 0xFFFF : rows); }
} // namespace

// Capping FrameCount keeps the index inside Frame. With 4 frames, counter 10 picks Frame[2]; with
// no frames, the result is NO_FRAME.
u16 X_BOBDISPLAY_Frame(const X_ANIMATION &a, u32 c) {
    const u32 count = a.FrameCount > X_ANIMATION::MAX_FRAMES ? X_ANIMATION::MAX_FRAMES : a.FrameCount;
    return count ? a.Frame[c % count] : X_ANIMATION::NO_FRAME;
}

void X_BOBDISPLAY::Clear() {
    View = SYS_RECT{0, 0, 0, 0};
    CutOff = 0;
    Columns = Rows = DrawColumns = DrawRows = 0;
    CutOffHeight = 0;
    ShadeRemap = nullptr;
    for (u32 p = 0; p < 8; p++)
        PlayerRemap[p] = AlternateRemap[p][0] = AlternateRemap[p][1] = nullptr;
    Trees = Units = Houses = nullptr;
    LocalPlayer = 0;
    // 0xFFFF means no group is chosen, so no flag flashes.
    ChosenGroup = 0xFFFF;
    Tick = 0;
    CameraX = CameraY = 0;
}

void X_BOBDISPLAY::Construct(SYS_RECT &view) {
    Destruct();
    View = view;
    // abs accepts the rectangle's corners in either order.
    Columns = DrawColumns = static_cast<u32>(std::abs(view.right - view.left));
    Rows = DrawRows = static_cast<u32>(std::abs(view.bottom - view.top));
    Trees = new BOB_RESOURCE("data/gfx/res/trees.rx");
    Units = new BOB_RESOURCE("data/gfx/res/units.rx");
    Houses = new BOB_RESOURCE("data/gfx/res/houses.rx");
    if (lpDISPLAY && lpDISPLAY->LightTable)
        ShadeRemap = lpDISPLAY->LightTable + 5 * 256;
}

void X_BOBDISPLAY::Destruct() {
    // Deleting a null pointer does nothing, and Clear nulls the pointers afterwards, so repeated
    // Destruct calls free nothing twice.
    delete Trees;
    delete Units;
    delete Houses;
    Clear();
}

void X_BOBDISPLAY::SetRemaps(const X_DISPLAY &display) {
    for (u32 p = 0; p < 8; p++) {
        PlayerRemap[p] = display.PlayerRemap[p];
        AlternateRemap[p][0] = display.AlternateRemap[p][0];
        AlternateRemap[p][1] = display.AlternateRemap[p][1];
    }
}

void X_BOBDISPLAY::SetCutOff(u32 on, u32 height) {
    CutOff = on;
    // When the cut-off is switched off, the old height is kept; Draw reads CutOffHeight only while
    // CutOff is set.
    if (on)
        CutOffHeight = height;
}

s32 X_BOBDISPLAY::H(s32 tx, s32 ty) const {
    const u8 h = lpMAP->GetMapPos(tx, ty)->Height;
    return h > MAX_HEIGHT ? MAX_HEIGHT : h;
}

// YCenter is read as a signed byte, so values of 128 and above become negative offsets.
s32 X_BOBDISPLAY::YCentre(s32 tx, s32 ty) const { return static_cast<s8>(lpMAP->GetMapPos(tx, ty)->YCenter); }

// Tests bit LocalPlayer; for example, player 2 tests mask 4.
bool X_BOBDISPLAY::Explored(const L_MAPPOS *tile) const { return (tile->Reconnaissance >> LocalPlayer) & 1; }

void X_BOBDISPLAY::PutGui(GFX_VIEW *view, u16 sprite, s32 x, s32 y) {
    const GFX_BOB *bob = X_DISPLAY_WORLD.Gui ? X_DISPLAY_WORLD.Gui->GetBob(sprite) : nullptr;
    if (bob)
        bob->Put(view, x, y);
}

void X_BOBDISPLAY::PutFrame(GFX_VIEW *view, const BOB_RESOURCE *resource, const X_ANIMATION &a, u32 counter,
                            s32 x, s32 y, const u8 *remap, bool offsets) {
    const u16 sprite = X_BOBDISPLAY_Frame(a, counter);
    const GFX_BOB *bob = resource && sprite != X_ANIMATION::NO_FRAME ? resource->GetBob(sprite) : nullptr;
    if (!bob)
        return;
    // Only overlays, flags and house animations ask for the animation's own offsets. Bodies and
    // map elements are placed without them.
    if (offsets) {
        x += a.XOffset;
        y += a.YOffset;
    }
    bob->Put(view, x, y, remap);
}

// The edges of tile (tx, ty), whose unlifted top-left pixel is (left, top): horizontal
// edges are the horizontal sprite sheared between the lifted corners, vertical edges the
// vertical sprite cut to the lifted corners' distance.
void X_BOBDISPLAY::DrawTileOutline(GFX_VIEW *view, s32 tx, s32 ty, s32 left, s32 top, u16 horizontal,
                                   u16 vertical, u8 sides, s32 rightAt, s32 bottomAt) {
    const BOB_RESOURCE *gui = X_DISPLAY_WORLD.Gui;
    if (!gui)
        return;
    const GFX_BOB *hor = gui->GetBob(horizontal), *ver = gui->GetBob(vertical);
    // The heights of the four corners. Each edge starts at its lifted corner, which is why tx + 1
    // and ty + 1 must be on the map.
    const s32 h00 = H(tx, ty), h10 = H(tx + 1, ty), h01 = H(tx, ty + 1), h11 = H(tx + 1, ty + 1);
    if (hor && (sides & SIDE_TOP))
        hor->PutVerAskewed(view, left, top - h00, h00 - h10);
    if (ver && (sides & SIDE_LEFT))
        ver->PutVerSized(view, left, top - h00, nullptr, ClampRows(h00 - h01 + T));
    if (ver && (sides & SIDE_RIGHT))
        ver->PutVerSized(view, left + rightAt, top - h10, nullptr, ClampRows(h10 - h11 + T));
    if (hor && (sides & SIDE_BOTTOM))
        hor->PutVerAskewed(view, left, top + bottomAt - h01, h01 - h11);
}

void X_BOBDISPLAY::DrawGroundMarks(GFX_VIEW *view, s32 tx, s32 ty, s32 left, s32 top) {
    const L_MAPPOS *tile = lpMAP->GetMapPos(tx, ty);
    const u8 kind = tile->GetMarking(LocalPlayer);
    const BOB_RESOURCE *gui = X_DISPLAY_WORLD.Gui;
    if (kind && gui) {
        // The sprites for the marking kind are its base plus the kind.
        const u16 horizontal = static_cast<u16>(GUI_MARKING_HORIZONTAL + kind);
        const u16 vertical = static_cast<u16>(GUI_MARKING_VERTICAL + kind);
        const s32 h00 = H(tx, ty), h10 = H(tx + 1, ty), h01 = H(tx, ty + 1), h11 = H(tx + 1, ty + 1);
        if (kind != L_MAPPOS_MARKING_HOUSE) {
            // A cross over the tile.
            if (const GFX_BOB *hor = gui->GetBob(horizontal)) {
                // This diagonal runs from the lifted top-left corner to the bottom-right corner 40
                // pixels lower. The next one rises from bottom-left to top-right, so its skew is
                // negative.
                hor->PutVerAskewed(view, left, top - h00, h00 - h11 + T);
                hor->PutVerAskewed(view, left, top + T - h01, -(h10 - h01 + T));
            }
        } else {
            // The outline of the house site: the sides towards tiles outside it.
            auto site = [this](s32 x, s32 y) {
                // A neighbour off the map counts as outside the site, so the outline is also drawn
                // along the map edge.
                return x >= 0 && y >= 0 && x < static_cast<s32>(lpMAP->width) &&
                       y < static_cast<s32>(lpMAP->height) &&
                       lpMAP->GetMapPos(x, y)->GetMarking(LocalPlayer) == L_MAPPOS_MARKING_HOUSE;
            };
            u8 sides = 0;
            sides |= site(tx, ty - 1) ? 0 : SIDE_TOP;
            sides |= site(tx - 1, ty) ? 0 : SIDE_LEFT;
            sides |= site(tx + 1, ty) ? 0 : SIDE_RIGHT;
            sides |= site(tx, ty + 1) ? 0 : SIDE_BOTTOM;
            DrawTileOutline(view, tx, ty, left, top, horizontal, vertical, sides, T, T);
            // 0xFF means the site has no house type, so no icon is drawn. The icon sits 26 pixels
            // right of the tile, at its lifted centre.
            if (tile->HouseSiteType != 0xFF)
                PutGui(view, static_cast<u16>(GUI_HOUSE_ICON + tile->HouseSiteType), left + 26,
                       top - h00 + YCentre(tx, ty));
        }
    }
    const u8 border = tile->Border;
    // The low nibble selects the fence kind; bits 0x10, 0x80, 0x20 and 0x40 select the top, left,
    // right and bottom sides. For example, 0x93 is kind 3 on the top and left.
    if (border & 0x0F) {
        const u8 n = border & 0x0F;
        u8 sides = 0;
        sides |= (border & 0x10) ? SIDE_TOP : 0;
        sides |= (border & 0x80) ? SIDE_LEFT : 0;
        sides |= (border & 0x20) ? SIDE_RIGHT : 0;
        sides |= (border & 0x40) ? SIDE_BOTTOM : 0;
        DrawTileOutline(view, tx, ty, left, top, static_cast<u16>(GUI_FENCE_HORIZONTAL + n),
                        static_cast<u16>(GUI_FENCE_VERTICAL + n), sides, T, T);
    }
}

void X_BOBDISPLAY::DrawMapElement(GFX_VIEW *view, const L_MAPPOS *tile, s32 left, s32 top) {
    const X_ANIMATION &a = X_MAPELEMENTS[tile->MapElement].Animation;
    // The tile's random value is added to Tick so that identical elements do not animate in step.
    // The caller checks MapElement against X_MAPELEMENT_COUNT first.
    PutFrame(view, Trees, a, tile->GetMapElementRandom() + Tick, left, top, nullptr, false);
}

// Two of the four copies of a surfaced element; 0 when the tile carries none.
u32 X_BOBDISPLAY::DrawSurfacedPair(GFX_VIEW *view, s32 tx, s32 ty, s32 x1, s32 y1, s32 x2, s32 y2) {
    const L_MAPPOS *tile = lpMAP->GetMapPos(tx, ty);
    if (tile->MapElement >= X_MAPELEMENT_COUNT)
        return 0;
    const X_ANIMATION &a = X_MAPELEMENTS[tile->MapElement].Animation;
    const u32 frame = tile->GetMapElementRandom() + Tick;
    PutFrame(view, Trees, a, frame, x1, y1, nullptr, false);
    PutFrame(view, Trees, a, frame, x2, y2, nullptr, false);
    return 1;
}

void X_BOBDISPLAY::DrawSurfacedMapElementA(GFX_VIEW *view, s32 tx, s32 ty, s32 left, s32 top) {
    // Integer division truncates toward zero, so a centre of -7 gives -3. Copy A is the back pair,
    // lifted by the two top corners.
    const s32 half = YCentre(tx, ty) / 2;
    DrawSurfacedPair(view, tx, ty, left + 8, top - H(tx, ty) + half, left + 28, top - H(tx + 1, ty) + half);
}

void X_BOBDISPLAY::DrawSurfacedMapElementB(GFX_VIEW *view, s32 tx, s32 ty, s32 left, s32 top) {
    const s32 half = YCentre(tx, ty) / 2;
    // Copy B is the front pair, one tile lower, lifted by the two bottom corners and shifted by
    // minus half the centre.
    DrawSurfacedPair(view, tx, ty, left + 12, top + T - H(tx, ty + 1) - half, left + 32,
                     top + T - H(tx + 1, ty + 1) - half);
}

void X_BOBDISPLAY::Draw(GFX_VIEW *view, u32 x, u32 y) {
    // Returns before any state is updated, so fields from the previous frame stay as they were.
    if (!view || !view->pixels || !lpMAP || !lpMAP->tiles)
        return;
    LocalPlayer = X_DISPLAY_WORLD.LocalPlayer();
    Tick = X_DISPLAY_WORLD.Tick();
    ChosenGroup = X_DISPLAY_WORLD.ChosenGroup ? X_DISPLAY_WORLD.ChosenGroup() : 0xFFFF;
    CameraX = static_cast<s32>(x);
    CameraY = static_cast<s32>(y);

    // The sub-view over the view's screen area.
    if (View.left < 0 || View.top < 0 || View.left >= view->width || View.top >= view->height)
        return;
    GFX_VIEW sub;
    // With the cut-off on, the height in pixels is CutOffHeight instead of rows x 40. Both sizes
    // are then clipped to what remains of the target. For example, 16 columns is 640 pixels, but
    // only 500 remain when the view starts at 100 in a 600-wide target.
    s32 width = static_cast<s32>(DrawColumns) * T, height = CutOff ? CutOffHeight : DrawRows * T;
    width = width < view->width - View.left ? width : view->width - View.left;
    height = height < view->height - View.top ? height : view->height - View.top;
    sub.width = static_cast<u16>(width);
    sub.height = static_cast<u16>(height);
    sub.pitch = view->pitch;
    // The pitch is the target's pitch, so each sub-view row steps through the full target.
    sub.pixels = view->pixels + View.top * view->pitch + View.left;

    // The area: a few tiles around the view, only tiles of the map (the last column and
    // row are only far corners).
    const s32 mapW = static_cast<s32>(lpMAP->width), mapH = static_cast<s32>(lpMAP->height);
    const s32 cx = CameraX, cy = CameraY;
    // Up to 4 extra columns are taken on the left, but never left of column 1. Camera 3 gives 2
    // extra (first column 1); camera 10 gives 4 (first column 6).
    const s32 extraLeft = cx > 1 ? (cx - 1 < 4 ? cx - 1 : 4) : 0;
    const s32 extraTop = cy > 1 ? (cy - 1 < 4 ? cy - 1 : 4) : 0;
    s32 extraRight = 0;
    while (extraRight < 4 && cx + static_cast<s32>(DrawColumns) + extraRight < mapW - 2)
        extraRight++;
    const s32 firstCol = cx - extraLeft, firstRow = cy - extraTop;
    s32 lastCol = cx + static_cast<s32>(DrawColumns) - 1 + extraRight;
    // The last column stops at width - 2 because the corner heights read column tx + 1.
    if (lastCol > mapW - 2)
        lastCol = mapW - 2;
    // Four extra rows are taken below, because a tile's contents are lifted by its height, up to
    // 100 pixels.
    s32 lastRow = cy + static_cast<s32>(DrawRows) + 4;
    if (lastRow > mapH - 2)
        lastRow = mapH - 2;
    // Units one column right of the area may be walking in.
    const s32 unitCol = lastCol + 1 <= mapW - 2 ? lastCol + 1 : lastCol;

    // Pass 1: ground marks.
    for (s32 ty = firstRow; ty <= lastRow; ty++)
        for (s32 tx = lastCol; tx >= firstCol; tx--)
            if (Explored(lpMAP->GetMapPos(tx, ty)))
                DrawGroundMarks(&sub, tx, ty, (tx - cx) * T, (ty - cy) * T);

    // Pass 2: row by row from the back.
    for (s32 ty = firstRow; ty <= lastRow; ty++) {
        // Within a row, tiles are drawn from right to left. The back copies of surfaced elements
        // come before the units and the front copies after them, so a unit stands between the two.
        const s32 top = (ty - cy) * T;
        for (s32 tx = lastCol; tx >= firstCol; tx--) {
            const L_MAPPOS *tile = lpMAP->GetMapPos(tx, ty);
            if (!Explored(tile))
                continue;
            const s32 left = (tx - cx) * T;
            if (tile->House != 0xFFFF)
                DrawBuilding(&sub, left, top - H(tx, ty), tile->House);
            if (tile->MapElement < X_MAPELEMENT_COUNT) {
                if (X_MAPELEMENTS[tile->MapElement].Surfaced)
                    DrawSurfacedMapElementA(&sub, tx, ty, left, top);
                else
                    DrawMapElement(&sub, tile, left, top - H(tx, ty));
            }
        }
        for (s32 tx = unitCol; tx >= firstCol; tx--) {
            const L_MAPPOS *tile = lpMAP->GetMapPos(tx, ty);
            if (!Explored(tile))
                continue;
            const s32 left = (tx - cx) * T;
            if (tile->Unit != 0xFFFF)
                DrawUnit(&sub, left + T / 2, top - H(tx, ty) + YCentre(tx, ty), tile->Unit);
            if (tile->MapElement < X_MAPELEMENT_COUNT && X_MAPELEMENTS[tile->MapElement].Surfaced &&
                !FrontPassSkips(tile->MapElement))
                DrawSurfacedMapElementB(&sub, tx, ty, left, top);
        }
        // Units stepping north-east again, over the units to their left.
        for (s32 tx = unitCol; tx >= firstCol; tx--) {
            const L_MAPPOS *tile = lpMAP->GetMapPos(tx, ty);
            if (tile->Unit == 0xFFFF || !Explored(tile))
                continue;
            const L_UNIT *unit = UnitAt(tile->Unit);
            // These units were already drawn in the loop above; drawing them a second time puts
            // them over what the leftward loop drew later.
            if (unit && unit->StepRemaining != 0 && unit->Direction == 1)
                DrawUnit(&sub, (tx - cx) * T + T / 2, top - H(tx, ty) + YCentre(tx, ty), tile->Unit);
        }
    }

    // Missiles are drawn after every tile pass, so they cover all map content.
    DrawMissiles(&sub, cx, cy);

    u8 kind = 0, houseType = 0;
    // The callback fills in the marking kind and house type; the cursor is drawn only when it
    // returns nonzero.
    if (X_DISPLAY_WORLD.MarkingMode && lpMAPCURSOR && X_DISPLAY_WORLD.MarkingMode(kind, houseType)) {
        const s32 mx = lpMAPCURSOR->x, my = lpMAPCURSOR->y;
        if (kind == L_MAPPOS_MARKING_HOUSE)
            DisplayHouseCursor(&sub, houseType, mx, my);
        else if (lpMAP->CheckValidLongPosition(mx, my))
            DisplayFieldCursor(&sub, mx, my,
                               lpMARKINGPOOL ? lpMARKINGPOOL->CanMark(LocalPlayer, kind, static_cast<u8>(mx),
                                                                      static_cast<u8>(my), houseType)
                                             : 0);
    }
}

void X_BOBDISPLAY::DrawUnit(GFX_VIEW *view, s32 x, s32 y, u16 index) {
    L_UNIT *unit = UnitAt(index);
    // Units whose command is above dying are not drawn.
    if (!unit || unit->Command > L_UNIT_COMMAND_DYING)
        return;
    const L_UNIT_DESCRIPTION_STRUCT &type = L_UNIT_DESCRIPTION[unit->Type];
    const u8 d = unit->Direction & 7;
    const u8 *remap = PlayerRemap[unit->Player & 7];
    const u8 command = unit->Command;
    const u32 s = unit->StepRemaining;
    bool moving = s != 0;
    if (command == L_UNIT_COMMAND_HOUSE_DOOR) {
        // At the door: placed by the door offsets, animated as if standing.
        x += static_cast<s8>(unit->CommandData[7]);
        y += unit->CommandData[6];
        moving = false;
    }
    bool walk;
    if (moving) {
        // The remaining step scales the offset by 1/256. For example, OffsetX -40 with s = 128
        // gives -5120 >> 8 = -20 pixels.
        x += (unit->OffsetX * static_cast<s32>(s)) >> 8;
        y += (unit->OffsetY * static_cast<s32>(s)) >> 8;
        if (unit->SwapFlag) {
            // A unit stepping aside bows to its left.
            const s32 b = s / 4 < 64 ? L_UNIT_GENERAL_MOVEMENT_SINUS_TABLE[s / 4] : 0;
            static const s8 BOW[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                                         {1, 0},  {1, 1},   {0, 1},  {-1, 1}};
            x += BOW[d][0] * b;
            y += BOW[d][1] * b;
        }
        // A berserk unit on the move uses its action animation rather than the walk.
        walk = command != L_UNIT_COMMAND_BERSERK;
    } else {
        // A standing unit uses the walk animation while it still has a target direction, or when
        // its command is at most the house-door command.
        walk = unit->TargetDirection != 0xFF || command <= L_UNIT_COMMAND_HOUSE_DOOR;
    }

    if (command == L_UNIT_COMMAND_DYING) {
        const X_ANIMATION &a = type.Animation[L_UNIT_DESCRIPTION_STRUCT::ACTION_DYING][d];
        unit->LastSprite = X_BOBDISPLAY_Frame(a, unit->AnimCounter);
        PutFrame(view, Units, a, unit->AnimCounter, x, y, nullptr, false);
        return;
    }

    // The group flag of a leader; behind the body when the soldier faces away from it.
    const bool flag = unit->Type >= L_UNIT_TYPE_FIRST_SOLDIER && unit->Type < L_UNIT_TYPE_FIRST_ANIMAL &&
                      Word(unit->TypeData) != 0;
    // For directions 3 to 6 the flag is drawn first, so the body covers it.
    const bool flagFirst = d >= 3 && d <= 6;
    auto drawFlag = [&]() {
        const u8 *flagRemap =
            Word(unit->TypeData + 2) == ChosenGroup ? AlternateRemap[unit->Player & 7][Tick & 1] : remap;
        PutFrame(view, Units, type.Animation[8][d], Tick, x, y, flagRemap, true);
    };
    if (flag && flagFirst)
        drawFlag();

    u16 body;
    if (walk) {
        const u32 frame =
            moving || command != L_UNIT_COMMAND_WAITING ? unit->AnimCounter : UNIT_WAITING_FRAMES[d];
        const X_ANIMATION &a = type.Animation[L_UNIT_DESCRIPTION_STRUCT::ACTION_WALK][d];
        body = X_BOBDISPLAY_Frame(a, frame);
        PutFrame(view, Units, a, frame, x, y, remap, false);
        if (type.OverlayFlag) {
            const u8 ware = unit->TypeData[0];
            // A serf carrying a ware below 27 uses the general ware animation for that ware. Other
            // types use the low byte of OverlayAction, with 0xFF meaning animation 8.
            if (unit->Type == L_UNIT_TYPE_SERF && ware < 27) {
                PutFrame(view, Units, L_UNIT_GENERAL_DESCRIPTION.Animation[ware][d], unit->AnimCounter, x, y,
                         nullptr, true);
            } else {
                const u8 o =
                    static_cast<u8>(type.OverlayAction & 0xFF) == 0xFF ? 8 : type.OverlayAction & 0xFF;
                if (o < L_UNIT_ACTIONS)
                    PutFrame(view, Units, type.Animation[o][d], frame, x, y, nullptr, true);
            }
        }
    } else {
        // An action of 0xFF falls back to the work animation.
        const u8 action = unit->Action == 0xFF ? L_UNIT_DESCRIPTION_STRUCT::ACTION_WORK : unit->Action;
        body = X_ANIMATION::NO_FRAME;
        if (action < L_UNIT_ACTIONS) {
            const X_ANIMATION &a = type.Animation[action][d];
            body = X_BOBDISPLAY_Frame(a, unit->AnimCounter);
            PutFrame(view, Units, a, unit->AnimCounter, x, y, remap, false);
        }
    }
    // LastSprite holds the body frame drawn, or NO_FRAME when there was none.
    unit->LastSprite = body;

    if (unit->Mind != 0xFF) {
        const GFX_BOB *bubble =
            Units ? Units->GetBob(UNIT_THOUGHTS + 8u * unit->Mind + unit->MindTimer % 8) : nullptr;
        if (bubble)
            bubble->Put(view, x, y - 60);
    }
    if (flag && !flagFirst)
        drawFlag();
}

void X_BOBDISPLAY::DrawBuilding(GFX_VIEW *view, s32 x, s32 y, u16 index) {
    const L_POOL *pool = lpHOUSEPOOL ? &lpHOUSEPOOL->Pool : nullptr;
    if (!pool || index >= pool->Capacity)
        return;
    const L_HOUSE *house = reinterpret_cast<const L_HOUSE *>(pool->GetElementPtr(index));
    // Mode 0 draws nothing.
    if (house->Type >= L_HOUSE_TYPES || house->Mode == 0)
        return;
    const L_HOUSE_DESCRIPTION_STRUCT &desc = L_HOUSE_DESCRIPTION[house->Type];
    const u8 *remap = PlayerRemap[house->Player & 7];
    auto put = [&](u16 sprite, s32 px, s32 py, const u8 *r) {
        const GFX_BOB *bob = Houses && sprite != X_ANIMATION::NO_FRAME ? Houses->GetBob(sprite) : nullptr;
        if (bob)
            bob->Put(view, px, py, r);
    };

    if (house->Mode == 1) {
        const GFX_BOB *picture = lpHOUSEPOOL->GetPicture(index);
        if (picture)
            picture->Put(view, x, y);
        // What was delivered and not yet used lies in one pile per construction ware.
        for (u32 i = 0; i < 2; i++) {
            // The pile size is delivered minus used, capped at 6. For example, 9 delivered and 4
            // used gives 5, so the pile is WARE_BOB_START[i] + 4 at position index 4.
            s32 n = static_cast<s32>(house->ModeData[9 + i]) - house->ModeData[13 + i];
            if (n <= 0)
                continue;
            n = n > 6 ? 6 : n;
            put(static_cast<u16>(WARE_BOB_START[i] + n - 1), x + desc.WarePosition[i][n - 1][0],
                y + desc.WarePosition[i][n - 1][1], nullptr);
        }
        return;
    }

    put(desc.Sprite, x, y, nullptr);
    // House type 11 shows no input or output piles.
    if (house->Type != 11) {
        for (u32 s = 0; s < 4; s++) {
            const u8 c = house->ModeData[s];
            if (desc.InputWare[s] != L_HOUSE_NO_WARE && c > 0)
                put(desc.InputPile[s][(c > 5 ? 5 : c) - 1], x, y, nullptr);
        }
        const u8 type = house->Type;
        if (type == 2 || type == 10 || type == 19 || type == 20) {
            // The weapon workshops lay their weapons out in one row of up to five.
            u32 piles = 0;
            for (u32 s = 0; s < 4 && piles < 5; s++) {
                if (desc.OutputWare[s] == L_HOUSE_NO_WARE)
                    continue;
                // The pile index runs across all slots. Slot 0 holding 2 and slot 1 holding 4
                // draws OutputPile[0][0], [0][1], then [1][2], [1][3], [1][4], and stops at five.
                for (u32 k = 0; k < house->ModeData[8 + s] && piles < 5; k++, piles++)
                    put(desc.OutputPile[s][piles], x, y, nullptr);
            }
        } else {
            for (u32 s = 0; s < 4; s++) {
                const u8 c = house->ModeData[8 + s];
                if (desc.OutputWare[s] != L_HOUSE_NO_WARE && c > 0)
                    put(desc.OutputPile[s][(c > 5 ? 5 : c) - 1], x, y, nullptr);
            }
        }
    }
    const u32 tick = Tick;
    // The house index is added to the tick so that houses of the same type animate out of step.
    PutFrame(view, Houses, desc.Animation[L_HOUSE_DESCRIPTION_STRUCT::ANIM_FINISHED], index + tick, x, y,
             nullptr, true);
    if (house->Type == 16 || house->Type == 12) {
        for (u32 i = 0; i < 5; i++) {
            const u8 k = house->TypeData[i];
            if (k == 0 || k > 3)
                continue;
            // Values 1 to 3 pick general animation (k - 1) + 3i, plus 15 for type 12. For example,
            // type 12 with i = 2 and k = 3 gives 2 + 6 + 15 = 23.
            const u32 a = (k - 1) + 3 * i + (house->Type == 12 ? 15 : 0);
            PutFrame(view, Houses, L_HOUSE_GENERAL_DESCRIPTION.Animation[a], tick, x, y, nullptr, true);
        }
    }
    if (house->Type == 27) {
        for (u32 seat = 0; seat < 6; seat++) {
            const L_UNIT *guest = UnitAt(Word(house->TypeData + 2 * seat));
            if (!guest || Word(house->TypeData + 2 * seat) == 0xFFFF)
                continue;
            // The top three bits of the seat byte, doubled, give the direction; seats 3 to 5 add
            // one. For example, 0x40 at seat 4 gives 2 x 2 + 1 = 5.
            const u8 dir = static_cast<u8>((2 * (house->TypeData[12 + seat] >> 5) + (seat >= 3 ? 1 : 0)) & 7);
            PutFrame(view, Units, L_UNIT_DESCRIPTION[guest->Type].Animation[7][dir], guest->AnimCounter,
                     x + EATING_POSITIONS[seat][0], y + EATING_POSITIONS[seat][1], remap, true);
        }
    }
    if (house->Mode == 4) {
        const u8 action = house->ModeData[18];
        if (action < L_HOUSE_DESCRIPTION_STRUCT::ANIMATIONS)
            PutFrame(view, Houses, desc.Animation[action], Word(house->ModeData + 16), x, y, remap, true);
        PutFrame(view, Houses, desc.Animation[L_HOUSE_DESCRIPTION_STRUCT::ANIM_PRODUCING], index + tick, x, y,
                 nullptr, true);
    }
    // Modes 3 and 5 show the worker-home animation while ModeData[27] is nonzero.
    if ((house->Mode == 3 || house->Mode == 5) && house->ModeData[27])
        PutFrame(view, Houses, desc.Animation[L_HOUSE_DESCRIPTION_STRUCT::ANIM_WORKER_HOME], tick, x, y,
                 remap, true);
    for (u32 a = L_HOUSE_DESCRIPTION_STRUCT::ANIM_EXTRA; a < L_HOUSE_DESCRIPTION_STRUCT::ANIM_DAMAGE; a++) {
        // Extra animations stop at the first one with no frames.
        if (desc.Animation[a].FrameCount == 0)
            break;
        PutFrame(view, Houses, desc.Animation[a], tick, x, y, remap, true);
    }
    // Damage is drawn as stacked layers, one per stage, up to 8.
    const u32 damage = house->DamageStage > 8 ? 8 : house->DamageStage;
    for (u32 a = 0; a < damage; a++)
        PutFrame(view, Houses, desc.Animation[L_HOUSE_DESCRIPTION_STRUCT::ANIM_DAMAGE + a], tick, x, y,
                 nullptr, true);
}

void X_BOBDISPLAY::DrawMissiles(GFX_VIEW *view, s32 x, s32 y) {
    const L_POOL *pool = lpMISSILEPOOL ? &lpMISSILEPOOL->Pool : nullptr;
    if (!pool || !pool->Records || !Units)
        return;
    // The scan covers only records up to HighestUsed; a Kind outside the unit types marks a free
    // record.
    for (u32 i = 0; i <= pool->HighestUsed && i < pool->Capacity; i++) {
        const L_MISSILE *m = reinterpret_cast<const L_MISSILE *>(pool->GetElementPtr(i));
        if (m->Kind >= L_UNIT_TYPES)
            continue;
        const X_ANIMATION &a =
            L_UNIT_DESCRIPTION[m->Kind].Animation[L_UNIT_DESCRIPTION_STRUCT::ACTION_RUN][m->Direction & 7];
        const u32 count = a.FrameCount > X_ANIMATION::MAX_FRAMES ? X_ANIMATION::MAX_FRAMES : a.FrameCount;
        if (count == 0)
            continue;
        // The phase counts the flight's frames; a phase past them keeps the last one.
        const u16 sprite = a.Frame[m->Phase < count ? m->Phase : count - 1];
        const GFX_BOB *bob = sprite != X_ANIMATION::NO_FRAME ? Units->GetBob(sprite) : nullptr;
        if (bob)
            bob->Put(view, static_cast<s32>(static_cast<s64>(m->X) - 40 * static_cast<s64>(x)),
                     static_cast<s32>(static_cast<s64>(m->Y) - 40 * static_cast<s64>(y)));
    }
}

void X_BOBDISPLAY::DisplayFieldCursor(GFX_VIEW *view, s32 x, s32 y, u32 ok) {
    if (!lpMAP->CheckValidLongPosition(x, y))
        return;
    const s32 left = (x - CameraX) * T, top = (y - CameraY) * T;
    if (!ok) {
        // A refused tile gets a single marker at its lifted centre instead of an outline.
        PutGui(view, GUI_CURSOR_REFUSED, left + T / 2, top - H(x, y) + YCentre(x, y));
        return;
    }
    DrawTileOutline(view, x, y, left, top, GUI_CURSOR_HORIZONTAL, GUI_CURSOR_VERTICAL,
                    SIDE_TOP | SIDE_LEFT | SIDE_RIGHT | SIDE_BOTTOM, T - 2, T - 1);
}

void X_BOBDISPLAY::DisplayHouseCursor(GFX_VIEW *view, u8 type, s32 x, s32 y) {
    if (type >= L_HOUSE_TYPES)
        return;
    const L_HOUSE_DESCRIPTION_STRUCT &desc = L_HOUSE_DESCRIPTION[type];
    // The verdict of the placement's own check: a site the preview shows clear is placed.
    u8 result[100];
    // Each of the 100 cells starts at 5, which is skipped. Outside 0..255 no check runs, so
    // nothing is drawn.
    memset(result, 5, sizeof result);
    if (lpMARKINGPOOL && x >= 0 && y >= 0 && x <= 255 && y <= 255)
        lpMARKINGPOOL->CanMark(LocalPlayer, L_MAPPOS_MARKING_HOUSE, static_cast<u8>(x), static_cast<u8>(y),
                               type, result);
    // Cell (5 + EntranceX, 5 + EntranceY) falls on the cursor tile. For example, x = 50 with
    // EntranceX = 2 gives ox = 43, and column 7 is tile 50.
    const s32 ox = x - 5 - desc.EntranceX, oy = y - 5 - desc.EntranceY;
    for (s32 row = 0; row < 10; row++)
        for (s32 col = 0; col < 10; col++) {
            const s32 tx = ox + col, ty = oy + row;
            const u8 code = result[row * 10 + col];
            if (code == 5 || !lpMAP->CheckValidLongPosition(tx, ty))
                continue;
            // Code 0 draws a full outline; codes 1 to 4 draw the marker of that index.
            if (code == 0) {
                DisplayFieldCursor(view, tx, ty, 1);
                continue;
            }
            static const u16 MARK[5] = {0, GUI_CURSOR_REFUSED, GUI_CURSOR_SITE_FAILS, GUI_CURSOR_SITE_FITS,
                                        GUI_CURSOR_HOUSE_TILE};
            if (code < 5)
                PutGui(view, MARK[code], (tx - CameraX) * T + T / 2,
                       (ty - CameraY) * T - H(tx, ty) + YCentre(tx, ty));
        }
}
