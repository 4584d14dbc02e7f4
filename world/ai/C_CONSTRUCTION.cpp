#include "world/ai/C_CONSTRUCTION.h"

// TODO(later): the 76 pairs.
const s32 C_CONSTRUCTION_AREA_FACTORS[76][2] = {};
u8 C_CONSTRUCTION_Player = 0;

u32 C_CONSTRUCTION_CanBuildNormal(u8, u8) { return 0; } // TODO(later)

u32 C_CONSTRUCTION_CanBuildCoalMine(u8, u8) { return 0; } // TODO(later)

u32 C_CONSTRUCTION_CanBuildIronMine(u8, u8) { return 0; } // TODO(later)

u32 C_CONSTRUCTION_CanBuildGoldMine(u8, u8) { return 0; } // TODO(later)

u32 C_CONSTRUCTION_AdditionalCanBuildNormal(u8, u8) { return 1; } // TODO(later)

u32 C_CONSTRUCTION_AdditionalCanBuildCoalMine(u8, u8) { return 0; } // TODO(later)

u32 C_CONSTRUCTION_AdditionalCanBuildIronMine(u8, u8) { return 0; } // TODO(later)

u32 C_CONSTRUCTION_AdditionalCanBuildGoldMine(u8, u8) { return 0; } // TODO(later)

void C_CONSTRUCTION::InitNew(u8, u8, u8, u8) {} // TODO(later)

u32 C_CONSTRUCTION::GetNextArea() { return 0; } // TODO(later)

void C_CONSTRUCTION::CalcCurrentArea() {} // TODO(later)

u32 C_CONSTRUCTION::SearchPositionsForHouseMask(bCoord *, u32) { return 0; } // TODO(later)

u32 C_CONSTRUCTION::CheckLine(s32, s32, u32) { return 0; } // TODO(later)

u32 C_CONSTRUCTION::WorkOnSearchPosition() { return 2; } // TODO(later)

u32 C_CONSTRUCTION::WorkOnStreetConstruction() { return 0; } // TODO(later)

u32 C_CONSTRUCTION::BuildBorderNearPosition(u8, u8, u8) { return 0; } // TODO(later)

void C_CONSTRUCTION::RemoveHouseElements() {} // TODO(later)

u32 C_CONSTRUCTION::WorkOnConstruction() { return 0; } // TODO(later)

void C_CONSTRUCTION::SetHouseMarkingResult(u32, u16) {} // TODO(later)

void C_CONSTRUCTION::IncrementStreetMarkings() {} // TODO(later)

void C_CONSTRUCTION::Adjusting(u16) {} // TODO(later)

void C_CONSTRUCTION::Acknowledge() {} // TODO(later)
