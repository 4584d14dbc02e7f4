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
// object of InitGameData, the unit and house definitions from data/defines (each only when
// its file opens), the unit movement sine table. 1 built. A named map that cannot be read
// leaves the world on an empty 96 x 96 map and gives 0; a definition file that opens but is
// refused leaves its table as it was. Either is reported on stderr and by L_GLOBALS_Error.
u32 L_GLOBALS_InitAll(const char *name);
// What the last InitAll could not take (the file and the reason), "" when it took all;
// later refusals of L_GLOBALS_LoadDefinitions are added.
const char *L_GLOBALS_Error();
// One definition file of the content folder through its loader (which reads from an open
// file): 1 loaded; 0 when it does not open (skipped) or is refused (reported on stderr and
// by L_GLOBALS_Error, with the loader's reason when error is not null).
u32 L_GLOBALS_LoadDefinitions(const char *path, u32 (*load)(void *file), const char *(*error)());
// Every world object but the map, over the existing map (lpMAP), in the fixed order, and the
// world's generator seeded with 666. 1, or 0 when an object could not be had (what was made
// stays, for DeleteGameData).
u32 L_GLOBALS_InitGameData();
// Destructs and frees every existing world object (the map included), then ClearGameData.
void L_GLOBALS_DeleteGameData();
// DeleteGameData, then ClearAll.
void L_GLOBALS_DestructAll();
// The world section of a save game: the map, three u16 10, then units, way lists, orders,
// stocks, commands, markings, unit groups, missiles, houses, statistics. 1 when every part
// was written.
u32 L_GLOBALS_SaveAll(void *file);
// Reads what SaveAll wrote into the existing world objects, in the same order; the world's
// generator is seeded with 666 after the map, the map cursor goes to (10, 10) on the new
// map and the stepping cursor is built again over it. 1, or 0 at the first part refused.
u32 L_GLOBALS_LoadAll(void *file);
