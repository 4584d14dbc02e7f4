// An attack plan of the computer player's army (18 bytes; byte order by
// EndianConvert_C_MILITARY_ATTACK_STRUCT).
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct C_MILITARY_ATTACK_STRUCT {
    u8 Type; // 255 free; 1 once at the start tick; others repeat
    u32 StartTick;
    u8 X; // target position
    u8 Y;
    u8 TroopsWanted[4]; // per soldier class
    u32 TotalAmount;    // units needed
    u8 Target;          // 0 groups, 1 houses, 2 both, other: the target position
    u16 Range;
};
QOR_STORED_END
QOR_STORED_SIZE(C_MILITARY_ATTACK_STRUCT, 18);
QOR_STORED_OFFSET(C_MILITARY_ATTACK_STRUCT, TotalAmount, 11);
QOR_STORED_OFFSET(C_MILITARY_ATTACK_STRUCT, Range, 16);
