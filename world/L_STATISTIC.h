// The statistics (global lpSTATISTIC): per player the finished houses and construction
// sites of every house type, the units of every unit type, and which house and unit types
// the player has released. The house and unit pools keep the counts; goals, the side panel
// and the computer players read them.
//
// Saved: u8 player count, then the records (L_STATISTIC_STRUCT, little-endian).
//
// A player index at or above the player count, a house type above 28, a unit type above 34
// and a count that would go below 0 call the assertion hook and change nothing.
#pragma once
#include <string>

#include "world/L_STATISTIC_STRUCT.h"

// The house type whose first finished house releases each house type (255 none).
extern const u8 L_HOUSE_HOUSE_NECESSITY[29];
// Per unit type up to three house types of which one finished house releases it.
extern const u8 L_UNIT_HOUSE_NECESSITY[35][3];

class L_STATISTIC {
  public:
    static constexpr u8 MAX_PLAYERS = 8;

    u8 PlayerCount;
    L_STATISTIC_STRUCT *Records; // PlayerCount records, from the framework's allocator

    L_STATISTIC() : PlayerCount(0), Records(nullptr) {}
    ~L_STATISTIC() { Destruct(); }
    L_STATISTIC(const L_STATISTIC &) = delete;
    L_STATISTIC &operator=(const L_STATISTIC &) = delete;

    // players zero-filled records, then ClearStatistic; 0 when the memory is not there.
    u32 Construct(u8 players);
    void Destruct();
    // No check: the caller passes a player below the count.
    L_STATISTIC_STRUCT *GetPtr(u8 player) const { return Records + player; }

    // Every count 0; every house type released and not blocked; no unit type released.
    void ClearStatistic();
    void AddHouse(u8 player, u8 type);
    void RemoveHouse(u8 player, u8 type);
    void AddConstruction(u8 player, u8 type);
    void RemoveConstruction(u8 player, u8 type);
    void AddUnit(u8 player, u8 type);
    void RemoveUnit(u8 player, u8 type);
    void UpdateHouseFlags(u8 player, u8 type);
    void UpdateUnitFlags(u8 player);
    // 1 written; 0 without a file or when a write fails.
    u32 WriteToFile(void *file);
    // Replaces the statistics by the block in the file: 0, and nothing changed, when the
    // player count is 0 or above 8 or the records are cut short.
    u32 Load(void *file);
    // Each count of all is the sum of its types, and every flag byte is 0 or 1. (The counts
    // are kept by the pools' operations and never recounted, so missions and tests that
    // fill pools directly are not held against them.)
    bool CheckIntegrity(std::string *why) const;

  private:
    // player below the count and type below types; otherwise the assertion hook and false.
    bool Valid(u8 player, u32 type, u32 types) const;
    // One kind of count (0 houses, 1 sites, 2 units) of a type and its count of all by +1 or
    // -1; false when nothing changed.
    bool Tally(u8 player, u8 type, u32 kind, s32 change);
};

extern L_STATISTIC *lpSTATISTIC;
