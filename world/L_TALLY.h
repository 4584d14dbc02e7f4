// What happened to every player in the running game: the eight counts that the game object
// keeps for the local player's end of game (units lost, units killed, houses lost, houses
// destroyed, houses finished, units produced, weapons made, soldiers trained), kept for every
// player, and beside them the units that starved, the blows and shots the player's houses
// took and the wares its houses made. The world never reads them: they are not saved, not
// sent and not in the world hash, so counting changes nothing a peer or a save sees. The
// headless runner reports them. Cleared when a game is built or loaded.
#pragma once
#include "framework/QorTypes.h"

enum eL_TALLY : u8 {
    // The end-of-game counters, in their order (GLOBAL_GAME_DATA.EndCounter).
    L_TALLY_UNITS_LOST = 0,
    L_TALLY_UNITS_KILLED = 1,
    L_TALLY_HOUSES_LOST = 2,
    L_TALLY_HOUSES_DESTROYED = 3,
    L_TALLY_HOUSES_FINISHED = 4,
    L_TALLY_UNITS_PRODUCED = 5,
    L_TALLY_WEAPONS_MADE = 6,
    L_TALLY_SOLDIERS_TRAINED = 7,
    L_TALLY_END_COUNTERS = 8,
    // Counted for every player only.
    L_TALLY_UNITS_STARVED = 8, // also counted as lost
    L_TALLY_HOUSE_HITS = 9,    // blows and shots that took hit points from a house
    L_TALLY_KINDS = 10,
};

struct L_TALLY_PLAYER {
    u32 Count[L_TALLY_KINDS];
    u32 Produced[27]; // wares put out by the player's houses, by ware
};

extern L_TALLY_PLAYER L_TALLY[8];

void L_TALLY_Clear();
// One event of the player; the end-of-game kinds raise the local player's counter as well.
// A player above 7 counts nothing.
void L_TALLY_Count(u8 player, eL_TALLY kind);
// amount wares of a kind put out by a house of the player.
void L_TALLY_Produced(u8 player, u8 ware, u32 amount);
