// The computer player's road planner: a breadth-first wave over the tiles from one door to
// another and a walk back that puts street markings (marking commands) on every tile of
// the path that has no street yet. The wave uses the tiles' scratch words.
#pragma once
#include "framework/QorTypes.h"
#include "world/L_MAPCHECK.h"

// The wave's two frontiers: the current one is read from one while the next is written to
// the other; they swap after each wave. A frontier holds at most this many positions.
constexpr u32 C_CONNECT_FRONTIER = 800;
extern bCoord C_CONNECTION_POSITION_LIST_A[C_CONNECT_FRONTIER];
extern bCoord C_CONNECTION_POSITION_LIST_B[C_CONNECT_FRONTIER];

// Street markings put for a path from (x0, y0) to (x1, y1), or 0xFFFF when no path was
// found within the wave limit or the command buffer ran full.
u16 C_CONNECT_ConnectPositions(u8 player, u8 x0, u8 y0, u8 x1, u8 y1);
// Street markings put on the way back from (x, y) to the wave's start, or 0xFFFF.
u16 C_CONNECT_BuildStreetToPosition(u8 player, u8 x, u8 y);
// Markings put to link (x, y) to the nearest reachable door of the player's houses;
// 0xFFFE no house door at distance 1..20, 0xFFFF none reached.
u16 C_CONNECT_TryToConnectStreet(u8 player, u8 x, u8 y);
// Whether the player's constructor stands levelling the site of `house` on (x, y), the tile
// below the site's door, which it paves itself: a street marking put there under it is
// refused, and needs none.
bool C_CONNECT_ConstructorPavesDoorStep(u8 player, u8 x, u8 y, u16 house);
// Rechecks the links of the house at index to its five nearest neighbours (stopping at the
// first that needed street markings) and advances the index, back to 0 past the highest
// house; 0.
u16 C_CONNECT_RecheckConnections(u8 player, u16 &index);
