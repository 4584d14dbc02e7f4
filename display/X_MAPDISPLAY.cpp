/*
 * Renders the textured terrain into a ring buffer and copies it to the screen. Construct sizes the
 * buffer from the view, ten tile rows taller than it, and sets up two filler states. Display draws
 * either the whole area or, on a scroll, only the new strips after moving the ring's start column
 * and row, then redraws tiles whose Changed bit for the local player is set. DrawField splits each
 * tile into two shaded, textured triangles in 1/16-pixel units, composing a street image into a
 * scratch texture tile first. Display returns 0 until Construct has succeeded and while there is
 * no map.
 */
#include "display/X_MAPDISPLAY.h"

#include <cstdlib>
#include <cstring>

#include "display/X_DISPLAY_SOURCE.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanMemory.h"
#include "world/L_MAP.h"
#include "world/X_PATTERN.h"

X_MAPDISPLAY *lpMAPDISPLAY = nullptr;

namespace {
constexpr s32 T = X_MAPDISPLAY::TILE;
constexpr s32 SUB = 16;           // 1/16 pixel
constexpr s32 TILE_SUB = T * SUB; // 640
constexpr s32 ROOM_SUB = X_MAPDISPLAY::ROOM_ROWS * TILE_SUB;
constexpr u8 MAX_HEIGHT = 100;
constexpr u8 MAX_LIGHT = 32;
constexpr u8 MAX_STREET = 7;
constexpr u32 STREET_TILE = 54; // the renderer's scratch tile of page 3
constexpr u32 STREET_ROW = 224; // street images: texel row 224, column (kind - 1) x 32

u8 Height(const L_MAPPOS *t) { return t->Height > MAX_HEIGHT ? MAX_HEIGHT : t->Height; }
} // namespace

void X_MAPDISPLAY::Clear() {
    LightTable = nullptr;
    for (u8 *&p : TexturePage)
        p = nullptr;
    View = Camera = ScreenArea = SYS_RECT{0, 0, 0, 0};
    BufferMemory = nullptr;
    FrontBuffer = nullptr;
    RingColumn = RingRow = 0;
    BufferWidth = BufferHeight = CopiedRows = FullRows = 0;
    Columns = Rows = 0;
    FullRedraw = CutOff = 0;
    BufferSize = 0;
    Poly = PolySecond = nullptr;
}

u32 X_MAPDISPLAY::Construct(SYS_RECT *view, u8 **pages, u8 *light) {
    Destruct();
    const s32 columns = std::abs(view->right - view->left), rows = std::abs(view->bottom - view->top);
    // The filler's edge table bounds the buffer's height; its u16 columns bound the width.
    if (columns <= 0 || rows <= 0 || (rows + 10) * T > static_cast<s32>(X_TEXPOLY_STATE::EDGE_ROWS) ||
        columns * T > 0xFFFF) {
        QorvanApp::Abort();
        return 0;
    }
    Columns = static_cast<u16>(columns);
    Rows = static_cast<u16>(rows);
    BufferWidth = Columns * T;
    // For a 20 x 19 view this gives 800 x 1160 pixels, 928000 bytes.
    BufferHeight = (Rows + 10) * T;
    BufferSize = BufferWidth * BufferHeight;
    BufferMemory = QorvanMemory::AllocMemory(BufferSize + 2000);
    Poly = new X_TEXPOLY_STATE();
    PolySecond = new X_TEXPOLY_STATE();
    // The filler states are created before the check, so the failure path's Destruct deletes them
    // too.
    if (!BufferMemory) {
        QorvanApp::Abort();
        Destruct();
        return 0;
    }
    memset(BufferMemory, OFF_MAP_COLOUR, BufferSize + 2000);
    FrontBuffer = static_cast<u8 *>(BufferMemory);
    RingColumn = RingRow = 0;
    View = *view;
    Camera = *view;
    for (u32 i = 0; i < 4; i++)
        TexturePage[i] = pages[i];
    LightTable = light;
    // Both start at the full view height in pixels, 760 for 19 rows; SetCutOff only ever lowers
    // CopiedRows.
    FullRows = CopiedRows = Rows * T;
    FullRedraw = 1;
    CutOff = 0;
    // Right and bottom are inclusive: a 20-column view at left 224 ends at 1023.
    ScreenArea = SYS_RECT{view->left, view->top, view->left + Columns * T - 1, view->top + Rows * T - 1};
    for (X_TEXPOLY_STATE *p : {Poly, PolySecond}) {
        p->pitch = BufferWidth;
        p->height = BufferHeight;
        p->cornerCount = 3;
        p->light = light;
    }
    return 1;
}

