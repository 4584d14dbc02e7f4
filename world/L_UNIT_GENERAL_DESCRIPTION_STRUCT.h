// The general part of "data/defines/unit.dat" (15120 bytes): 27 wares x 8 directions of the
// animation of a ware that a serf carries, drawn over the serf. Byte order by
// EndianConvert_L_UNIT_GENERAL_DESCRIPTION_STRUCT.
#pragma once
#include "framework/QorStored.h"
#include "world/X_ANIMATION.h"

QOR_STORED_BEGIN
struct L_UNIT_GENERAL_DESCRIPTION_STRUCT {
    X_ANIMATION Animation[27][8]; // ware w, direction d
};
QOR_STORED_END
QOR_STORED_SIZE(L_UNIT_GENERAL_DESCRIPTION_STRUCT, 15120);

// The sideways bow of a unit stepping aside: entry i = trunc(9 x sin(i x 0.0490873852109375)),
// 0 to 9 pixels over half a sine period: a constant table, read by the display only.
extern const u16 L_UNIT_GENERAL_MOVEMENT_SINUS_TABLE[64];
// The world set-up's step that builds the table; the table is constant, so nothing is left
// to do.
void L_UNIT_GENERAL_CREATE_SINUS_TABLE();
