// A mission goal (16 bytes, ten per player record; stored in save games inside the game
// object, byte order by EndianConvert_GLOBAL_PLAYER_MISSION_STRUCT).
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct GLOBAL_PLAYER_MISSION_STRUCT {
    u8 Type;      // 0 statistic, 1 tutorial, 2 time, 3 town, 4 army; 0xFF empty
    u32 MustDo;   // while open, the player has not won
    u32 IsDefeat; // fulfilling it loses the game
    u8 Player;    // whose texts are shown
    u16 TextId;   // 0 = no text
    // By type: 0 u8 word index, u8 amount; 1 u8 step, u8 goal waited for; 2 u32 tick;
    // 3, 4 u8 player.
    u8 Param[4];

    // The goal checked: 1 when it was fulfilled now (its type is then 0xFF), else 0.
    u32 WorkOnGoal();
    // A tutorial goal's step through GLOBAL_TRAINING_LIST; always 0.
    u32 WorkOnTraining();
};
QOR_STORED_END
QOR_STORED_SIZE(GLOBAL_PLAYER_MISSION_STRUCT, 16);
QOR_STORED_OFFSET(GLOBAL_PLAYER_MISSION_STRUCT, TextId, 10);
QOR_STORED_OFFSET(GLOBAL_PLAYER_MISSION_STRUCT, Param, 12);

// One step of the tutorial list.
QOR_STORED_BEGIN
struct GLOBAL_TRAINING_STRUCT {
    u8 Type; // goal type of the step; 0xFF ends the list
    u16 TextId;
    u32 Param[3]; // statistic word index, amount, (not read)
};
QOR_STORED_END

// The tutorial: eleven statistic steps and the end mark.
extern const GLOBAL_TRAINING_STRUCT GLOBAL_TRAINING_LIST[12];
