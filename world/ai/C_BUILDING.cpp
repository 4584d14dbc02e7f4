#include "world/ai/C_BUILDING.h"

void C_BUILDING::Construct(u8) {} // TODO(later)

u32 C_BUILDING::AddHouseToBuild(u8) { return 0; } // TODO(later)

void C_BUILDING::WorkOnHouseConstructions() {} // TODO(later)

void C_BUILDING::SetMarkingResult(u8, u8, u8, u32, u16) {} // TODO(later)

void C_BUILDING::HouseAdjusting(u16) {} // TODO(later)

void C_BUILDING::HouseIsFinished() {} // TODO(later)

void C_BUILDING::HouseIsRemoved(u8, u8, u8, u32) {} // TODO(later)

void C_BUILDING::RecheckAllHouses() {} // TODO(later)
