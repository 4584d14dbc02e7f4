/*
 * Backs the way list pool with a generic record pool whose in-use test is a non-zero run count.
 * Add and remove hand out and free records. Save and load move the pool image in stored byte
 * order, and loading refuses any list that ValidList rejects.
 */
#include "world/L_WAYLIST_POOL.h"

#include <cstring>

#include "world/EndianConvert.h"

L_WAYLIST_POOL *lpWAYLISTPOOL = nullptr;

u32 L_WAYLIST_InUse(const void *record) { return static_cast<const L_WAYLIST *>(record)->RunCount != 0; }

void L_WAYLIST_ClearUse(void *record) { static_cast<L_WAYLIST *>(record)->RunCount = 0; }

u32 L_WAYLIST_POOL::Construct(u32 capacity) {
    return Pool.Construct(capacity, sizeof(L_WAYLIST), L_WAYLIST_InUse, L_WAYLIST_ClearUse);
}

u16 L_WAYLIST_POOL::AddWaylist() {
    const u32 index = Pool.AddElement();
    if (index == L_POOL::NONE)
        return NONE;
    L_WAYLIST *list = GetPtr(index);
    memset(list->Direction, L_WAYLIST::NO_DIRECTION, sizeof(list->Direction));
    // A run count of 1 is what marks the record as taken, because the in-use test is a non-zero
    // run count; with 0 the pool would treat it as free before the search fills it.
    list->RunCount = 1;
    list->Cursor = 0;
    return static_cast<u16>(index);
}

u32 L_WAYLIST_POOL::RemoveWaylist(u16 &index) {
    if (index != NONE)
        Pool.RemoveElement(index);
    // With the caller's index reset, a repeated call finds 0xFFFF and frees nothing.
    index = NONE;
    return 1;
}

u32 L_WAYLIST_POOL::Save(void *file) {
    if (!file)
        return 0;
    // The records are converted to stored byte order for the write, and the second pass undoes
    // this, so the live pool is back in memory order even when the write fails.
    EndianConvert_Array(EndianConvert_L_WAYLIST, Pool.Records, Pool.Capacity);
    const u32 ok = Pool.WriteToFile(file);
    EndianConvert_Array(EndianConvert_L_WAYLIST, Pool.Records, Pool.Capacity);
    return ok;
}

bool L_WAYLIST_POOL::ValidList(const L_WAYLIST &list) {
    if (list.RunCount == 0)
        return true; // free: nothing of it is read
    // A cursor must name an existing run, so a list with runs always has one to walk.
    if (list.RunCount > L_WAYLIST::MAX_RUNS || list.Cursor >= list.RunCount)
        return false;
    for (u32 i = 0; i < list.RunCount; i++)
        if (list.Direction[i] > 7 && list.Direction[i] != L_WAYLIST::NO_DIRECTION)
            return false;
    return true;
}

u32 L_WAYLIST_POOL::Load(void *file) {
    return L_POOL_LoadRecords(Pool, file, L_WAYLIST_InUse, L_WAYLIST_ClearUse, EndianConvert_L_WAYLIST,
                              ValidList);
}

// Every slot is checked, but free ones pass at once.
bool L_WAYLIST_POOL::CheckIntegrity() const {
    if (!Pool.CheckIntegrity())
        return false;
    for (u32 i = 0; i < Pool.Capacity; i++)
        if (!ValidList(*GetPtr(i)))
            return false;
    return true;
}
