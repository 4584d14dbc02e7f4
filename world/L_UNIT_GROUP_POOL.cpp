#include "world/L_UNIT_GROUP_POOL.h"

#include <cstring>

L_UNIT_GROUP_POOL *lpUNITGROUPPOOL = nullptr;

void L_UNIT_GROUP_POOL::Clear() {
    memset(GroupCount, 0, sizeof(GroupCount));
    memset(Cursor, 0, sizeof(Cursor));
}

u32 L_UNIT_GROUP_POOL::Construct(u32 capacity) {
    Clear();
    return Pool.Construct(capacity, sizeof(L_UNIT_GROUP), L_UNIT_GROUP_InUse, L_UNIT_GROUP_ClearUse);
}

void L_UNIT_GROUP_POOL::Destruct() {
    Pool.Destruct();
    Clear();
}

u16 L_UNIT_GROUP_POOL::AddNewGroup(u16) { return NONE; } // TODO(later)

void L_UNIT_GROUP_POOL::RemoveGroup(u16 &index) { index = NONE; } // TODO(later)

u32 L_UNIT_GROUP_POOL::CheckForValidGroup(u16, u8) const { return 0; } // TODO(later)

void L_UNIT_GROUP_POOL::WorkOnGroups() {} // TODO(later)

u32 L_UNIT_GROUP_POOL::Save(void *) { return 0; } // TODO(later)

u32 L_UNIT_GROUP_POOL::Load(void *) { return 0; } // TODO(later)

// TODO(later): counts per player, members <-> units' group words.
bool L_UNIT_GROUP_POOL::CheckIntegrity(std::string *why) const {
    if (Pool.CheckIntegrity())
        return true;
    if (why)
        *why = "group pool: bookkeeping";
    return false;
}
