// The kit's palettes (layout in MkPaletteIndex.h): the game palette in six brightness levels
// (data/gfx/pal0.bbm .. pal5.bbm, level 2 the usual one) and the menu's palettes
// (data/gfx/setup.bbm, setup2.bbm for the won and lost screens, map.bbm for the briefing).
// Each file is an IFF picture whose body shows the 256 colours as a 16 x 16 grid of blocks.
#pragma once
#include "base/GFX_PALETTE.h"

const u32 MkPalettes_LevelCount = 6;
const u32 MkPalettes_NormalLevel = 2;

enum MkMenuPalette { MK_MENU_SETUP, MK_MENU_WON, MK_MENU_BRIEFING };

// The game palette at brightness level 2, without cycles.
void MkPalettes_Base(GFX_PALETTE &palette);
// The game palette at a brightness level (0 darkest .. 5 brightest).
void MkPalettes_Level(GFX_PALETTE &palette, u32 level);
void MkPalettes_Menu(GFX_PALETTE &palette, MkMenuPalette which);
// The swatch picture stored in the palette files.
void MkPalettes_Swatch(GFX_BOB &picture);

bool MkPalettes_Write(const char *dataFolder);
