// The way list pool (global lpWAYLISTPOOL, 1000 records of L_WAYLIST). A walking unit holds
// the index of its list in its command data. A list is taken before a search, freed by the
// caller when the search fails, kept while the unit walks and freed when it arrives, gives
// up, searches anew, dies or is removed. Saved with the world as a pool image whose records
// hold their run count and cursor little-endian.
#pragma once
#include "world/L_POOL.h"
#include "world/L_WAYLIST.h"

// In use while the run count is not 0; freeing sets it to 0.
u32 L_WAYLIST_InUse(const void *record);
void L_WAYLIST_ClearUse(void *record);

class L_WAYLIST_POOL {
  public:
    static constexpr u32 CAPACITY = 1000;
    static constexpr u16 NONE = 0xFFFF;

    L_POOL Pool;

    L_WAYLIST_POOL() {}
    ~L_WAYLIST_POOL() { Destruct(); }
    L_WAYLIST_POOL(const L_WAYLIST_POOL &) = delete;
    L_WAYLIST_POOL &operator=(const L_WAYLIST_POOL &) = delete;

    void Clear() { Pool.Clear(); }
    // An empty pool of capacity records; 0 when it cannot be had.
    u32 Construct(u32 capacity = CAPACITY);
    void Destruct() { Pool.Destruct(); }
    // No check: the caller passes an index of the pool.
    L_WAYLIST *GetPtr(u32 index) const { return reinterpret_cast<L_WAYLIST *>(Pool.GetElementPtr(index)); }

    // Takes a free record and prepares it: every direction 255, run count 1, cursor 0 (the
    // counts keep what they held). Its index, or 0xFFFF when the pool is full.
    u16 AddWaylist();
    // Frees the record unless the index is 0xFFFF, and sets the caller's index to 0xFFFF; 1.
    u32 RemoveWaylist(u16 &index);

    // Writes the pool image; 1, or 0 without a file or when a write fails.
    u32 Save(void *file);
    // Replaces the pool by the image in the file, callbacks installed again. An image that
    // is cut short, inconsistent, or holds a list with more than 120 runs, a cursor past its
    // runs or a direction other than 0..7 and 255 is refused: 0 and the pool unchanged.
    u32 Load(void *file);

    // The pool's bookkeeping, and every list in use within its 120 runs.
    bool CheckIntegrity() const;

  private:
    static bool ValidList(const L_WAYLIST &list);
};

extern L_WAYLIST_POOL *lpWAYLISTPOOL;
