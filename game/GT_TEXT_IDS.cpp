/*
 * Holds the ids of the game's message texts as globals and sets them all at once from the chosen
 * language. SetMessageConstants gives the 22 globals consecutive numbers from a language-dependent
 * base, so it must run after the language is set and before any of these ids is used.
 */
#include "game/GT_TEXT_IDS.h"

#include "game/GlobalPrefs.h"

// Zero until SetMessageConstants runs; the order of the pointer table below, not the order of this
// declaration, decides each id's number.
u32 GT_MESSAGE_SET_ALLIANCE, GT_MESSAGE_SET_ALLIANCE_HELP, GT_MESSAGE_PLAYER_ALLIED,
    GT_MESSAGE_PLAYER_HOSTILE, GT_MESSAGE_QUARRY_NO_RESOURCE, GT_MESSAGE_COALMINE_NO_RESOURCE,
    GT_MESSAGE_IRONMINE_NO_RESOURCE, GT_MESSAGE_GOLDMINE_NO_RESOURCE, GT_MESSAGE_HOUSE_NO_INHABITENT,
    GT_MESSAGE_UNIT_HAVE_TO_EAT, GT_ECONOMY_IRON_HELP, GT_ECONOMY_IRON_INFO, GT_ECONOMY_COAL_HELP,
    GT_ECONOMY_COAL_INFO, GT_ECONOMY_BOARD_HELP, GT_ECONOMY_BOARD_INFO, GT_ECONOMY_GRAIN_HELP,
    GT_ECONOMY_GRAIN_INFO, GT_NETWORK_MESSAGE_WRITE, GT_NETWORK_MESSAGE_RECEIVE, GT_NETWORK_MESSAGE_ALLIANCES,
    GT_PAUSE;

void SetMessageConstants() {
    // The position in this table is each id's offset from the base: the first entry gets base, the
    // last base + 21.
    u32 *const ids[22] = {&GT_MESSAGE_SET_ALLIANCE,
                          &GT_MESSAGE_SET_ALLIANCE_HELP,
                          &GT_MESSAGE_PLAYER_ALLIED,
                          &GT_MESSAGE_PLAYER_HOSTILE,
                          &GT_MESSAGE_QUARRY_NO_RESOURCE,
                          &GT_MESSAGE_COALMINE_NO_RESOURCE,
                          &GT_MESSAGE_IRONMINE_NO_RESOURCE,
                          &GT_MESSAGE_GOLDMINE_NO_RESOURCE,
                          &GT_MESSAGE_HOUSE_NO_INHABITENT,
                          &GT_MESSAGE_UNIT_HAVE_TO_EAT,
                          &GT_ECONOMY_IRON_HELP,
                          &GT_ECONOMY_IRON_INFO,
                          &GT_ECONOMY_COAL_HELP,
                          &GT_ECONOMY_COAL_INFO,
                          &GT_ECONOMY_BOARD_HELP,
                          &GT_ECONOMY_BOARD_INFO,
                          &GT_ECONOMY_GRAIN_HELP,
                          &GT_ECONOMY_GRAIN_INFO,
                          &GT_NETWORK_MESSAGE_WRITE,
                          &GT_NETWORK_MESSAGE_RECEIVE,
                          &GT_NETWORK_MESSAGE_ALLIANCES,
                          &GT_PAUSE};
    // Example: English gives ids 283..304, and any other language gives 281..302, so each id is
    // two higher in English.
    const u32 base = TarvolkPrefs.Language == TARVOLK_LANGUAGE_ENGLISH ? 283 : 281;
    for (u32 i = 0; i < 22; i++)
        *ids[i] = base + i;
}
