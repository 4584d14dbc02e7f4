// Goals, victory and alarms of the game object.
#include "world/GLOBAL_GAME_DATA_STRUCT.h"

u32 GLOBAL_GAME_DATA_STRUCT::WorkOnAllGoals() { return 1; } // TODO(later)

u32 GLOBAL_GAME_DATA_STRUCT::SendGoalMessage(u8, u16, u8, u8, u8) { return 0; } // TODO(later)

void GLOBAL_GAME_DATA_STRUCT::AddIrration(u8, u16, u8, u8, u8) {} // TODO(later)
