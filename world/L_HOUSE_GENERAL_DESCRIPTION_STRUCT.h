// The general part of "data/defines/houses.dat" (2100 bytes): the animals of the pig-farm
// pens (animations 0..14) and of the stable pens (15..29). Byte order by
// EndianConvert_L_HOUSE_GENERAL_DESCRIPTION_STRUCT.
#pragma once
#include "framework/QorStored.h"
#include "world/X_ANIMATION.h"

QOR_STORED_BEGIN
struct L_HOUSE_GENERAL_DESCRIPTION_STRUCT {
    X_ANIMATION Animation[30];
};
QOR_STORED_END
QOR_STORED_SIZE(L_HOUSE_GENERAL_DESCRIPTION_STRUCT, 2100);
