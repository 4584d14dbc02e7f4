#include "world/L_UNIT_POOL.h"

L_UNIT_POOL *lpUNITPOOL = nullptr;

u32 L_UNIT_POOL::Construct(u32 capacity) {
    return Pool.Construct(capacity, sizeof(L_UNIT), L_UNIT_InUse, L_UNIT_ClearUse);
}

u16 L_UNIT_POOL::AddUnit(u8, u8, u8, u8) { return NONE; } // TODO(later)

u16 L_UNIT_POOL::AddUnitNearByStock(u8, u8) { return NONE; } // TODO(later)

u32 L_UNIT_POOL::RemoveUnit(u16 &index) { // TODO(later)
    index = NONE;
    return 1;
}

u32 L_UNIT_POOL::KillUnit(u16 &) { return 0xFF; } // TODO(later)

void L_UNIT_POOL::WorkOnAllUnits() {} // TODO(later)

u32 L_UNIT_POOL::MoveUnitToDir(u16, u8) { return 0; } // TODO(later)

void L_UNIT_POOL::WorkOnGoingUnit(u16, L_UNIT *) {} // TODO(later)

void L_UNIT_POOL::WorkOnWaitingUnit(u16, L_UNIT *) {} // TODO(later)

void L_UNIT_POOL::WorkOnDyingUnit(u16, L_UNIT *) {} // TODO(later)

void L_UNIT_POOL::UpdateFoodCounter() {} // TODO(later)

u32 L_UNIT_POOL::CheckForValidSoldier(u16, u8) const { return 0; } // TODO(later)

u32 L_UNIT_POOL::Save(void *) { return 0; } // TODO(later)

u32 L_UNIT_POOL::Load(void *) { return 0; } // TODO(later)

// TODO(later): tile <-> unit words and the way lists units hold.
bool L_UNIT_POOL::CheckIntegrity(std::string *why) const {
    if (Pool.CheckIntegrity())
        return true;
    if (why)
        *why = "unit pool: bookkeeping";
    return false;
}
