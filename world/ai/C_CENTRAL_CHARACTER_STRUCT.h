// A computer player's character: the parameters a mission can set (37 bytes; stored in
// the computer player's save block, byte order by EndianConvert_C_CENTRAL_CHARACTER_STRUCT).
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct C_CENTRAL_CHARACTER_STRUCT {
    u16 BuildReload; // AI steps between build steps
    u16 PersonnelReload;
    u16 MilitaryReload;
    u16 MaxConstructions; // constructions under way at once
    u16 Unused8;          // carried, not read
    u16 InnDivisor;
    u16 TowerDivisor;
    u16 StorehouseDivisor;
    u16 Constructors; // constructors wanted
    u16 WorkerFactor;
    u16 Recruits;         // recruits wanted
    u32 RecruitStartTick; // no recruit is trained before this tick
    u8 TownDefense;       // percent
    u8 TroupSize[4];      // per group type
    u8 TroupUnitsPerRow[4];
    u16 AttackFactor;
};
QOR_STORED_END
QOR_STORED_SIZE(C_CENTRAL_CHARACTER_STRUCT, 37);
QOR_STORED_OFFSET(C_CENTRAL_CHARACTER_STRUCT, RecruitStartTick, 22);
QOR_STORED_OFFSET(C_CENTRAL_CHARACTER_STRUCT, AttackFactor, 35);
