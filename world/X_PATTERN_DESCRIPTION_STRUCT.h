// Terrain pattern record: the properties of one of the 256 terrain patterns (a tile's
// pattern byte, pattern set x 64 + pattern, indexes X_PATTERN_DESCRIPTION). Read once
// from "data/defines/pattern.dat", 256 records of 6 single bytes (1536 bytes).
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct X_PATTERN_DESCRIPTION_STRUCT {
    u8 MapColor;  // overview-map colour (palette index)
    u8 Walkable;  // 0 makes the tile unwalkable
    u8 Buildable; // terrain for streets and fields
    u8 Unused3;
    u8 Unused4;
    u8 TerrainKind; // 0, 2, 3 and 8 take trees and crops; 5 is water for the animals
};
QOR_STORED_END
QOR_STORED_SIZE(X_PATTERN_DESCRIPTION_STRUCT, 6);

const u32 X_PATTERN_COUNT = 256;
const u32 X_PATTERN_FILE_SIZE = X_PATTERN_COUNT * sizeof(X_PATTERN_DESCRIPTION_STRUCT); // 1536

extern X_PATTERN_DESCRIPTION_STRUCT X_PATTERN_DESCRIPTION[X_PATTERN_COUNT];

// Terrain kinds that take trees and crops.
inline bool X_PATTERN_IsPlantKind(u8 kind) { return kind == 0 || kind == 2 || kind == 3 || kind == 8; }
