// The kit's data/gfx/res/trees.rx: the sprites of every map element (MkDefines hands out
// their numbers in element order): flowers, bushes, rocks and boulders, vines and crops in
// their growing stages, levelled ground, rubble, stumps, tufts, and the trees of thirteen
// species from sapling to mature (swaying) and falling. Drawn relative to the top-left
// corner of their tile; surfaced elements (vines, crops) are small and centred, as the
// world display draws four of them on a tile.
#pragma once
#include "base/BOB_RESOURCE.h"

// The number of slots: one past the last element sprite.
u32 MkTrees_SpriteSlots();
bool MkTrees_BuildSprites(BOB_RESOURCE &resource);
bool MkTrees_Write(const char *dataFolder);
