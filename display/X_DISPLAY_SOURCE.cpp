#include "display/X_DISPLAY_SOURCE.h"

#include "world/GLOBAL_GAME_DATA_STRUCT.h"

// TODO(later): the game object fills this when it builds a game (InitAllData, LoadGame)
// and clears it in RemoveAllData: the game object, &lpHOUSEPOOL's records,
// &lpMISSILEPOOL's records, lpGUIBOBRESOURCE, the house pool's construction pictures, the
// side panel's chosen group, the game handler's marking mode, L_MARKING_POOL::CanMark and
// L_MAPCHECK_CanBuildHouseMarking.
X_DISPLAY_SOURCE X_DISPLAY_WORLD = {};

u8 X_DISPLAY_SOURCE::LocalPlayer() const { return Game ? static_cast<u8>(Game->LocalPlayer & 7) : 0; }

u32 X_DISPLAY_SOURCE::Tick() const { return Game ? Game->Tick : 0; }
