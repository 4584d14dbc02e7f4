// The kit's missions archive, data/missions-eng.dat: the mission scripts, stored scrambled
// with the game's key (L_MISSION_SCRAMBLE_KEY), and the maps they name.
//   mission0  the demo's mission: the player against two computer players on three towns
//             round a lake; won when both rival towns have fallen, lost with the own town.
//             The rivals start from a storehouse alone (wares, constructors and serfs, no
//             street) and build their towns themselves
//   mission1  a new settlement on the first mission's map: build the food chain (an inn, a
//             farm, a mill and a bakery) before winter, tick 120000
//   mission2  a settlement south of a great forest, where a bandit army waits: won when it is
//             beaten, lost with the own town
//   mission3 .. mission20  the rest of the campaign, variations of the kit's maps: the
//             player's town (settlers, or a garrison with a barracks and arms) at one of a
//             map's starts, friendly neighbours that build, lords who build and attack from
//             their war tick on, raiders who attack from a camp with food; won by houses
//             built in time, by the rivals' towns taken, or by the raiders beaten and their
//             camp taken. The briefings (menu texts 180..199, MkTexts_Briefings) say which
//   mission90 four computer players in the corners of the Twin Valleys and no human town,
//             each starting from a storehouse alone as the demo's rivals do: a game the
//             computer plays on its own, for watching and for the headless runner; outside
//             the campaign (the menu leads from mission to mission up to 20)
//   mmission0 network map "Twin Valleys", six seats in two valleys divided by a river
//   mmission1 network map "The Duel", two seats
// Every other town is laid out the same way round its start: the storehouse and a row of houses
// north of a road, a second row between that road and a second one, both roads joined at
// their west end; its woodcutter and quarry stand apart by their trees and stone, each joined
// to the roads by a street. Houses are placed only where the game's own site check allows
// them on the map, so the description below says exactly what a loaded mission holds.
#pragma once
#include <string>
#include <vector>

#include "framework/QorTypes.h"
#include "tools/mkdata/MkMaps.h"

struct MkMissionHouse {
    u8 type, x, y;
    bool apart; // stands away from the town's rows, where its work is, on a street of its own
};

struct MkMissionGroup {
    u8 type, x, y, direction, perLine, count;
};

struct MkMissionTown {
    u8 position;   // player, or in a network map the seat position
    bool computer; // run by a computer player
    MkMapStart start;
    std::vector<MkMissionHouse> houses;        // the storehouse first
    std::vector<std::pair<u8, u16>> wares;     // into the storehouse
    std::vector<std::pair<u8, u16>> moreWares; // network maps: added with medium wares
    std::vector<std::pair<u8, u16>> weapons;   // into the barracks, military wares 16..26
    std::vector<std::pair<u8, u16>> units;     // type, count, placed by the storehouse
    std::vector<MkMissionGroup> groups;        // soldier groups
    std::vector<std::pair<u8, u8>> streets;    // every street tile the script lays
};

struct MkMission {
    std::string name; // member name, "data\mission\mission0.dat"
    MkMapId map;
    bool network;
    u8 players;
    std::vector<MkMissionTown> towns;
    std::string script; // the script as plain text
};

// Every mission the kit writes, with its script; the maps are built to lay the towns out.
std::vector<MkMission> MkMissions_All();
// The one mission of that member name ("data\mission\mission3.dat"); false when the kit
// writes none of that name.
bool MkMissions_Make(const std::string &name, MkMission &mission);
// The numbers of the single-player missions that have a briefing (1 and up).
std::vector<u32> MkMissions_Briefed();
bool MkMissions_Write(const char *dataFolder);
