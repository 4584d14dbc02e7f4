// A mission goal (16 bytes, ten per player record; stored in save games inside the game
// object, byte order by EndianConvert_GLOBAL_PLAYER_MISSION_STRUCT).
#pragma once
#include "framework/QorStored.h"

// Goal types (Type).
enum eGLOBAL_GOAL_TYPE : u8 {
    GLOBAL_GOAL_STATISTIC = 0,
    GLOBAL_GOAL_TUTORIAL = 1,
    GLOBAL_GOAL_TIME = 2,
    GLOBAL_GOAL_TOWN = 3,
    GLOBAL_GOAL_ARMY = 4,
};

QOR_STORED_BEGIN
struct GLOBAL_PLAYER_MISSION_STRUCT {
    static constexpr u8 EMPTY = 0xFF;   // Type of an empty slot
    static constexpr u8 NO_WAIT = 0xFF; // a tutorial goal waits for no goal
    static constexpr u32 STATISTIC_WORDS = 96;

    u8 Type;      // 0 statistic, 1 tutorial, 2 time, 3 town, 4 army; 0xFF empty
    u32 MustDo;   // while open, the player has not won
    u32 IsDefeat; // fulfilling it loses the game
    u8 Player;    // whose texts are shown
    u16 TextId;   // 0 = no text
    // By type: 0 u8 statistic word index 0..95, u8 amount; 1 u8 step in the tutorial list,
    // u8 slot of the goal waited for (0xFF none); 2 u32 tick; 3, 4 u8 player.
    u8 Param[4];

    // Every byte 0, the slot empty.
    void Clear();
    // A goal whose type, player and parameters name what exists (goals come from scripts and
    // saves): type 0..4, player below 8, statistic word below 96, tutorial step inside the
    // list and wait slot below 10 or none, town and army player below 8.
    bool IsValid() const;
    // The tick of a time goal.
    u32 GoalTick() const;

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
