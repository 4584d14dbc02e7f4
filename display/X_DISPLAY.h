// The colour tables and textures of the world display (global lpDISPLAY, one per game):
// the game palette of a brightness level with its four colour cycles; the light table of
// 33 rows of 256 bytes (row r maps a palette index to its shade at brightness r; 16 is
// level ground, 0 darkness); the four terrain texture pages of 256 x 256 texels; the eight
// player remap tables that paint the player colour (palette indices 24..31 of the sprites)
// in each player's colours, two blinking variants per player; and five interface remap
// tables, which are rows 4, 20, 7, 18 and 30 of the light table.
//
// Files: data/gfx/gouraud.dat (exactly 8448 bytes: the light table, row 0 first),
// data/gfx/text0..3.dat (scrambled IFF pictures of 256 x 256 texels), data/gfx/pal0..5.bbm
// (IFF pictures of which only the colour map is read).
//
// The light table and each texture page start on a 64 KiB boundary, so the span filler
// addresses a texel as page + row x 256 + column and a shade as light + level x 256 +
// colour.
#pragma once
#include "framework/QorTypes.h"

class GFX_PALETTE;

class X_DISPLAY {
  public:
    static constexpr u32 LIGHT_LEVELS = 33;
    static constexpr u32 LIGHT_TABLE_SIZE = LIGHT_LEVELS * 256; // 8448
    static constexpr u32 PAGE_SIZE = 65536;
    static constexpr u32 TEXTURE_BLOCK_SIZE = 5 * PAGE_SIZE;              // four aligned pages always fit
    static constexpr u32 LIGHT_BLOCK_SIZE = PAGE_SIZE + LIGHT_TABLE_SIZE; // 73984

    u8 *LightTable;     // 33 rows of 256 bytes, 64 KiB aligned
    u8 *TexturePage[4]; // 256 x 256 texels each, 64 KiB aligned, consecutive
    void *TextureBlock; // the allocation holding the four pages
    void *LightBlock;   // the allocation holding the light table and the player remaps
    u8 *PlayerRemap[8]; // 256 bytes each, consecutive inside the light block
    u8 *AlternateRemap[8][2];
    u8 *InterfaceRemap[5]; // light rows 4, 20, 7, 18, 30
    GFX_PALETTE *Palette;
    u8 Brightness; // the level last loaded, 0..5 in use

    X_DISPLAY() { Clear(); }
    ~X_DISPLAY() { Destruct(); }
    X_DISPLAY(const X_DISPLAY &) = delete;
    X_DISPLAY &operator=(const X_DISPLAY &) = delete;

    void Clear();
    // Builds every table and loads the files. 0 when memory is short: the assertion hook
    // is called and the object is left cleared (the display draws nothing without it).
    u32 Construct(u8 brightness);
    void Destruct();

    // Loads the colour map of data/gfx/pal<level>.bbm, sets the four cycles, entries 0 and
    // 255 and the players' minimap colours. The caller shows the palette.
    void ChangeGamma(u8 level);
    // Player and alternate remaps from the game object's remap colours.
    void UpdatePlayerRemap();
    // Entries 229..236 from the players' minimap colours.
    void UpdatePlayerMapColors();
    // Each page from its file; a page whose file is missing or not 256 x 256 texels keeps
    // what it held.
    void ReloadTexture();
    // The light table from gouraud.dat; a missing or short file leaves the table as it was.
    void LoadGouraud();
    // Writes the light table to gouraud.dat; 1, or 0 when the file cannot be written.
    u32 SaveGouraud() const;
    // The 8448 bytes of the light table into an open file; 1, or 0 when the write fails.
    u32 WriteGouraud(void *file) const;
};

// Default player colours: the palette indices that sprite indices 24..31 take per player.
extern const u8 X_DISPLAY_PLAYER_DEFAULT_REMAP[8][8];
// Start offsets of the two blinking remaps of a player.
extern const s32 X_DISPLAY_PLAYER_REMAP_CYCLES[2];

extern X_DISPLAY *lpDISPLAY;
