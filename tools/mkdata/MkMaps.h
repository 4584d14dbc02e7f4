// The kit's maps. The first mission's map is data/mission/mission1.map below the data
// folder: 128 x 128 tiles of meadows, forests, heath, steppe, a lake, two mountain ranges
// with stone hills, iron and gold faces and coal fields, and their resource regions. It is
// built with the world's own map code and written after a full recompute of light, centre
// heights and buildability flags, so a loaded map needs none.
#pragma once
#include "framework/QorTypes.h"

class L_MAP;

extern const char *const MK_MAP_FIRST_MISSION; // "data/mission/mission1.map"

// Builds the first mission's map into an empty map object (the definition tables must be
// filled first, MkDefines_FillTables); false when the map cannot be constructed.
bool MkMaps_BuildFirstMission(L_MAP &map);
// Where the first mission's players start (the middle of their flat town ground).
void MkMaps_FirstMissionStart(u32 player, u8 &x, u8 &y);

bool MkMaps_Write(const char *dataFolder);
