#include "world/L_MISSILE_POOL.h"

L_MISSILE_POOL *lpMISSILEPOOL = nullptr;
s32 L_MISSILE_SQUAREROOTS[512];

// TODO(later): the arc table.
u32 L_MISSILE_POOL::Construct(u32 capacity) {
    return Pool.Construct(capacity, sizeof(L_MISSILE), L_MISSILE_InUse, L_MISSILE_ClearUse);
}

u16 L_MISSILE_POOL::AddMissile(u8, u8, u8, u8, u8, u8) { return NONE; } // TODO(later)

void L_MISSILE_POOL::RemoveMissile(u16 &index) { index = NONE; } // TODO(later)

void L_MISSILE_POOL::WorkOnAllMissiles() {} // TODO(later)

u32 L_MISSILE_POOL::Save(void *) { return 0; } // TODO(later)

u32 L_MISSILE_POOL::Load(void *) { return 0; } // TODO(later)

bool L_MISSILE_POOL::CheckIntegrity(std::string *why) const {
    if (Pool.CheckIntegrity())
        return true;
    if (why)
        *why = "missile pool: bookkeeping";
    return false;
}
