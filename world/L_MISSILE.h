// A missile in flight (missile pool element, 34 bytes; stored so in save games, byte
// order by EndianConvert_L_MISSILE). Kind 0xFF marks a free record.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct L_MISSILE {
    u8 Player;
    u8 Kind; // shooter's unit type, 13 for a house; 0xFF marks the record free
    s32 X;   // current pixel position, lift included
    s32 Y;
    s32 StartX;
    s32 StartY;
    s32 DeltaX; // target minus start, pixels
    s32 DeltaY;
    u8 TargetX; // target tile
    u8 TargetY;
    u8 Phase;     // 0..4
    u8 Direction; // 0..7
    u16 Step;     // steps flown
    u16 Steps;    // steps of the whole flight

    // Advances the missile by one step (L_MISSILE.cpp).
    void WorkOnMissile();
};
QOR_STORED_END
QOR_STORED_SIZE(L_MISSILE, 34);
QOR_STORED_OFFSET(L_MISSILE, TargetX, 26);
QOR_STORED_OFFSET(L_MISSILE, Step, 30);

// The missile pool's slot callbacks: in use while the kind is not 0xFF.
u32 L_MISSILE_InUse(const void *record);
void L_MISSILE_ClearUse(void *record);