void X_MAPDISPLAY::Destruct() {
    QorvanMemory::FreeMemory(BufferMemory);
    delete Poly;
    delete PolySecond;
    Clear();
}

void X_MAPDISPLAY::SetCutOff(u32 on, u32 rows) {
    CutOff = on;
    // Clamped to the full height: with 760 full rows a request of 900 copies 760 and one of 600
    // copies 600. Turning it off restores 760.
    CopiedRows = on ? (rows < FullRows ? rows : FullRows) : FullRows;
}

// A triangle of corners {x, y, shade, u, v} into the filler's state.
void X_MAPDISPLAY::Triangle(X_TEXPOLY_STATE &poly, const s32 *a, const s32 *b, const s32 *c) {
    const s32 *corners[3] = {a, b, c};
    for (u32 i = 0; i < 3; i++) {
        poly.corner[i] = {corners[i][0], corners[i][1], corners[i][2]};
        poly.texture[i] = {corners[i][3], corners[i][4]};
    }
}

void X_MAPDISPLAY::DrawField(s32 x, s32 y, s32 px, s32 py) {
    L_MAPPOS *tile = lpMAP->GetMapPos(x, y);
    tile->Changed = 0;
    u32 page, texture;
    u8 street = tile->Street & 0x0F;
    if (street > MAX_STREET)
        street = MAX_STREET;
    // A street kind 1..7 in the low nibble swaps the tile's texture for scratch tile 54 of page 3,
    // composed just before.
    if (street) {
        InitStreetPattern(tile);
        page = 3;
        texture = STREET_TILE;
    } else {
        // The top two bits pick the page and the low six pick one of the page's 8 x 8 tiles of 32
        // texels.
        page = tile->Pattern >> 6;
        texture = tile->Pattern & 63;
    }
    const u32(*uv)[2] = X_PATTERN_STATIC_LIST[texture][tile->Texture & 3];
    const L_MAPPOS *tl = tile, *tr = lpMAP->GetMapPos(x + 1, y), *bl = lpMAP->GetMapPos(x, y + 1),
                   *br = lpMAP->GetMapPos(x + 1, y + 1);
    const u8 seen = static_cast<u8>(1u << X_DISPLAY_WORLD.LocalPlayer());
    // Tiles the local player has not explored get light row 0. Others get their light clamped to
    // 32, times 256 as the row offset into the light table.
    auto shade = [seen](const L_MAPPOS *t) -> s32 {
        if (!(t->Reconnaissance & seen))
            return 0;
        return (t->Light > MAX_LIGHT ? MAX_LIGHT : t->Light) * 256;
    };
    // Corners are in 1/16 pixel: a tile spans 640 units and a height of 100 lifts a corner by 1600
    // units, 100 pixels. The uv rows 0..3 are top-left, bottom-right, bottom-left and top-right.
    const s32 cTL[5] = {px, py - Height(tl) * SUB, shade(tl), s32(uv[0][0]), s32(uv[0][1])};
    const s32 cBR[5] = {px + TILE_SUB, py + TILE_SUB - Height(br) * SUB, shade(br), s32(uv[1][0]),
                        s32(uv[1][1])};
    const s32 cBL[5] = {px, py + TILE_SUB - Height(bl) * SUB, shade(bl), s32(uv[2][0]), s32(uv[2][1])};
    const s32 cTR[5] = {px + TILE_SUB, py - Height(tr) * SUB, shade(tr), s32(uv[3][0]), s32(uv[3][1])};
    Poly->page = PolySecond->page = TexturePage[page];
    Triangle(*Poly, cTL, cBR, cBL);
    Triangle(*PolySecond, cTL, cTR, cBR);
    TEXPOLY_DRAW_PAIR(*Poly, *PolySecond);
}

