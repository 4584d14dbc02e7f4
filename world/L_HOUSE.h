// The house record (house pool element, 60 bytes; stored so in the house pool image of
// save games, byte order by EndianConvert_L_HOUSE). Type 0xFF marks a free record.
//
// Mode data (bytes 10..40):
//   modes 0, 1 (site, construction): u16 10 progress; u16 12 delay countdown; u32 14 the
//     construction picture's 32-bit slot, always 0 here and on disk (the picture itself is
//     kept by the house pool beside the record); u8 18 step; u8[2] 19 delivered;
//     u8[2] 21 ordered; u8[2] 23 stage
//   modes 2..5 (working): u8[4] 10 input stock; u8[4] 14 input ordered; u8[4] 18 output
//     stock; u8[4] 22 output promised; u16 26 animation counter; u8 28 action; u16 29 timer;
//     u16 31 reserved; u16 33 first visitor; u16 35 first inhabitant; u8 37 worker at home;
//     u8 38 deliveries accepted; u8 39 repair; u8 40 worker present
// Type data (bytes 41..59) by house type:
//   2, 10, 19, 20: u8[4] 41 orders per output; u8 45 last slot
//   8, 9, 14, 28: u8 41, 42 job target; u16 43 job countdown
//   11: u16 41 stock record;  12, 16: u8[5] 41 pens;  13: u8 41 training, u8 42 type,
//   u8[5] 43 queue;  17: u16 41 target unit;  21: u8[11] 41 military wares, u16 52 recruits;
//   27: u16[6] 41 guests, u8[6] 53 meals, u8 59 guest count
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct L_HOUSE {
    u8 Type;   // house type 0..28; 0xFF marks the record free
    u8 Player; // 0..7
    u8 X;      // house position: centre of the 10 x 10 footprint square
    u8 Y;
    u16 HitPoints;
    u8 DamageStage; // 0..7
    u8 Mode;        // 0..5
    u16 Index;      // the record's own pool index
    u8 ModeData[31];
    u8 TypeData[19];
};
QOR_STORED_END
QOR_STORED_SIZE(L_HOUSE, 60);
QOR_STORED_OFFSET(L_HOUSE, HitPoints, 4);
QOR_STORED_OFFSET(L_HOUSE, Mode, 7);
QOR_STORED_OFFSET(L_HOUSE, Index, 8);
QOR_STORED_OFFSET(L_HOUSE, ModeData, 10);
QOR_STORED_OFFSET(L_HOUSE, TypeData, 41);
