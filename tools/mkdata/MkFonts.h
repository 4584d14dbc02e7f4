// The game's ten fonts, rasterised from DejaVu: the six of a running game (game, mini,
// outline, grey, metal, antiqua) and the four of the main menu (maina, mainb, won,
// briefing), written to data/gfx/fonts/NAME.fnt.
#pragma once
#include "tools/mkdata/MkFontMaker.h"

struct MkFontDefinition {
    const char *name; // file name without folder and extension
    MkFontMaker::Style style;
};

// Builds one of them by name; false when unknown or when it cannot be made.
bool MkFonts_Make(const char *name, GFX_FONT &font);
// Writes all ten below the data folder.
bool MkFonts_Write(const char *dataFolder);
