// The world set-up: the world is a fixed set of global objects (the map, the map cursor and
// the stepping cursor, the map modifier, the statistics and one pool per kind of record),
// created here in a fixed order with fixed capacities, deleted, and saved and loaded as the
// world section of a save game. Every global is null while no world exists; the world check
// and hash tolerate any of them missing, so tests can build partial worlds.
#pragma once
#include <string>

#include "framework/QorTypes.h"

class L_MAP;
class L_UNIT_POOL;
class L_HOUSE_POOL;
class L_WAYLIST_POOL;
class L_ORDER_POOL;
class L_STOCK_POOL;
class L_MARKING_POOL;
class L_CURSOR;
class L_MAPMODIFY;
class L_STATISTIC;
class L_COMMAND_POOL;
class L_UNIT_GROUP_POOL;
class L_MISSILE_POOL;

// A world held beside the running one: every world object but the map cursor, which is the
// view's pointer onto whichever world runs. A save game is read into such a set and swapped
// in under the globals only when it passed whole, so a refused file leaves the running world
// as it was.
struct L_GLOBALS_WORLD {
    L_MAP *Map = nullptr;
    L_UNIT_POOL *UnitPool = nullptr;
    L_HOUSE_POOL *HousePool = nullptr;
    L_WAYLIST_POOL *WaylistPool = nullptr;
    L_ORDER_POOL *OrderPool = nullptr;
    L_STOCK_POOL *StockPool = nullptr;
    L_MARKING_POOL *MarkingPool = nullptr;
    L_CURSOR *Cursor = nullptr;
    L_MAPMODIFY *MapModify = nullptr;
    L_STATISTIC *Statistic = nullptr;
    L_COMMAND_POOL *CommandPool = nullptr;
    L_UNIT_GROUP_POOL *UnitGroupPool = nullptr;
    L_MISSILE_POOL *MissilePool = nullptr;
};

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
// Reads what SaveAll wrote into a new world, checks it whole under the running game object
// (L_WORLD_CheckIntegrity) and only then replaces the running world by it and starts it
// (L_GLOBALS_StartLoadedWorld). 1; or 0, why (when not null) saying which part was refused,
// and the running world unchanged.
u32 L_GLOBALS_LoadAll(void *file, std::string *why = nullptr);

// The steps of a staged load, for a reader that checks more than the world section.
// Exchanges every world global but the map cursor with the set's objects.
void L_GLOBALS_SwapWorld(L_GLOBALS_WORLD &world);
// Frees every object of the set; all null after.
void L_GLOBALS_DeleteWorld(L_GLOBALS_WORLD &world);
// Reads the world section into a new world in the set (which must be empty); the running
// world is not changed. Each part is checked by its own loader (sizes, counts, capacities,
// ranges and indices within the part); how the parts fit together is the world check's, run
// by the caller with the set swapped in. 1; or 0, why naming the part, and the set empty.
u32 L_GLOBALS_ReadAll(void *file, L_GLOBALS_WORLD &world, std::string *why);
// A loaded world swapped in starts: the world's generator seeded with 666, the map cursor
// on the new map at (10, 10), the stepping cursor over the map at (0, 0).
void L_GLOBALS_StartLoadedWorld();
