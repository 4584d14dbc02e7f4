#include "display/X_DISPLAY_SOURCE.h"

#include "world/GLOBAL_GAME_DATA_STRUCT.h"

// The in-game interface fills this when it builds a game's views and empties it when it
// frees them (G_GAME_VIEWS).
X_DISPLAY_SOURCE X_DISPLAY_WORLD = {};

u8 X_DISPLAY_SOURCE::LocalPlayer() const { return static_cast<u8>(GLOBAL_GAME_DATA.LocalPlayer & 7); }

u32 X_DISPLAY_SOURCE::Tick() const { return GLOBAL_GAME_DATA.Tick; }
