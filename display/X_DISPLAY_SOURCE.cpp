#include "display/X_DISPLAY_SOURCE.h"

#include "world/GLOBAL_GAME_DATA_STRUCT.h"

// TODO(later): the in-game interface fills this when it builds a game and clears it when it
// tears the game down: lpGUIBOBRESOURCE, the side panel's chosen group and the game
// handler's marking mode.
X_DISPLAY_SOURCE X_DISPLAY_WORLD = {};

u8 X_DISPLAY_SOURCE::LocalPlayer() const { return static_cast<u8>(GLOBAL_GAME_DATA.LocalPlayer & 7); }

u32 X_DISPLAY_SOURCE::Tick() const { return GLOBAL_GAME_DATA.Tick; }
