#include "world/L_MARKING_POOL.h"

#include <cstring>

L_MARKING_POOL *lpMARKINGPOOL = nullptr;

u32 L_MARKING_InUse(const void *record) { return static_cast<const L_MARKING *>(record)->Player != 0xFF; }

void L_MARKING_ClearUse(void *record) { static_cast<L_MARKING *>(record)->Player = 0xFF; }

u32 L_MARKING_POOL::Construct(u32 capacity) {
    memset(Markings, 0, sizeof(Markings));
    memset(HouseSites, 0, sizeof(HouseSites));
    return Pool.Construct(capacity, sizeof(L_MARKING), L_MARKING_InUse, L_MARKING_ClearUse);
}

void L_MARKING_POOL::Destruct() {
    Pool.Destruct();
    memset(Markings, 0, sizeof(Markings));
    memset(HouseSites, 0, sizeof(HouseSites));
}

u32 L_MARKING_POOL::CanMark(u8, u8, u8, u8, u8) { return 0; } // TODO(later)

u16 L_MARKING_POOL::AddMarking(u8, u8, u8, u8, u8) { return NONE; } // TODO(later)

u32 L_MARKING_POOL::SetHouseMarkings(u8, u8, u8, u8, u32) { return 1; } // TODO(later)

void L_MARKING_POOL::RemoveMarking(u16 &index) { index = NONE; } // TODO(later)

void L_MARKING_POOL::RemoveMarking(u8, u8, u8) {} // TODO(later)

void L_MARKING_POOL::InformConstructor(u8, u16) {} // TODO(later)

u16 L_MARKING_POOL::SearchNextMarking(u8, u8, u8) { return NONE; } // TODO(later)

u32 L_MARKING_POOL::Save(void *) { return 0; } // TODO(later)

u32 L_MARKING_POOL::Load(void *) { return 0; } // TODO(later)

// TODO(later): markings <-> tile nibbles and the per-player counts.
bool L_MARKING_POOL::CheckIntegrity(std::string *why) const {
    if (Pool.CheckIntegrity())
        return true;
    if (why)
        *why = "marking pool: bookkeeping";
    return false;
}
