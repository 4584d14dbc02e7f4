// An 8-bit drawing target: a window onto a block of palette-index pixels that the view
// does not own. Pixel (x, y) is pixels[y * pitch + x]. Sub-views over a widget's area
// share the parent's pitch.
//
// Every operation stays inside the view: the bars, lines and frames that callers are
// expected to keep in range are still bounded by the view, so a caller's mistake can
// never write outside the pixel block.
#pragma once
#include "base/SYS_RECT.h"
#include "framework/QorTypes.h"

// A colour value passed by value; its low byte is the palette index written into pixels.
typedef u16 GFX_COLOR;

struct GFX_VIEW {
    u16 width;  // pixels per row that belong to the view
    u16 height; // rows
    u16 pitch;  // bytes from one row to the next (at least width)
    u8 *pixels; // top-left pixel; not owned

    GFX_COLOR GetPixel(u32 x, u32 y) const;
    void PutPixel(u32 x, u32 y, GFX_COLOR colour);
    void PutClippedPixel(s32 x, s32 y, GFX_COLOR colour);
    // Fills [left, right) x [top, bottom). Right and bottom are lowered to the view size
    // in the caller's rectangle itself; left and top stay as given.
    void Bar(SYS_RECT &rect, GFX_COLOR colour);
    void BarRemap(const SYS_RECT &rect, const u8 *remap);
    void HorLine(u16 x1, u16 x2, u16 y, GFX_COLOR colour);
    void VerLine(u16 y1, u16 y2, u16 x, GFX_COLOR colour);
    void HorRemapLine(u16 x1, u16 x2, u16 y, const u8 *remap);
    void VerRemapLine(u16 y1, u16 y2, u16 x, const u8 *remap);
    void DrawFrame(const SYS_RECT &rect, GFX_COLOR colour);
    void Draw3DFrame(const SYS_RECT &rect, GFX_COLOR light, GFX_COLOR dark);
    void Line(u32 x1, u32 y1, u32 x2, u32 y2, GFX_COLOR colour);
    // Cohen-Sutherland outcode against a rectangle whose four edges are inside:
    // 1 left, 2 right, 4 above, 8 below.
    static u32 GetPointSector(s32 x, s32 y, const SYS_RECT &rect);
    void LineWithClip(s32 x1, s32 y1, s32 x2, s32 y2, GFX_COLOR colour, const SYS_RECT &rect);
    // Scan-line seed fill inside rect (edges inside); 1 when it filled, 0 when refused.
    u32 Fill(s32 x, s32 y, SYS_RECT rect, GFX_COLOR colour);
    // Outline of an axis-parallel ellipse reaching exactly rx and ry from the centre.
    void Ellipse(s32 cx, s32 cy, u16 rx, u16 ry, GFX_COLOR colour);
    void DrawCircle(s32 cx, s32 cy, u16 r, GFX_COLOR colour);

  private:
    // Horizontal and vertical runs bounded by a clip rectangle (right and bottom exclusive).
    void ClipHor(s32 x1, s32 x2, s32 y, GFX_COLOR colour, const SYS_RECT &clip);
    void ClipVer(s32 y1, s32 y2, s32 x, GFX_COLOR colour, const SYS_RECT &clip);
    void ClipHorRemap(s32 x1, s32 x2, s32 y, const u8 *remap);
    void ClipVerRemap(s32 y1, s32 y2, s32 x, const u8 *remap);
    SYS_RECT Bounds() const;
};
