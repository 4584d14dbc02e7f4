// The map modifier (global lpMAPMODIFY, no state): the operations that change the
// landscape as the game goes on: rubble, exploring, streets, fences, stone and ore,
// planting and growth. They write the tiles and recompute what changed.
#pragma once
#include "framework/QorTypes.h"

class L_MAPMODIFY {
  public:
    // Every body cell: no element, no building bit, no owner; flags updated.
    void ClearHouseBlocks(u8 x, u8 y, u8 houseType);
    void SetHouseRubble(u8 x, u8 y, u8 houseType);
    // Mean height of the footprint cells that are levelled.
    u8 GetAverageHeight(u8 x, u8 y, u8 houseType);
    // Explores a circle for the player.
    void CreateCircle(u8 x, u8 y, u8 radius, u8 player);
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
    void UpdateStone(u8 x, u8 y);
    // 1 when a stone was taken.
    u32 ReduceStoneAmount(u8 x, u8 y);
    // 1 when a unit of ore of the type was taken from the area.
    u32 ReduceResource(u8 type, s32 x, s32 y, s32 w, s32 h);
    // 1 when a tree was planted.
    u32 SetNewTree(u8 x, u8 y);
    // Grows crops and plants on one map row (called every tenth tick with tick / 10).
    void CheckForGrowing(u32 rowCounter);
};

extern L_MAPMODIFY *lpMAPMODIFY;
