// The landscape of the map view (global lpMAPDISPLAY, one per game). Every tile is a
// textured, gouraud-shaded quadrilateral of 40 x 40 pixels whose corners are lifted by the
// heights of their tiles, drawn as two triangles by the span filler. The landscape is
// rendered into an off-screen buffer that is larger than the view: 5 tiles of room above
// for lifted corners, and 5 map rows more below, whose lifted corners reach up into the
// view. When the camera moves by less than a view the buffer keeps what both cameras show
// and only the uncovered strips are drawn; tiles that the simulation marked changed for the
// local player are redrawn. The buffer is then copied into the screen's view.
//
// Buffer layout: pixel row 0 lies 5 tiles above the view's top edge; map row (camera y + i)
// has its unlifted top edge at buffer row (5 + i) x 40; the view shows buffer rows 200 to
// 200 + copied rows - 1. Tiles off the map (a map narrower or shorter than the view) are
// left in palette index 3, the colour of the unexplored.
//
// The buffer is a ring in both directions: buffer column c (in whole tiles) lies in memory
// at column (c + RingColumn) mod columns, buffer row r at row (r + RingRow) mod the buffer's
// height. A scroll moves the ring's start instead of copying the buffer (a tile never
// straddles the seam between two columns; the span filler wraps rows itself), so it costs
// the strips it draws and the one copy into the view, not two more copies of the buffer.
#pragma once
#include "base/GFX_VIEW.h"
#include "base/SYS_RECT.h"
#include "display/X_TEXPOLY.h"

struct L_MAPPOS;

class X_MAPDISPLAY {
  public:
    static constexpr u32 TILE = 40;     // pixels
    static constexpr u32 ROOM_ROWS = 5; // tiles of room above the view
    static constexpr u8 OFF_MAP_COLOUR = 3;

    u8 *LightTable;
    u8 *TexturePage[4];
    SYS_RECT View;       // left, top: screen position; right - left, bottom - top: size in tiles
    SYS_RECT Camera;     // tiles last drawn: left, top camera; right, bottom = + columns, + rows
    SYS_RECT ScreenArea; // the view's pixels on the screen, both ends inclusive
    void *BufferMemory;  // buffer size + 2000 bytes
    u8 *FrontBuffer;     // the landscape, a ring (see above)
    u32 RingColumn;      // the memory column (in tiles) of buffer column 0, below columns
    u32 RingRow;         // the memory row of buffer row 0, below the buffer's height
    u32 BufferWidth;     // columns x 40, also the pitch
    u32 BufferHeight;    // (rows + 10) x 40
    u32 CopiedRows;      // pixel rows copied to the view
    u32 FullRows;        // rows x 40
    u16 Columns;         // view width in tiles
    u16 Rows;            // view height in tiles
    u32 FullRedraw;      // 1: the next Display redraws the whole buffer
    u32 CutOff;          // 1 while the copied rows are reduced
    u32 BufferSize;      // columns x (rows + 10) x 1600
    // The filler's states of a tile's two triangles, drawn in one pass.
    X_TEXPOLY_STATE *Poly;
    X_TEXPOLY_STATE *PolySecond;

    X_MAPDISPLAY() { Clear(); }
    ~X_MAPDISPLAY() { Destruct(); }
    X_MAPDISPLAY(const X_MAPDISPLAY &) = delete;
    X_MAPDISPLAY &operator=(const X_MAPDISPLAY &) = delete;

    void Clear();
    // 0 (assertion hook called, nothing drawn later) when memory is short, when the view
    // has no tiles, or when its buffer would be higher than the span filler's edge table
    // (more than 30 rows).
    u32 Construct(SYS_RECT *view, u8 **pages, u8 *light);
    void Destruct();

    // Brings the buffer to camera (x, y) and copies it to the view: 1 when the view was
    // written, 0 when nothing changed and the counter is 0.
    u32 Display(GFX_VIEW *view, u8 x, u8 y, u8 &redrawCounter);
    void SetCutOff(u32 on, u32 rows);
    void DisplayMapCursor(GFX_VIEW *, GFX_COLOR) {}

    // Drawing steps, public for the tests.
    void DrawField(s32 x, s32 y, s32 px, s32 py);
    void DrawLandscape(s32 x0, s32 y0, s32 column, s32 row, s32 w, s32 h);
    u32 DrawChangedLandscape(s32 x0, s32 y0, s32 column, s32 row, s32 w, s32 h);
    // Clips a tile rectangle to the map's drawable tiles: rows as the map allows, and
    // columns too, so that a map narrower than the view is never read past its edge.
    void ClipMapArea(s32 x, s32 y, s32 &w, s32 &h) const;
    void CopyBufferToView(GFX_VIEW *view) const;
    void InitStreetPattern(const L_MAPPOS *tile);

  private:
    void FillOutside(s32 left, s32 top, s32 right, s32 bottom);
    // The memory of buffer row r (0 <= r < buffer height).
    u8 *BufferRow(s32 r) const;
    // Calls part(memory column, buffer column, length) for the one or two runs of memory that
    // hold buffer columns [from, from + length) of a row, length at most the buffer's width.
    template <class Part> void RingRun(s32 from, s32 length, Part part) const;
    void Triangle(X_TEXPOLY_STATE &poly, const s32 *a, const s32 *b, const s32 *c);
};

extern X_MAPDISPLAY *lpMAPDISPLAY;
