// A threat the computer player's army knows of (9 bytes; byte order by
// EndianConvert_C_MILITARY_IRRATION_STRUCT).
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct C_MILITARY_IRRATION_STRUCT {
    u16 Group; // enemy group, 0xFFFF free
    u16 Units; // its members when first reported
    u8 X;      // last known position
    u8 Y;
    u16 UnitsSent; // saturating
    u8 Importance; // +1 per report, saturating at 255
};
QOR_STORED_END
QOR_STORED_SIZE(C_MILITARY_IRRATION_STRUCT, 9);
