// The splash picture shown when the game quits: a title picture of a town on a hill
// above a river valley, with the game's name, drawn by the kit in its palette and
// written as data/splash.tga (800 x 600, 8 bits, with the 256-entry colour map) by
// the game's own TGA writer.
#pragma once
#include "tools/mkdata/MkCanvas.h"

const u16 MkSplash_Width = 800;
const u16 MkSplash_Height = 600;

// Draws the picture into an 800 x 600 canvas; false when its fonts cannot be made.
bool MkSplash_Draw(MkCanvas &canvas);
bool MkSplash_Write(const char *dataFolder);
