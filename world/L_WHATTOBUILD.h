// The buildability flags of the tiles (byte 6 of the tile record), recomputed from the
// ground whenever buildings, streets, borders, heights or map elements change:
//   bit 0  walkable
//   bit 1  flat enough for a house
//   bit 2  a street may be laid
//   bit 3  ground for fields, vineyards and trees
//   bit 4  the east neighbour holds no element that blocks building
//   bit 5  likewise the south-east neighbour
//   bit 6  likewise the south neighbour
//   bit 7  the tile's own element does not block building
// Walking reads bits 4..7 as the permission of a diagonal step from the tile towards
// north-east, south-east, south-west and north-west.
#pragma once
#include "base/SYS_RECT.h"

class L_MAP;

// The steepest walkable slope and the steepest slope a house stands on.
constexpr u16 L_WHATTOBUILD_MAX_WALK_SLOPE = 24;
constexpr u16 L_WHATTOBUILD_MAX_HOUSE_SLOPE = 17;

// Recomputes the flags of every tile in the rectangle (right and bottom exclusive) of the
// world's map (lpMAP), clipped to the valid positions first; nothing without a map.
void L_WHATTOBUILD_Update(SYS_RECT rect);
// The same for a given map (a map updates its own tiles, whether or not it is the world's).
void L_WHATTOBUILD_Update(L_MAP &map, SYS_RECT rect);
