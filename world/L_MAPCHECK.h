// The map queries that workers, soldiers, the marking tool and the computer players ask: a
// ring search for tiles of one of nine kinds, the house-site check, and two searches for
// foreign units in a shaped area in front of a unit. They only read the map; the ring
// search moves the global stepping cursor.
//
// The shaped areas (and the exploring circles of the map modifier) are masks whose set
// cells mark the tiles searched. They decide what units do, so every peer and every
// headless run must use the same ones: the world builds them itself, by code, once, and
// L_MAPCHECK_GetMask is their one source. The interface sprite sets carry the same shapes
// under the same sprite numbers (the data kit draws them from this source), but the world
// never reads them from there, so neither screen resolution nor language can change them.
#pragma once
#include "framework/QorTypes.h"

// A tile position in a search's hit list.
struct bCoord {
    u8 x;
    u8 y;
};

// Search kinds of the ring search.
enum eL_MAPCHECK_SEARCH : u8 {
    L_MAPCHECK_SEARCH_WALK = 0,
    L_MAPCHECK_SEARCH_TREE = 1,
    L_MAPCHECK_SEARCH_TREE_PLANTING = 2,
    L_MAPCHECK_SEARCH_GRAIN = 3,
    L_MAPCHECK_SEARCH_WINE = 4,
    L_MAPCHECK_SEARCH_CRUSHER = 5,
    L_MAPCHECK_SEARCH_AI_FIELD = 6,
    L_MAPCHECK_SEARCH_AI_WINEYARD = 7,
    L_MAPCHECK_SEARCH_AI_FENCES = 8,
};

// One entry of L_MAPCHECK_SEARCH_DEFINES: the predicate reads the tile under test from the
// module's state, set by the ring search before each call.
struct L_MAPCHECK_SEARCH_DEFINE {
    u32 (*Predicate)();
    u8 Radius;
    u8 HitLimit;
};
extern const L_MAPCHECK_SEARCH_DEFINE L_MAPCHECK_SEARCH_DEFINES[9];

u32 L_MAPCHECK_CheckForWalk();
u32 L_MAPCHECK_CheckForTree();
u32 L_MAPCHECK_CheckForTreePlanting();
u32 L_MAPCHECK_CheckForGrain();
u32 L_MAPCHECK_CheckForWine();
u32 L_MAPCHECK_CheckForCrusher();
u32 L_MAPCHECK_CheckForAIField();
u32 L_MAPCHECK_CheckForAIWineyard();
u32 L_MAPCHECK_CheckForAIFences();

// Ring search around (x, y) for tiles of the kind: the number of hits written to out (at
// most the kind's hit limit + 1, so out holds at least 21 entries). The start tile is never
// tested; only valid positions are. A kind above 8 finds nothing.
u16 L_MAPCHECK_SearchForObject(u8 kind, u8 x, u8 y, bCoord *out, u8 player);
// 1 when a house of the type may be marked with its entrance at (x, y); result (when not
// null) receives a 10 x 10 verdict per footprint cell, row by row: 5 not looked at, 0 body
// cell fits, 3 / 2 the marking's own cell fits / does not, 4 a mine's body cell on the
// wrong ground, 1 any other cell that fails. A type above 28 gives no site.
u32 L_MAPCHECK_CanBuildHouseMarking(u8 x, u8 y, u8 houseType, u8 player, u8 *result);
// Units of other players in the archer's area in front of (x, y) (direction 0..7, 8 around):
// the number of unit indices written to out, at most max. Another direction finds none.
u16 L_MAPCHECK_SearchEnemiesForArcher(u8 x, u8 y, u8 direction, u16 *out, u16 max, u8 player);
// The first unit of a hostile player (0..5) in the area in front of (x, y), or 0xFFFF.
u16 L_MAPCHECK_SearchEnemy(u8 x, u8 y, u8 direction, u8 player);

// A search area or exploring circle: Width x Height tiles, a set cell = the tile is searched.
struct L_MAPCHECK_MASK {
    static constexpr u32 MAX_SIZE = 33; // the exploring circle of radius 16
    u8 Width;
    u8 Height;
    u8 Cells[MAX_SIZE * MAX_SIZE]; // row by row, Width cells a row; 1 set, 0 clear

    u8 At(u32 x, u32 y) const { return x < Width && y < Height ? Cells[y * Width + x] : 0; }
};
// The mask of a sprite number of the interface set: 50..58 the enemy search by direction
// (8 around), 411..419 the archer search, 420..435 the exploring circles of radius 1..16;
// null for any other number. Built once by code, the same on every machine.
const L_MAPCHECK_MASK *L_MAPCHECK_GetMask(u16 sprite);
