// The map queries that workers, soldiers, the marking tool and the computer players ask: a
// ring search for tiles of one of nine kinds, the house-site check, and two searches for
// foreign units in a shaped area in front of a unit. They only read the map; the ring
// search moves the global stepping cursor.
//
// The shaped areas (and the exploring circles of the map modifier) are masks: sprites whose
// non-zero pixels mark the tiles searched. They decide what units do, so every peer and
// every headless run must use the same ones: L_MAPCHECK_GetMask is the world's one source.
#pragma once
#include "framework/QorTypes.h"

class GFX_BOB;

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
// most the kind's hit limit + 1).
u16 L_MAPCHECK_SearchForObject(u8 kind, u8 x, u8 y, bCoord *out, u8 player);
// 1 when a house of the type may be marked at (x, y); result (when not null) receives a
// 10 x 10 verdict per footprint cell.
u32 L_MAPCHECK_CanBuildHouseMarking(u8 x, u8 y, u8 houseType, u8 player, u8 *result);
// Foreign units in the archer's area in front of (x, y): the number of unit indices written.
u16 L_MAPCHECK_SearchEnemiesForArcher(u8 x, u8 y, u8 direction, u16 *out, u16 max, u8 player);
// The first hostile unit in the area in front of (x, y), or 0xFFFF.
u16 L_MAPCHECK_SearchEnemy(u8 x, u8 y, u8 direction, u8 player);
// The mask of a search area or exploring circle by its sprite number (50..58, 411..419,
// 420..435), or null when the world has none. The world's own source, the same on every
// peer and headless.
const GFX_BOB *L_MAPCHECK_GetMask(u16 sprite);