void X_MAPDISPLAY::InitStreetPattern(const L_MAPPOS *tile) {
    u8 *page3 = TexturePage[3];
    // Tile t sits at texel row (t / 8) x 32, column (t % 8) x 32, so tile 54 is at row 192, column
    // 192.
    u8 *target = page3 + (STREET_TILE / 8) * 32 * 256 + (STREET_TILE % 8) * 32;
    const u8 *own = TexturePage[tile->Pattern >> 6];
    const u32 t = tile->Pattern & 63;
    const u8 *base = own + (t / 8) * 32 * 256 + (t % 8) * 32;
    // A tile whose own texture is tile 54 of page 3 already lies in place and is not copied.
    if (base != target)
        for (u32 row = 0; row < 32; row++)
            memmove(target + row * 256, base + row * 256, 32);
    u8 kind = tile->Street & 0x0F;
    if (kind > MAX_STREET)
        kind = MAX_STREET;
    const u8 *street = page3 + STREET_ROW * 256 + (kind - 1) * 32;
    // The street's direction (high nibble) minus the tile's orientation, mod 4: direction 1 with
    // orientation 3 gives r = 2, a half turn.
    const u32 r = ((tile->Street >> 4) - (tile->Texture & 3)) & 3;
    for (u32 row = 0; row < 32; row++)
        for (u32 col = 0; col < 32; col++) {
            u8 s;
            switch (r) {
            case 0:
                s = street[row * 256 + col];
                break;
            case 1:
                s = street[(31 - col) * 256 + row];
                break;
            case 2:
                s = street[(31 - row) * 256 + (31 - col)];
                break;
            default:
                s = street[col * 256 + (31 - row)];
                break;
            }
            // Texel 0 of the street image is see-through, so the ground texture shows there.
            if (s)
                target[row * 256 + col] = s;
        }
}

// Tiles are drawn at their memory column in the ring; the filler maps their rows.
void X_MAPDISPLAY::DrawLandscape(s32 x0, s32 y0, s32 column, s32 row, s32 w, s32 h) {
    Poly->destination = PolySecond->destination = FrontBuffer;
    Poly->firstRow = PolySecond->firstRow = RingRow;
    // Example: with Columns 20 and RingColumn 15, logical column 7 is drawn at memory column 2.
    for (s32 i = 0; i < h; i++)
        for (s32 j = 0; j < w; j++)
            DrawField(x0 + j, y0 + i, static_cast<s32>((column + j + RingColumn) % Columns) * TILE_SUB,
                      row * TILE_SUB + ROOM_SUB + i * TILE_SUB);
}

u32 X_MAPDISPLAY::DrawChangedLandscape(s32 x0, s32 y0, s32 column, s32 row, s32 w, s32 h) {
    Poly->destination = PolySecond->destination = FrontBuffer;
    Poly->firstRow = PolySecond->firstRow = RingRow;
    const u8 bit = static_cast<u8>(1u << X_DISPLAY_WORLD.LocalPlayer());
    u32 drawn = 0;
    for (s32 i = 0; i < h; i++)
        for (s32 j = 0; j < w; j++)
            if (lpMAP->GetMapPos(x0 + j, y0 + i)->Changed & bit) {
                DrawField(x0 + j, y0 + i, static_cast<s32>((column + j + RingColumn) % Columns) * TILE_SUB,
                          row * TILE_SUB + ROOM_SUB + i * TILE_SUB);
                drawn = 1;
            }
    return drawn;
}

