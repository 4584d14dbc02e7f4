/*
 * Files a goal into the player's first empty slot after IsValid accepts it; 0xFF means the goal
 * was refused or all ten slots are full.
 */
#include "world/GLOBAL_PLAYER_DATA_STRUCT.h"

u8 GLOBAL_PLAYER_DATA_STRUCT::AddNewMissionGoal(const GLOBAL_PLAYER_MISSION_STRUCT &goal) {
    if (!goal.IsValid())
        return GLOBAL_PLAYER_MISSION_STRUCT::EMPTY;
    for (u8 slot = 0; slot < 10; slot++)
        if (Goal[slot].Type == GLOBAL_PLAYER_MISSION_STRUCT::EMPTY) {
            Goal[slot] = goal;
            return slot;
        }
    return GLOBAL_PLAYER_MISSION_STRUCT::EMPTY;
}
