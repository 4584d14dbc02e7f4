// A marking (marking pool element, 6 single bytes; stored so in save games, nothing to
// convert). Player 0xFF marks a free record.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct L_MARKING {
    u8 Player; // 0..7; 0xFF marks the record free
    u8 X;
    u8 Y;
    u8 Kind;      // eL_MAPPOS_MARKING_TYPE
    u8 Flags;     // bit 0: a constructor is on its way
    u8 HouseType; // for kinds 1 and 2
};
QOR_STORED_END
QOR_STORED_SIZE(L_MARKING, 6);