void X_MAPDISPLAY::ClipMapArea(s32 x, s32 y, s32 &w, s32 &h) const {
    const s32 width = static_cast<s32>(lpMAP->width), height = static_cast<s32>(lpMAP->height);
    // Rows and columns stop before the map's last. With height 64, y 50 and h 24, h becomes 13
    // (rows 50..62); width 64, x 50 and w 20 likewise give w 13.
    if (y + h > height - 2)
        h = y < height - 1 ? height - y - 1 : 0;
    // A tile needs its east and south neighbours as far corners: the last column and row
    // are never tiles of their own.
    if (x + w > width - 1)
        w = x < width - 1 ? width - x - 1 : 0;
    // A negative origin draws nothing rather than a partial strip.
    if (w < 0 || x < 0)
        w = 0;
    if (h < 0 || y < 0)
        h = 0;
}

u8 *X_MAPDISPLAY::BufferRow(s32 r) const {
    s64 at = static_cast<s64>(r) + RingRow;
    // One subtraction suffices while r is below BufferHeight: with 1160 rows and RingRow 1000, row
    // 300 is memory row 140.
    if (at >= static_cast<s64>(BufferHeight))
        at -= BufferHeight;
    return FrontBuffer + at * BufferWidth;
}

template <class Part> void X_MAPDISPLAY::RingRun(s32 from, s32 length, Part part) const {
    const s32 width = static_cast<s32>(BufferWidth);
    // part receives (memory column, logical column, count). With width 800 and RingColumn 15 the
    // ring starts at 600, so a full row is 200 pixels from 600, then 600 from 0.
    s32 at = from + static_cast<s32>(RingColumn * T);
    if (at >= width)
        at -= width;
    const s32 first = length < width - at ? length : width - at;
    if (first > 0)
        part(at, from, first);
    if (length > first)
        part(0, from + first, length - first);
}

// Everything of the buffer outside [left, right) x [top, bottom) becomes the off-map
// colour: what the scroll kept lies inside; outside is stale, and the strips drawn next may
// not cover it all.
void X_MAPDISPLAY::FillOutside(s32 left, s32 top, s32 right, s32 bottom) {
    for (s32 row = 0; row < static_cast<s32>(BufferHeight); row++) {
        u8 *line = BufferRow(row);
        if (row < top || row >= bottom) {
            memset(line, OFF_MAP_COLOUR, BufferWidth);
            continue;
        }
        auto fill = [line](s32 at, s32, s32 n) { memset(line + at, OFF_MAP_COLOUR, n); };
        // The left strip [0, left) and the right strip [right, width), each split at the ring's
        // wrap.
        RingRun(0, left, fill);
        RingRun(right, static_cast<s32>(BufferWidth) - right, fill);
    }
}

void X_MAPDISPLAY::CopyBufferToView(GFX_VIEW *view) const {
    if (!view || !view->pixels || View.left < 0 || View.top < 0)
        return;
    s32 width = static_cast<s32>(BufferWidth), rows = static_cast<s32>(CopiedRows);
    if (View.left + width > view->width)
        width = view->width - View.left;
    if (View.top + rows > view->height)
        rows = view->height - View.top;
    for (s32 i = 0; i < rows; i++) {
        u8 *to = view->pixels + (View.top + i) * view->pitch + View.left;
        // Logical rows before ROOM_ROWS x 40 are the room above the view and are never copied.
        const u8 *line = BufferRow(static_cast<s32>(ROOM_ROWS * T) + i);
        RingRun(0, width, [to, line](s32 at, s32 column, s32 n) { memcpy(to + column, line + at, n); });
    }
}

