// The kit's maps, all built by one generator from a description: heights from value noise,
// mountains and lake basins, flat town ground around every start, then the terrain by height
// and noise (meadow, forest, heath, steppe, mountain meadow, rock, water and shores), groves
// of forced forest, and the resources with their regions: stone hills, coal fields, and iron
// and gold faces with the flat mine ground below them. A map is built with the world's own
// map code and written after a full recompute of light, centre heights and buildability
// flags, so a loaded map needs none.
//
// The first mission's map is also written on its own as data/mission/mission1.map below the
// data folder; every mission's map, that one included, is a member of the missions archive
// (MkMissions).
#pragma once
#include <vector>

#include "framework/QorTypes.h"

class L_MAP;

extern const char *const MK_MAP_FIRST_MISSION; // "data/mission/mission1.map"

struct MkMapStart {
    s32 x, y;   // the middle of the town ground
    s32 height; // its ground height
};

struct MkMapCircle {
    s32 x, y, r;
};

struct MkMapMountain {
    s32 x, y, radius, peak;
};

struct MkMapRect {
    s32 x, y, w, h;
};

struct MkMapDesign {
    s32 width, height;
    u32 seed;
    s32 townRadius; // flat around each start; no element and only meadow within it
    std::vector<MkMapStart> starts;
    std::vector<MkMapMountain> mountains;
    std::vector<MkMapCircle> lakes;      // water surface inside r, deep water inside r - 5
    std::vector<MkMapCircle> groves;     // forest with many trees
    bool steppe;                         // the south-east corner is steppe
    std::vector<MkMapCircle> stoneHills; // r: the number of steps of the hill's walk
    std::vector<MkMapRect> coalFields;
    std::vector<MkMapRect> ironFaces; // a row of w faces at (x, y), h rows of ore deep (0 as 1)
    std::vector<MkMapRect> goldFaces;
};

// The maps the kit writes.
enum MkMapId : u8 {
    MK_MAP_FIRST,        // mission 1: two towns in a valley between two ranges
    MK_MAP_DEMO,         // mission 0: three towns around a central lake
    MK_MAP_FOREST_ROAD,  // mission 2: a settlement south of a great forest
    MK_MAP_TWIN_VALLEYS, // network map 0: six towns in two valleys divided by a river
    MK_MAP_DUEL,         // network map 1: two towns facing each other
    MK_MAPS,
};

const MkMapDesign &MkMaps_Design(MkMapId id);
// What every town of the kit's maps finds around its start, outside its flat town ground:
// two stone hills north of it, a coal field, iron and gold faces with their mine ground (three
// rows of ore deep) south of it, and a grove. side > 0 puts the coal field and the iron to the
// east and the second stone hill, the gold and the grove to the west; side < 0 mirrors them.
// The town's houses and the computer player's mines and quarries all reach them.
void MkMaps_AddTownResources(MkMapDesign &design, const MkMapStart &start, s32 side);
// The member name of the map in the missions archive (and its file name below the data
// folder), as scripts name it: "data\mission\mission1.map" and so on.
const char *MkMaps_Name(MkMapId id);

// Builds a map into an empty map object (the definition tables must be filled first,
// MkDefines_FillTables); false when the map cannot be constructed.
bool MkMaps_Build(const MkMapDesign &design, L_MAP &map);
bool MkMaps_BuildFirstMission(L_MAP &map);
// Where the first mission's players start (the middle of their flat town ground).
void MkMaps_FirstMissionStart(u32 player, u8 &x, u8 &y);
// The map's bytes as a map file.
std::vector<u8> MkMaps_Bytes(const L_MAP &map, const char *scratchFolder);

bool MkMaps_Write(const char *dataFolder);
