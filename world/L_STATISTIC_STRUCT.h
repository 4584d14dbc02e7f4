// One player's statistics (285 bytes; stored in save games, byte order by
// EndianConvert_L_STATISTIC_STRUCT). Goals name the counts by u16 word index 0..95.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct L_STATISTIC_STRUCT {
    u16 Houses[29];        // words 0..28: finished houses per house type
    u16 Constructions[29]; // words 29..57: construction sites per house type
    u16 HousesAll;         // word 58
    u16 ConstructionsAll;  // word 59
    u16 Units[35];         // words 60..94: units per unit type
    u16 UnitsAll;          // word 95
    u8 HouseReleased[29];  // 1: the player may build the type
    u8 UnitReleased[35];
    u8 HouseBlocked[29]; // 1: not released by its prerequisite
};
QOR_STORED_END
QOR_STORED_SIZE(L_STATISTIC_STRUCT, 285);
QOR_STORED_OFFSET(L_STATISTIC_STRUCT, Units, 120);
QOR_STORED_OFFSET(L_STATISTIC_STRUCT, HouseReleased, 192);
QOR_STORED_OFFSET(L_STATISTIC_STRUCT, HouseBlocked, 256);
