#include "world/GLOBAL_PLAYER_MISSION_STRUCT.h"

// TODO(later): the eleven steps (every entry the end mark until then).
const GLOBAL_TRAINING_STRUCT GLOBAL_TRAINING_LIST[12] = {
    {0xFF, 0, {0, 0, 0}}, {0xFF, 0, {0, 0, 0}}, {0xFF, 0, {0, 0, 0}}, {0xFF, 0, {0, 0, 0}},
    {0xFF, 0, {0, 0, 0}}, {0xFF, 0, {0, 0, 0}}, {0xFF, 0, {0, 0, 0}}, {0xFF, 0, {0, 0, 0}},
    {0xFF, 0, {0, 0, 0}}, {0xFF, 0, {0, 0, 0}}, {0xFF, 0, {0, 0, 0}}, {0xFF, 0, {0, 0, 0}},
};

u32 GLOBAL_PLAYER_MISSION_STRUCT::WorkOnGoal() { return 0; } // TODO(later)

u32 GLOBAL_PLAYER_MISSION_STRUCT::WorkOnTraining() { return 0; } // TODO(later)
