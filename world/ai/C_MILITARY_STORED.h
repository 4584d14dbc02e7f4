// The computer player's army as stored (1386 bytes; byte order by
// EndianConvert_C_MILITARY). The owner link is a 32-bit slot, always 0 in the record and
// on disk; the live army (C_MILITARY) derives from this record and keeps its C_CENTRAL
// beside it.
#pragma once
#include "base/SYS_RECT.h"
#include "framework/QorStored.h"
#include "world/ai/C_MILITARY_ATTACK_STRUCT.h"
#include "world/ai/C_MILITARY_DEFENSE_POSITION_STRUCT.h"
#include "world/ai/C_MILITARY_IRRATION_STRUCT.h"
#include "world/ai/C_MILITARY_TROUP_STRUCT.h"

QOR_STORED_BEGIN
struct C_MILITARY_STORED {
    u8 Player;
    u16 WeaponsWanted[11]; // military wares 16..26
    u16 WeaponsOrdered[11];
    SYS_RECT Influence; // the start position and every finished house
    u16 PhaseCounter;
    u16 Recruits;   // in the barracks at the last count
    QorPtr32 Owner; // written 0, ignored on reading
    C_MILITARY_TROUP_STRUCT Troup[30];
    C_MILITARY_IRRATION_STRUCT Irration[10];
    C_MILITARY_DEFENSE_POSITION_STRUCT Defense[20];
    u32 DefenseFromMission; // 1 given by the mission, 0 computed
    u8 DefenseCount;        // mission defence positions
    C_MILITARY_ATTACK_STRUCT Attack[10];
    u8 AttackMainPos[15][2];    // stored, not read
    u8 AttackSubPos[15][10][2]; // stored, not read
    u16 TrainingRotation;       // 0..3
};
QOR_STORED_END
QOR_STORED_SIZE(C_MILITARY_STORED, 1386);
QOR_STORED_OFFSET(C_MILITARY_STORED, Influence, 45);
QOR_STORED_OFFSET(C_MILITARY_STORED, Owner, 65);
QOR_STORED_OFFSET(C_MILITARY_STORED, Troup, 69);
QOR_STORED_OFFSET(C_MILITARY_STORED, Irration, 579);
QOR_STORED_OFFSET(C_MILITARY_STORED, Defense, 669);
QOR_STORED_OFFSET(C_MILITARY_STORED, DefenseFromMission, 869);
QOR_STORED_OFFSET(C_MILITARY_STORED, Attack, 874);
QOR_STORED_OFFSET(C_MILITARY_STORED, AttackMainPos, 1054);
QOR_STORED_OFFSET(C_MILITARY_STORED, TrainingRotation, 1384);
