// A picture of the world for tests and for looking: the landscape and everything on it as
// the map view draws them, 1024 x 768 pixels, with no window and no game screen around it.
// The headless runner's --picture FILE (--camera X,Y) writes one with SaveView.
//
// The picture reads the current world (the world's globals and the game object, the view of
// one player: what it explored and its markings) and the display's files from the content folder (palette of
// brightness 2, textures, light table, the three sprite resources). It leaves the world as it found it: the
// tiles' changed bits and the units' last drawn sprites are put back.
#pragma once
#include "framework/QorTypes.h"

class GFX_PALETTE;

class X_PICTURE {
  public:
    static constexpr u32 WIDTH = 1024, HEIGHT = 768;
    static constexpr u8 BRIGHTNESS = 2;

    // Renders WIDTH x HEIGHT pixels (row by row from the top) with the view centred on tile
    // (centreX, centreY) as far as the map allows, as player `viewer` (0..7) sees it; the
    // palette receives the colours. 0 when there is no map or the display cannot be built.
    static u32 Render(u8 *pixels, GFX_PALETTE &palette, s32 centreX, s32 centreY, u8 viewer);
    // An 8-bit BMP file with a 256-colour table; written to path.tmp and renamed over path.
    // 1, or 0 when the file cannot be written.
    static u32 WriteBMP(const char *path, const u8 *pixels, u32 width, u32 height,
                        const GFX_PALETTE &palette);
    // Render and WriteBMP.
    static u32 SaveView(const char *path, s32 centreX, s32 centreY, u8 viewer);
    // The runner's default camera for the view of player `viewer`: its first storehouse
    // (house type 11), else its first house of any kind, else its first unit, else the
    // middle of the map.
    static void DefaultCamera(s32 &x, s32 &y, u8 viewer);
};
