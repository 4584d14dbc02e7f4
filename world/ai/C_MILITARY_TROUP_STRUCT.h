// A troop of the computer player's army (17 bytes; byte order by
// EndianConvert_C_MILITARY_TROUP_STRUCT).
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct C_MILITARY_TROUP_STRUCT {
    u16 Group; // unit-group index, 0xFFFF free
    u8 X;      // the leader's place when the troop was made
    u8 Y;
    u8 State;      // 0 idle, 1 defending, 2 attacking, 3 answering a threat
    u16 Radius;    // threats farther away are not answered
    u32 Available; // available for attacks
    u16 UnitsSent;
    u16 Threat; // threat index 0..9, valid in state 3
    u8 Seen;    // seen in the last troop update
    u8 Unused16;
};
QOR_STORED_END
QOR_STORED_SIZE(C_MILITARY_TROUP_STRUCT, 17);
QOR_STORED_OFFSET(C_MILITARY_TROUP_STRUCT, State, 4);
QOR_STORED_OFFSET(C_MILITARY_TROUP_STRUCT, Threat, 13);
