// The map modifier (global lpMAPMODIFY, no state): the operations that change the
// landscape as the game goes on: rubble, exploring, streets, fences, stone and ore,
// planting and growth. They write the tiles and recompute what changed.
//
// Street byte: low four bits the piece (1 straight or end, 3 corner, 5 junction of three,
// 7 crossing; 4 and 6 rubble), high four bits its rotation 0..3. Border byte: low four bits
// the kind (1 field, 2 vineyard, 3 construction site), high four bits the open fence sides
// (0x10 north, 0x20 east, 0x40 south, 0x80 west: no neighbour of the same kind and owner).
#pragma once
#include "framework/QorTypes.h"

struct L_MAPPOS;

// Per side: the cursor direction, this tile's side bit and the neighbour's bit facing it.
struct L_MAPMODIFY_BORDER_DEFINE {
    u8 Direction;
    u8 OwnBit;
    u8 NeighbourBit;
};
extern const L_MAPMODIFY_BORDER_DEFINE L_MAPMODIFY_BORDER_DEFINES[4];

// The street neighbours west, east, north, south and their bits in the piece mask.
struct L_MAPMODIFY_STREETS_DEFINE {
    s32 dx;
    s32 dy;
    u8 Bit;
};
extern const L_MAPMODIFY_STREETS_DEFINE L_MAPMODIFY_STREETS_DEFINES[4];

// The tiles whose heights a stone cutter evens out, from the stone tile.
extern const s8 L_MAPMODIFY_ADJUSTING_POSITIONS[6][2];
// The pattern an exhausted ore tile of type 0, 1, 2 leaves (picked with RandomValue(6)).
extern const u8 L_MAPMODIFY_RESOURCE_END_PATTERN[3][6];
// The saplings planted by terrain kind: broad-leaved (kinds 0, 3), firs (2), prairie (8).
extern const u8 L_MAPMODIFY_TREE_NORMAL_GROUP[12];
extern const u8 L_MAPMODIFY_TREE_FIR_GROUP[11];
extern const u8 L_MAPMODIFY_TREE_PRAIRIE_GROUP[4];

class L_MAPMODIFY {
  public:
    // The footprints below are laid with their top-left at (x - 5, y - 5) for a house at
    // (x, y); cells off the map are left alone.

    // Every body cell: no element, no building bit, no owner; flags updated.
    void ClearHouseBlocks(u8 x, u8 y, u8 houseType);
    // Rubble on the body cells of a destroyed house (street byte 4 or 6, rubble elements
    // 68..73 from the second body row on, the first body cell of a row bare).
    void SetHouseRubble(u8 x, u8 y, u8 houseType);
    // Mean height of the footprint cells that are levelled; 0 when there are none.
    u8 GetAverageHeight(u8 x, u8 y, u8 houseType);
    // Explores a circle of radius 1..16 for the player (radius 0 counts as 1, more as 16).
    void CreateCircle(u8 x, u8 y, u8 radius, u8 player);
    // The unit's / house's sight around it, for the unit's player / the given player.
    void ClearUpUnit(u16 unit);
    void ClearUpHouse(u16 house, u8 player);
    // Fences a tile (kind 1 field, 2 vineyard, 3 construction site) / removes its border.
    void SetBorder(u8 player, u8 kind, u8 x, u8 y);
    void ClearBorder(u8 player, u8 x, u8 y);
    // Every body cell of the footprint fenced as a construction site (on) or cleared. The
    // constructor passes its house as a sixth argument, which is not read.
    void SetConstructionBorder(u8 houseType, u8 player, u8 x, u8 y, u32 on, u16 house = 0xFFFF);
    // The street piece of one tile / a new street and its neighbours' pieces.
    void SetStreetPattern(u8 x, u8 y, u8 player);
    void SetNewStreet(u8 x, u8 y, u8 player);
    // The stone-edge pattern of a tile that is no stone, from its stone neighbours.
    void UpdateStone(u8 x, u8 y);
    // 1 when a stone was taken.
    u32 ReduceStoneAmount(u8 x, u8 y);
    // 1 when a unit of ore of the type was taken from the area.
    u32 ReduceResource(u8 type, s32 x, s32 y, s32 w, s32 h);
    // 1 when a tree was planted.
    u32 SetNewTree(u8 x, u8 y);
    // Grows crops and plants on one map row (called every tenth tick with tick / 10). The
    // row is rowCounter modulo the larger of 176 and the map's height, so maps of up to
    // 176 rows are visited every 1760 ticks and taller ones in full too.
    void CheckForGrowing(u32 rowCounter);

  private:
    // The next growth stage of the tile's element; the last stage disappears.
    void GrowElement(L_MAPPOS *t, s32 x, s32 y);
};

extern L_MAPMODIFY *lpMAPMODIFY;
