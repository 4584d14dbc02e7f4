// Save games of the game object.
#include "world/GLOBAL_GAME_DATA_STRUCT.h"

u32 GLOBAL_GAME_DATA_STRUCT::SaveGame(u16) { return 0; } // TODO(later)

u32 GLOBAL_GAME_DATA_STRUCT::LoadGame(u16) { return 0; } // TODO(later)
