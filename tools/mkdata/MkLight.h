// The kit's colour tables that are not pictures: the world display's light table
// data/gfx/gouraud.dat (33 rows of 256 bytes: row r holds, for every palette index, the
// nearest colour of the game palette at brightness r / 16 of it; row 16 is level ground and
// leaves every colour as it is, row 0 is darkness, rows above 16 lighten towards white), and
// the main menu's remap tables data/gfx/remap.dat (for setup.bbm) and remap2.dat (for the won
// and lost screens' setup2.bbm): five tables each of 256 bytes: 0 background under text
// views (darkened), 1 dark bevel, 2 light bevel, 3 hover highlight, 4 text cursor (the
// colour that stands out most).
//
// Shades are chosen among the palette's steady colours: never the transparent index, the
// two entries the game sets itself, the cycling ranges or the players' map colours, so a
// shaded pixel neither flickers nor changes with a mission.
#pragma once
#include <vector>

#include "base/GFX_PALETTE.h"

// The light table, 8448 bytes.
std::vector<u8> MkLight_Table(const GFX_PALETTE &palette);
// The five menu remap tables, 1280 bytes.
std::vector<u8> MkLight_MenuRemaps(const GFX_PALETTE &palette);

bool MkLight_Write(const char *dataFolder);
