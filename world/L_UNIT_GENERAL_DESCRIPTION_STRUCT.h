// The general part of "data/defines/unit.dat" (15120 bytes): 27 actions x 8 directions of
// serfs carrying wares. Byte order by EndianConvert_L_UNIT_GENERAL_DESCRIPTION_STRUCT.
#pragma once
#include "framework/QorStored.h"
#include "world/X_ANIMATION.h"

QOR_STORED_BEGIN
struct L_UNIT_GENERAL_DESCRIPTION_STRUCT {
    X_ANIMATION Animation[27][8];
};
QOR_STORED_END
QOR_STORED_SIZE(L_UNIT_GENERAL_DESCRIPTION_STRUCT, 15120);
