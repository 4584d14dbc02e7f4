// The definition of one unit type (7898 bytes, the 35 types follow the general part in
// "data/defines/unit.dat"; byte order by EndianConvert_L_UNIT_DESCRIPTION_STRUCT).
#pragma once
#include "framework/QorStored.h"
#include "world/X_ANIMATION.h"
#include "world/X_SOUND_SET.h"

QOR_STORED_BEGIN
struct L_UNIT_DESCRIPTION_STRUCT {
    u16 MaxHitPoints;
    u16 Attack;
    u16 AttackBonus; // against soldier class 3
    u16 Unused6;     // carried, not read
    u16 Defence;
    u16 Speed;        // step units per tick
    u16 BerserkBonus; // speed bonus while berserk
    u16 Sight;        // tiles revealed around the unit
    u8 AnimalKind;
    u8 HitFrame;                  // frame of the fighting action on which a blow or shot lands
    u32 Unused18;                 // carried, not read
    X_ANIMATION Animation[14][8]; // action a, direction d
    X_SOUND_SET Sounds;
};
QOR_STORED_END
QOR_STORED_SIZE(L_UNIT_DESCRIPTION_STRUCT, 7898);
QOR_STORED_OFFSET(L_UNIT_DESCRIPTION_STRUCT, AnimalKind, 16);
QOR_STORED_OFFSET(L_UNIT_DESCRIPTION_STRUCT, Unused18, 18);
QOR_STORED_OFFSET(L_UNIT_DESCRIPTION_STRUCT, Animation, 22);
QOR_STORED_OFFSET(L_UNIT_DESCRIPTION_STRUCT, Sounds, 7862);
