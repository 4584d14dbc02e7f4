// The house pool (global lpHOUSEPOOL): every house of every player, finished or not, one
// L_HOUSE record each, addressed by a u16 index (0xFFFF none). The pool adds and removes
// houses, runs their work every tenth logic tick, finds destinations for wares, inns and
// building sites, and carries out the house commands.
//
// The construction picture of a house under construction is a native sprite kept here,
// beside the records, by house index; the record's 32-bit slot for it stays 0.
//
// Saved: the pool image (records little-endian), then one sprite record per house in mode
// 1, in index order.
//
// One class, one source per concern:
//   L_HOUSE_POOL.cpp             the pool, the house tick, export, searches, commands, saving
//   L_HOUSE_POOL_PRODUCTION.cpp  the per-tick animation counters and farm sounds
#pragma once
#include <string>

#include "world/L_HOUSE.h"
#include "world/L_POOL.h"

class GFX_BOB;
class BOB_RESOURCE;

// The house sprite resource (data/gfx/res/houses.rx) that the construction pictures are cut
// from. The world set-up loads it once; headless runs load it too. Without it the pictures
// stay empty, which changes what is drawn and nothing else.
// Loads the file: 1, or 0 when it is missing or refused (the pictures then stay empty).
u32 L_HOUSE_POOL_LoadSprites(const char *path);
// Installs a resource (taken over and freed later; null frees the one there).
void L_HOUSE_POOL_SetSprites(BOB_RESOURCE *sprites);
const BOB_RESOURCE *L_HOUSE_POOL_GetSprites();

class L_HOUSE_POOL {
  public:
    static constexpr u32 CAPACITY = 500;
    static constexpr u16 NONE = 0xFFFF;

    L_POOL Pool;
    GFX_BOB **Pictures; // construction picture per house index (Capacity entries), null none

    L_HOUSE_POOL() : Pictures(nullptr) {}
    ~L_HOUSE_POOL() { Destruct(); }
    L_HOUSE_POOL(const L_HOUSE_POOL &) = delete;
    L_HOUSE_POOL &operator=(const L_HOUSE_POOL &) = delete;

    // --- the pool (L_HOUSE_POOL.cpp) ---
    // An empty pool of capacity records and its picture table; 0 when it cannot be had.
    u32 Construct(u32 capacity = CAPACITY);
    // Frees every construction picture, then the pool.
    void Destruct();
    // Does nothing.
    void Clear() {}
    // The record; the assertion hook runs for an index outside the pool (an index from
    // outside input is checked with CheckForValidHouse or Pool.IsValidIndex first).
    L_HOUSE *GetPtr(u32 index) const;
    // The construction picture of a house, null none.
    GFX_BOB *GetPicture(u32 index) const {
        return Pictures && index < Pool.Capacity ? Pictures[index] : nullptr;
    }
    // Installs a picture (taken over; null frees the one there).
    void SetPicture(u32 index, GFX_BOB *picture);
    // A transparent picture of the size and drawing offsets of the type's finished house,
    // null without the house sprites.
    static GFX_BOB *NewConstructionPicture(u8 type);

    // A new site at (x, y): index, or 0xFFFF when the pool is full.
    u16 AddHouse(u8 x, u8 y, u8 type, u8 player);
    // A finished house placed by a mission: index, or 0xFFFF.
    u16 AddFinishedHouse(u8 x, u8 y, u8 type, u8 player);
    void RemoveHouse(u16 &index);
    void DestroyHouse(u16 index);
    // 1 when the index is a house in use of the player.
    u32 CheckForValidHouse(u16 index, u8 player) const;

    // Every tenth tick (tick mod 10 = 0).
    void WorkOnAllHouses();
    // 1 when one ware of the house was given a destination.
    u32 TryToExportWare(u16 index);
    // The destination for a ware put out by the house, 0xFFFF none.
    u16 SearchHouseForWare(u16 index, u8 ware);
    u16 SearchForHouseInConstruction(u8 player, u8 x, u8 y);
    u16 SearchNextInnForDinner(u8 x, u8 y, u8 player);
    void CheckForLookoutTowerTarget(u16 unit);
    void FreeAllOrderFromHouse(u16 index);

    // Commands (kinds 17, 18, 22..25).
    void CreateJob(u8 player, u8 unitType);
    void ToggleSchool(u16 index, u32 value);
    void ModifyWareOrders(u16 index, u8 player, u8 slot, u32 up);
    void ModifyMoreWareOrders(u16 index, u8 player, u8 slot, u32 up);

    // The pool image (records little-endian), then the picture of every house in mode 1 in
    // index order (an empty sprite record where a house has none): 1, 0 when a write failed.
    u32 WriteToFile(void *file);
    // Replaces the houses and their pictures by those in the file. The image must have this
    // pool's capacity and sane records (type, player, mode, step, position, the indices the
    // houses hold), and a picture must follow for every house in mode 1; otherwise nothing
    // changes and 0 is returned.
    u32 Load(void *file);
    // The construction pictures after the pool image, for the houses in mode 1: 1, or 0 and
    // the pictures unchanged when one cannot be read.
    u32 ReadFromFile(void *file);
    // The pool's bookkeeping, the records' fields, each house's tile word and picture, the
    // visitor and inhabitant chains, stocks <-> storehouses, and the ware counts of every
    // house against the orders that name it.
    bool CheckIntegrity(std::string *why) const;

  private:
    // Reads the pictures for the mode-1 houses of the records in pool into pictures.
    u32 ReadPictures(void *file, const L_POOL &pool, GFX_BOB **pictures) const;
    // The same into a new table that replaces the pictures when every one was read.
    u32 ReplacePictures(void *file, const L_POOL &pool);
    void FreePictures(GFX_BOB **pictures) const;

  public:
    // --- production (L_HOUSE_POOL_PRODUCTION.cpp) ---
    // Every tick: the production actions of the houses in mode 4, the sounds of their
    // frames, and the farm sounds (drawn from the world's generator, heard or not).
    void WorkOnAllHouseAnimCounter();
};

// The sounds of a pig farm and a stable, by the draw 0..7 that picks one.
extern const u8 L_HOUSE_POOL_PIGFARM_SOUNDS[8];
extern const u8 L_HOUSE_POOL_STABLE_SOUNDS[8];

extern L_HOUSE_POOL *lpHOUSEPOOL;
