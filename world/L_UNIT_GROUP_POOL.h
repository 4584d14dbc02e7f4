// The unit group pool (global lpUNITGROUPPOOL): the soldier groups, counted per player;
// once per logic tick exactly one group of each active player takes its turn, in rotation.
//
// Saved: 8 u16 group counts, 8 u16 cursors, then the pool image (records little-endian).
#pragma once
#include <string>

#include "world/L_POOL.h"
#include "world/L_UNIT_GROUP.h"

class L_UNIT_GROUP_POOL {
  public:
    static constexpr u32 CAPACITY = 100;
    static constexpr u16 NONE = 0xFFFF;

    L_POOL Pool;
    u16 GroupCount[8]; // groups in use per player
    u16 Cursor[8];     // per player the group that had the last turn

    L_UNIT_GROUP_POOL() : GroupCount(), Cursor() {}
    ~L_UNIT_GROUP_POOL() { Destruct(); }
    L_UNIT_GROUP_POOL(const L_UNIT_GROUP_POOL &) = delete;
    L_UNIT_GROUP_POOL &operator=(const L_UNIT_GROUP_POOL &) = delete;

    // Counts and cursors 0.
    void Clear();
    // Clear, then an empty pool.
    u32 Construct(u32 capacity = CAPACITY);
    void Destruct();
    // No check: the caller passes an index of the pool.
    L_UNIT_GROUP *GetPtr(u32 index) const {
        return reinterpret_cast<L_UNIT_GROUP *>(Pool.GetElementPtr(index));
    }

    // A new group for the soldier: index, or 0xFFFF when the pool is full.
    u16 AddNewGroup(u16 unit);
    // Frees the record (members untouched); index := 0xFFFF.
    void RemoveGroup(u16 &index);
    // 1 when the index is a group in use of the player.
    u32 CheckForValidGroup(u16 index, u8 player) const;
    // One group of each active player takes its turn.
    void WorkOnGroups();
    u32 Save(void *file);
    u32 Load(void *file);
    // The pool's bookkeeping; counts per player, members <-> units' group words.
    bool CheckIntegrity(std::string *why) const;
};

extern L_UNIT_GROUP_POOL *lpUNITGROUPPOOL;
