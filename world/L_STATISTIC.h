// The statistics (global lpSTATISTIC): per player the finished houses and construction
// sites of every house type, the units of every unit type, and which house and unit types
// the player has released. The house and unit pools keep the counts; goals, the side panel
// and the computer players read them.
//
// Saved: u8 player count, then the records (L_STATISTIC_STRUCT, little-endian).
#pragma once
#include <string>

#include "world/L_STATISTIC_STRUCT.h"

// The house type whose first finished house releases each house type (255 none).
extern const u8 L_HOUSE_HOUSE_NECESSITY[29];
// Per unit type up to three house types of which one finished house releases it.
extern const u8 L_UNIT_HOUSE_NECESSITY[35][3];

class L_STATISTIC {
  public:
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
    u32 WriteToFile(void *file);
    u32 Load(void *file);
    // The counts against the pools (finished houses, sites and units per type).
    bool CheckIntegrity(std::string *why) const;
};

extern L_STATISTIC *lpSTATISTIC;
