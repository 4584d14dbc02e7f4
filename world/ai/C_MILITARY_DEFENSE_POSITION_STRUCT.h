// A town defence position of the computer player's army (10 bytes; byte order by
// EndianConvert_C_MILITARY_DEFENSE_POSITION_STRUCT).
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct C_MILITARY_DEFENSE_POSITION_STRUCT {
    u8 X;
    u8 Y;
    u8 Direction; // the group faces 0..7
    u8 GroupType; // soldier class 0..3, 4 any
    u16 Radius;
    u32 Available; // available for attacks
};
QOR_STORED_END
QOR_STORED_SIZE(C_MILITARY_DEFENSE_POSITION_STRUCT, 10);
