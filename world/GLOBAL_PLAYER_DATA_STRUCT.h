// A player record of the game object (993 bytes; byte order by
// EndianConvert_GLOBAL_PLAYER_DATA_STRUCT). The computer-player link is a 32-bit slot that
// is always 0 in the record and on disk; the live C_CENTRAL is a member of the live game
// object (GLOBAL_GAME_DATA_STRUCT::GetCentral).
#pragma once
#include "framework/QorStored.h"
#include "world/GLOBAL_PLAYER_MISSION_STRUCT.h"
#include "world/L_ECONOMY.h"

QOR_STORED_BEGIN
struct GLOBAL_PLAYER_DATA_STRUCT {
    u32 Active;       // the player takes part
    u32 Computer;     // a computer player runs this player
    u32 TurnReceived; // network host: turn package received this turn
    QorPtr32 Central; // written 0, ignored on reading
    u8 StartX;        // the town's tile: a computer player's start, a human's storehouse of the mission
    u8 StartY;
    u32 Relation[8];   // 1 allied (own entry 1), 0 hostile
    L_ECONOMY Economy; // ware distribution: house type x ware
    GLOBAL_PLAYER_MISSION_STRUCT Goal[10];

    // A copy of the goal into the first empty slot (type 0xFF): the slot 0..9, or 0xFF when
    // all ten are taken or the goal names what does not exist (IsValid).
    u8 AddNewMissionGoal(const GLOBAL_PLAYER_MISSION_STRUCT &goal);
};
QOR_STORED_END
QOR_STORED_SIZE(GLOBAL_PLAYER_DATA_STRUCT, 993);
QOR_STORED_OFFSET(GLOBAL_PLAYER_DATA_STRUCT, Central, 12);
QOR_STORED_OFFSET(GLOBAL_PLAYER_DATA_STRUCT, Relation, 18);
QOR_STORED_OFFSET(GLOBAL_PLAYER_DATA_STRUCT, Economy, 50);
QOR_STORED_OFFSET(GLOBAL_PLAYER_DATA_STRUCT, Goal, 833);
