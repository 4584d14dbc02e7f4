/*
 * Counts events and produced wares per player in a global array. The first eight event kinds are
 * also copied into the game object's end counters when they belong to the local player.
 */
#include "world/L_TALLY.h"

#include <cstring>

#include "world/GLOBAL_GAME_DATA_STRUCT.h"

L_TALLY_PLAYER L_TALLY[8];

void L_TALLY_Clear() { memset(L_TALLY, 0, sizeof L_TALLY); }

void L_TALLY_Count(u8 player, eL_TALLY kind) {
    if (player >= 8 || kind >= L_TALLY_KINDS)
        return;
    L_TALLY[player].Count[kind]++;
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    // The cast keeps the end counter a u16, so it wraps at 65536 while the u32 tally keeps
    // counting.
    if (kind < L_TALLY_END_COUNTERS && player == game.LocalPlayer)
        game.EndCounter[kind] = static_cast<u16>(game.EndCounter[kind] + 1);
}

void L_TALLY_Produced(u8 player, u8 ware, u32 amount) {
    if (player < 8 && ware < 27)
        L_TALLY[player].Produced[ware] += amount;
}
