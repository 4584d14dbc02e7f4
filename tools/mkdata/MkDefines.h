// The kit's definition tables: the 254 map elements (data/defines/mapelem.dat) and the 256
// terrain patterns (data/defines/pattern.dat), with the roles the world gives certain
// numbers:
//   patterns 0 plain meadow (what an exhausted stone leaves), 35..37 worn ground after
//   coal, 55 vineyard ground, 59..63 field stages, 128..137 stone hills, 138..141 stone
//   edges, 144..147 gold, 148..151 iron, 152..155 coal, 156..164 exhausted ore rock,
//   166..170 and 171..175 the ground below iron and gold where mines stand; page 3 tile 54
//   (pattern 246) is the street texture the renderer builds and never lies on a map;
//   elements 54..57 vines, 58 sown and 59 ripe crop, 61 levelled building ground, 68..73
//   rubble, and the tree chains from 88, 92, 97, 102, 107, 112, 116, 121 (broad-leaved and
//   prairie) and 149, 153, 157, 162, 167 (firs): sapling, growing stages, the mature tree
//   (ready to fell), then the falling tree, which leaves a stump (30, 33, .., 45).
//   Rubble and stumps grow towards an empty element (74 after the rubble chain, the third
//   of each stump's triple), where growth removes them: nothing blocks the land for good.
// The sprite numbers of the element animations (trees.rx) are handed out in element order
// from 0; MkDefines_ElementInfo tells a sprite writer what each element shows.
#pragma once
#include "framework/QorTypes.h"

enum MkElementKind : u8 {
    MK_ELEMENT_NONE, // unused number: no frames
    MK_ELEMENT_FLOWER,
    MK_ELEMENT_BUSH,
    MK_ELEMENT_ROCK,
    MK_ELEMENT_BOULDER, // large mountain rock
    MK_ELEMENT_VINE,
    MK_ELEMENT_CROP,
    MK_ELEMENT_LEVELLED,
    MK_ELEMENT_RUBBLE,
    MK_ELEMENT_STUMP,
    MK_ELEMENT_TUFT, // mushrooms and grass tufts
    MK_ELEMENT_SAPLING,
    MK_ELEMENT_YOUNG_TREE,
    MK_ELEMENT_TREE, // mature, ready to fell
    MK_ELEMENT_FALLING_TREE,
};

struct MkElementInfo {
    MkElementKind Kind;
    u8 Species; // tree species 0..12 (8.. are firs), or the variant of other kinds
    u8 Stage;   // growth stage of vines, crops and trees
    u16 FirstSprite;
    u16 Frames;
};

// Terrain of each pattern, for the texture writer.
enum MkTerrain : u8 {
    MK_TERRAIN_UNUSED,
    MK_TERRAIN_MEADOW,
    MK_TERRAIN_FOREST,
    MK_TERRAIN_HEATH,
    MK_TERRAIN_STEPPE,
    MK_TERRAIN_SAND,
    MK_TERRAIN_WORN,
    MK_TERRAIN_SHORE,
    MK_TERRAIN_WATER,
    MK_TERRAIN_DEEP_WATER,
    MK_TERRAIN_VINEYARD,
    MK_TERRAIN_FIELD,
    MK_TERRAIN_MOUNTAIN_MEADOW,
    MK_TERRAIN_ROCK,
    MK_TERRAIN_SNOW,
    MK_TERRAIN_CLIFF,
    MK_TERRAIN_STONE,
    MK_TERRAIN_STONE_EDGE,
    MK_TERRAIN_GOLD,
    MK_TERRAIN_IRON,
    MK_TERRAIN_COAL,
    MK_TERRAIN_SPENT_ORE,
    MK_TERRAIN_MINE_GROUND,
    MK_TERRAIN_SWAMP,
};

// Fills the world's tables X_MAPELEMENTS and X_PATTERN_DESCRIPTION with the kit's values.
void MkDefines_FillTables();
MkElementInfo MkDefines_ElementInfo(u8 element);
MkTerrain MkDefines_PatternTerrain(u8 pattern);

// The elements the map generator plants: mature trees of a broad-leaved and of a fir
// species, and decorations.
u8 MkDefines_MatureTree(u8 species);
u8 MkDefines_StumpOf(u8 species);

// Writes data/defines/mapelem.dat and data/defines/pattern.dat below dataFolder.
bool MkDefines_Write(const char *dataFolder);
