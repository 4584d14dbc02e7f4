// The world set-up: the world is a fixed set of global objects (the map, the map cursor and
// the stepping cursor, the map modifier, the statistics and one pool per kind of record),
// created here in a fixed order with fixed capacities, deleted, and saved and loaded as the
// world section of a save game. Every global is null while no world exists; the world check
// and hash tolerate any of them missing, so tests can build partial worlds.
#pragma once
#include "framework/QorTypes.h"

// Every world global := null (the map included); frees nothing.
void L_GLOBALS_ClearGameData();
// The map cursor := null, then ClearGameData.
void L_GLOBALS_ClearAll();
// A world: the named map (from the missions archive) or 96 x 96 tiles at height 0, every
// object of InitGameData, the unit and house definitions, the sine table. 1 built.
u32 L_GLOBALS_InitAll(const char *name);
// Every world object but the map, over the existing map (lpMAP), in the fixed order, and the
// world's generator seeded with 666. 1, or 0 when an object could not be had (what was made
// stays, for DeleteGameData).
u32 L_GLOBALS_InitGameData();
// Destructs and frees every existing world object (the map included), then ClearGameData.
void L_GLOBALS_DeleteGameData();
// DeleteGameData, then ClearAll.
void L_GLOBALS_DestructAll();
// The world section of a save game: the map, three words 10, then every pool in order.
u32 L_GLOBALS_SaveAll(void *file);
u32 L_GLOBALS_LoadAll(void *file);
