// The marking pool (global lpMARKINGPOOL): the players' orders to build a street, a house
// site, a field or a vineyard on a tile. Each marking is mirrored into the tiles' marking
// nibbles, which the display, the searches and the computer players read: a house site on
// every body cell of its footprint, any other kind on its own tile. Stored kinds are 1..6,
// so a kind always fits its four-bit nibble.
//
// Saved: eight u32 marking counts, eight u32 house-site counts (little-endian), then the
// pool image (single bytes).
#pragma once
#include <string>

#include "world/L_MARKING.h"
#include "world/L_POOL.h"

class L_MARKING_POOL {
  public:
    static constexpr u32 CAPACITY = 800;
    static constexpr u16 NONE = 0xFFFF;

    L_POOL Pool;
    u32 Markings[8];   // markings per player
    u32 HouseSites[8]; // house-site markings per player

    L_MARKING_POOL() : Markings(), HouseSites() {}
    ~L_MARKING_POOL() { Destruct(); }
    L_MARKING_POOL(const L_MARKING_POOL &) = delete;
    L_MARKING_POOL &operator=(const L_MARKING_POOL &) = delete;

    // Both counter arrays 0 and an empty pool.
    u32 Construct(u32 capacity = CAPACITY);
    void Destruct();
    // No check: the caller passes an index of the pool.
    L_MARKING *GetPtr(u32 index) const { return reinterpret_cast<L_MARKING *>(Pool.GetElementPtr(index)); }

    // 1 when the player may put a marking of the kind at (x, y); kind 0 asks for the
    // demolish tool, kinds above 6 are always allowed here (AddMarking refuses them). For a
    // house site, cells (when given) receives the 10 x 10 verdict of the site's footprint
    // (L_MAPCHECK_CanBuildHouseMarking's codes), so that the site's preview shows the very
    // check its placement passes or fails.
    u32 CanMark(u8 player, u8 kind, u8 x, u8 y, u8 houseType = 0, u8 *cells = nullptr);
    // Index of the new marking, or 0xFFFF when the kind is not 1..6, CanMark refuses or the
    // pool is full.
    u16 AddMarking(u8 player, u8 x, u8 y, u8 kind, u8 houseType);
    // Marks (on 1) or unmarks (on 0) the body cells of a house site whose entrance is (x, y);
    // 1 (0 for a house type that does not exist).
    u32 SetHouseMarkings(u8 x, u8 y, u8 houseType, u8 player, u32 on);
    // Removes one marking; index := 0xFFFF.
    void RemoveMarking(u16 &index);
    // The player's removal command on a tile.
    void RemoveMarking(u8 player, u8 x, u8 y);
    // Releases the constructor walking to a marking that is being removed.
    void InformConstructor(u8 player, u16 index);
    // The player's nearest marking no constructor has taken, 0xFFFF none.
    u16 SearchNextMarking(u8 player, u8 x, u8 y);
    // Nothing: the record holds bytes only.
    void EndianFix() {}
    // 1 written; 0 without a file or when a write fails.
    u32 Save(void *file);
    // Replaces counts and pool by the ones in the file: 0, and nothing changed, when the
    // image is cut short or inconsistent, or holds a marking of a player above 7, a kind
    // outside 1..6, a house site of no house type, or a tile off the current map.
    u32 Load(void *file);
    // The pool's bookkeeping, every marking's fields, the per-player counts against the
    // records, and the tiles' nibbles against the markings (both ways).
    bool CheckIntegrity(std::string *why) const;

  private:
    static bool ValidRecord(const L_MARKING &m);
};

// The marking pool's slot callbacks: in use while the player byte is not 0xFF.
u32 L_MARKING_InUse(const void *record);
void L_MARKING_ClearUse(void *record);

extern L_MARKING_POOL *lpMARKINGPOOL;
