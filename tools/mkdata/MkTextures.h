// The kit's terrain texture pages, data/gfx/text0.dat .. text3.dat: four scrambled IFF
// pictures of 256 x 256 texels. Pattern p is texture tile p & 63 of page p >> 6; tile t of a
// page covers the 32 x 32 texels from row (t / 8) * 32, column (t % 8) * 32. Each pattern is
// painted from its terrain (MkDefines_PatternTerrain) in the palette's terrain ramps, as
// noise that wraps at the tile's edges, so equal neighbours join without a seam; water is
// painted in the cycling wave colours so that it moves.
// Page 3 also holds the street images that the renderer lays over a tile: street piece k
// (1 straight, 3 corner, 4 and 6 rubble, 5 junction, 7 crossing) is the tile whose top-left
// texel is row 224, column (k - 1) * 32, texel 0 where the ground shows through; the
// straight piece runs north to south, the corner joins north and east, the junction north,
// east and south. Tile 54 of page 3 is the renderer's scratch tile.
#pragma once
#include "base/GFX_BOB.h"

const u32 MkTextures_PageCount = 4;

// Page 0..3 as a 256 x 256 picture.
void MkTextures_Page(GFX_BOB &page, u32 number);

bool MkTextures_Write(const char *dataFolder);
