#include "world/L_MAPMODIFY.h"

L_MAPMODIFY *lpMAPMODIFY = nullptr;

void L_MAPMODIFY::ClearHouseBlocks(u8, u8, u8) {} // TODO(later)

void L_MAPMODIFY::SetHouseRubble(u8, u8, u8) {} // TODO(later)

u8 L_MAPMODIFY::GetAverageHeight(u8, u8, u8) { return 0; } // TODO(later)

void L_MAPMODIFY::CreateCircle(u8, u8, u8, u8) {} // TODO(later)

void L_MAPMODIFY::ClearUpUnit(u16) {} // TODO(later)

void L_MAPMODIFY::ClearUpHouse(u16, u8) {} // TODO(later)

void L_MAPMODIFY::SetBorder(u8, u8, u8, u8) {} // TODO(later)

void L_MAPMODIFY::ClearBorder(u8, u8, u8) {} // TODO(later)

void L_MAPMODIFY::SetConstructionBorder(u8, u8, u8, u8, u32, u16) {} // TODO(later)

void L_MAPMODIFY::SetStreetPattern(u8, u8, u8) {} // TODO(later)

void L_MAPMODIFY::SetNewStreet(u8, u8, u8) {} // TODO(later)

void L_MAPMODIFY::UpdateStone(u8, u8) {} // TODO(later)

u32 L_MAPMODIFY::ReduceStoneAmount(u8, u8) { return 0; } // TODO(later)

u32 L_MAPMODIFY::ReduceResource(u8, s32, s32, s32, s32) { return 0; } // TODO(later)

u32 L_MAPMODIFY::SetNewTree(u8, u8) { return 0; } // TODO(later)

void L_MAPMODIFY::CheckForGrowing(u32) {} // TODO(later)
