// A computer player's own fields as stored: the last 49 bytes of its save block (offsets
// 1495..1543, after the builder, economy, personnel and army records); byte order by
// EndianConvert_C_CENTRAL. The live C_CENTRAL derives from it and keeps its build-allowed
// flag and its four parts beside it.
#pragma once
#include "framework/QorStored.h"
#include "world/ai/C_CENTRAL_CHARACTER_STRUCT.h"

QOR_STORED_BEGIN
struct C_CENTRAL_STORED {
    u8 Player; // 0..7
    C_CENTRAL_CHARACTER_STRUCT Character;
    u8 FirstSequence;       // next entry of the first house sequence, 0..16
    u32 BusyCounter;        // build steps spent waiting for the construction under way, 0..149
    u16 BuildCountdown;     // AI steps until the next build step
    u16 PersonnelCountdown; // ... personnel step
    u16 MilitaryCountdown;  // ... military step
};
QOR_STORED_END
QOR_STORED_SIZE(C_CENTRAL_STORED, 49);
QOR_STORED_OFFSET(C_CENTRAL_STORED, Character, 1);
QOR_STORED_OFFSET(C_CENTRAL_STORED, FirstSequence, 38);
QOR_STORED_OFFSET(C_CENTRAL_STORED, BusyCounter, 39);
QOR_STORED_OFFSET(C_CENTRAL_STORED, BuildCountdown, 43);
QOR_STORED_OFFSET(C_CENTRAL_STORED, MilitaryCountdown, 47);
