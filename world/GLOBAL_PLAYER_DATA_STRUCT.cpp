#include "world/GLOBAL_PLAYER_DATA_STRUCT.h"

u8 GLOBAL_PLAYER_DATA_STRUCT::AddNewMissionGoal(const GLOBAL_PLAYER_MISSION_STRUCT &) {
    return 0xFF;
} // TODO(later)
