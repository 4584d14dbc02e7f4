// A computer player's character: the parameters a mission can set (37 bytes; stored in
// the computer player's save block, byte order by EndianConvert_C_CENTRAL_CHARACTER_STRUCT).
// Defaults in C_CENTRAL_DEFAULT_CHARACTER; the mission keywords write it through the
// setters of C_CENTRAL.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct C_CENTRAL_CHARACTER_STRUCT {
    u16 BuildReload; // AI steps between build steps
    u16 PersonnelReload;
    u16 MilitaryReload;
    u16 MaxConstructions; // constructions under way at once
    // Never read by the computer player; in its save block this word records the
    // build-allowed flag: 0 when the mission forbade building, otherwise as it was
    // (default 2).
    u16 BuildWord;
    u16 InnDivisor;        // an inn is built while inns < (other finished houses) / this; 0 never
    u16 TowerDivisor;      // likewise for lookout towers
    u16 StorehouseDivisor; // likewise for storehouses
    u16 Constructors;      // constructors wanted
    u16 WorkerFactor;      // serfs are trained while serfs < finished houses x 10 / this; 0 none
    u16 Recruits;          // recruits wanted
    u32 RecruitStartTick;  // no recruit is trained before this tick
    u8 TownDefense;        // percent
    u8 TroupSize[4];       // per group type
    u8 TroupUnitsPerRow[4];
    u16 AttackFactor;
};
QOR_STORED_END
QOR_STORED_SIZE(C_CENTRAL_CHARACTER_STRUCT, 37);
QOR_STORED_OFFSET(C_CENTRAL_CHARACTER_STRUCT, BuildWord, 8);
QOR_STORED_OFFSET(C_CENTRAL_CHARACTER_STRUCT, Constructors, 16);
QOR_STORED_OFFSET(C_CENTRAL_CHARACTER_STRUCT, RecruitStartTick, 22);
QOR_STORED_OFFSET(C_CENTRAL_CHARACTER_STRUCT, TownDefense, 26);
QOR_STORED_OFFSET(C_CENTRAL_CHARACTER_STRUCT, AttackFactor, 35);
