// A scratch image for drawing the kit's sprites: palette-index pixels (0 = transparent)
// with a game view over them, so the game's own drawing operations and fonts draw into it,
// plus the few filled shapes that the view does not offer. Deterministic: no floating
// point decides a pixel except through fixed rounding, and noise comes from a seeded
// generator of the kit's own.
#pragma once
#include <vector>

#include "base/GFX_BOB.h"
#include "base/GFX_FONT.h"

class MkCanvas {
  public:
    MkCanvas(u16 width, u16 height, u8 fill = 0);
    MkCanvas(const MkCanvas &) = delete;
    MkCanvas &operator=(const MkCanvas &) = delete;

    u16 Width() const { return view.width; }
    u16 Height() const { return view.height; }
    GFX_VIEW &View() { return view; }
    u8 At(s32 x, s32 y) const;
    void Put(s32 x, s32 y, u8 colour);

    void Bar(s32 x, s32 y, s32 w, s32 h, u8 colour);
    void Frame(s32 x, s32 y, s32 w, s32 h, u8 colour);
    // A raised bevel: light on the top and left edges, dark on the bottom and right.
    void Bevel(s32 x, s32 y, s32 w, s32 h, u8 light, u8 dark, s32 depth = 1);
    void Line(s32 x1, s32 y1, s32 x2, s32 y2, u8 colour, s32 thickness = 1);
    // Filled and outlined circles and ellipses (centre, radii in pixels).
    void Disk(s32 cx, s32 cy, s32 rx, s32 ry, u8 colour);
    void Ring(s32 cx, s32 cy, s32 r, u8 colour);
    // Filled polygon (even-odd rule over pixel centres); points as x0, y0, x1, y1, ...
    void Polygon(const std::vector<s32> &points, u8 colour);
    // The polygon turned by step * 45 degrees clockwise about (cx, cy) and moved there.
    void TurnedPolygon(std::vector<s32> points, s32 cx, s32 cy, u32 step, u8 colour);
    // Every transparent pixel next to (8 neighbours) a drawn one gets the colour.
    void Outline(u8 colour);
    // Text centred on (cx, cy) in the font's shape, in one colour.
    void Text(const GFX_FONT &font, s32 cx, s32 cy, const char *text, u8 colour);
    // Fills a rectangle with a grainy texture of `steps` palette entries from base.
    void Texture(s32 x, s32 y, s32 w, s32 h, u8 base, u32 steps, u32 seed);
    // A copy of the pixels as a sprite with the given hot spot.
    void ToBob(GFX_BOB &bob, s32 hotX, s32 hotY) const;

    // The kit's own deterministic generator (a 32-bit linear congruential one).
    static u32 NextRandom(u32 &state);

  private:
    std::vector<u8> pixels;
    GFX_VIEW view;
};