u32 X_MAPDISPLAY::Display(GFX_VIEW *view, u8 x, u8 y, u8 &counter) {
    if (!BufferMemory || !lpMAP || !lpMAP->tiles)
        return 0;
    const s32 columns = Columns, rows = Rows;
    bool moved = false;
    // Five tile rows below the view are drawn too, since tiles further down can be lifted into it
    // by their height.
    if (FullRedraw) {
        FullRedraw = 0;
        s32 w = columns, h = rows + 5;
        ClipMapArea(x, y, w, h);
        memset(FrontBuffer, OFF_MAP_COLOUR, BufferSize);
        DrawLandscape(x, y, 0, 0, w, h);
        counter = 1;
    } else {
        if (x != Camera.left || y != Camera.top) {
            moved = true;
            const s32 dx = x - Camera.left, dy = y - Camera.top;
            const s32 ax = std::abs(dx), ay = std::abs(dy);
            // Nothing can be kept once the camera moved a full view width or the full drawn
            // height.
            if (ax >= columns || ay >= rows + 5) {
                s32 w = columns, h = rows + 5;
                ClipMapArea(x, y, w, h);
                memset(FrontBuffer, OFF_MAP_COLOUR, BufferSize);
                DrawLandscape(x, y, 0, 0, w, h);
            } else {
                // What both cameras show stays where it is in memory: the ring's start moves
                // with the camera. Kept: source columns [|dx| x 40 when dx > 0, ...) and rows
                // as below, which now lie at the target.
                s32 targetColumn, targetRow, keptWidth, keptHeight;
                // Moving right by 3 of 20 columns keeps 17 columns at column 0 and draws columns
                // 17..19 anew. Moving left by 2 keeps them at column 2 and draws columns 0 and 1.
                targetColumn = dx < 0 ? ax : 0;
                keptWidth = (columns - ax) * T;
                if (dy == 0) {
                    keptHeight = (rows + 10) * T;
                    targetRow = 0;
                } else if (dy > 0) {
                    keptHeight = (rows + 10 - ay) * T;
                    targetRow = 0;
                } else {
                    // The topmost tile row of the room is not kept.
                    keptHeight = (rows + 9 - ay) * T;
                    targetRow = ay + 1;
                }
                // Adding Columns and BufferHeight keeps the operands of % non-negative, as |dx| <
                // Columns and |dy| x 40 < BufferHeight here. RingColumn 0 with dx -2 gives 18.
                RingColumn = static_cast<u32>((static_cast<s32>(RingColumn) + dx + columns) % columns);
                RingRow =
                    static_cast<u32>((static_cast<s32>(RingRow) + dy * T + static_cast<s32>(BufferHeight)) %
                                     static_cast<s32>(BufferHeight));
                FillOutside(targetColumn * T, targetRow * T, targetColumn * T + keptWidth,
                            targetRow * T + keptHeight);
                if (dx != 0) {
                    const s32 stripColumn = dx > 0 ? columns - ax : 0;
                    s32 w = ax, h = rows + 5;
                    ClipMapArea(x + stripColumn, y, w, h);
                    DrawLandscape(x + stripColumn, y, stripColumn, 0, w, h);
                }
                if (dy != 0) {
                    // Moving down adds the strip at the bottom of the rows+5 drawn rows; moving up
                    // adds it at the top.
                    const s32 stripRow = dy > 0 ? rows + 5 - ay : 0;
                    s32 w = columns, h = ay;
                    ClipMapArea(x, y + stripRow, w, h);
                    DrawLandscape(x, y + stripRow, 0, stripRow, w, h);
                }
            }
            counter = 1;
        }
        // Changed tiles.
        s32 w = columns, h = rows + 5;
        // This also runs after a scroll, so changed tiles inside the kept area are refreshed too.
        ClipMapArea(x, y, w, h);
        if (!DrawChangedLandscape(x, y, 0, 0, w, h) && !moved) {
            // counter is the number of further copies wanted while nothing changes; a caller can
            // raise it to force copies.
            if (counter == 0)
                return 0; // the view keeps its picture
            CopyBufferToView(view);
            counter--;
            return 1;
        }
    }
    // Stored in tiles, so the next call can derive dx and dy from it.
    Camera = SYS_RECT{x, y, x + columns, y + rows};
    CopyBufferToView(view);
    if (counter)
        counter--;
    return 1;
}
