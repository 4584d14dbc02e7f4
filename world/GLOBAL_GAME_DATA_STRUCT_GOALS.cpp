// Goals, victory and alarms of the game object.
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/GLOBAL_PLAYER_IRRATION_STRUCT.h"
#include "world/L_STATISTIC.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_WORLD_HOOKS.h"
#include "world/ai/C_CENTRAL.h"

namespace {

// The three results of WorkOnAllGoals, the same numbers the header gives for WorkOnLogicTick: 1
// goes on, 2 won, 3 lost.
constexpr u32 GOES_ON = 1;
constexpr u32 WON = 2;
constexpr u32 LOST = 3;
constexpr u16 SOUND_MESSAGE = 32;

// A player still holds something: a finished house or a unit group.
bool HoldsOut(u8 player) {
    // A missing statistic or group pool counts as holding nothing of that kind, so with both
    // missing every player holds out nowhere.
    const bool houses = lpSTATISTIC && lpSTATISTIC->Records && player < lpSTATISTIC->PlayerCount &&
                        lpSTATISTIC->GetPtr(player)->HousesAll != 0;
    const bool groups = lpUNITGROUPPOOL && lpUNITGROUPPOOL->GroupCount[player] != 0;
    return houses || groups;
}

} // namespace

u8 GLOBAL_GAME_DATA_STRUCT::DepartedOpponents() const {
    u8 slots = 0;
    for (u8 p = 0; p < PlayerCount && p < 8; p++)
        if (p != LocalPlayer && ((GoneSlots >> p) & 1) && !Player[p].Active && HoldsOut(p))
            slots = static_cast<u8>(slots | (1u << p));
    return slots;
}

u32 GLOBAL_GAME_DATA_STRUCT::WorkOnAllGoals() {
    // At most 8 players are looked at, whatever PlayerCount says.
    const u8 players = PlayerCount < 8 ? PlayerCount : 8;
    if (GameMode == GLOBAL_GAME_MODE_NETWORK) {
        // Houses and groups decide; relations play no part.
        const u8 local = LocalPlayer;
        // Only active opponents hold the game. Example: local player 0 and opponent 1 whose
        // departure has executed (Active 0) while his houses stand: the loop finds nobody and the
        // result is WON.
        if (local >= 8 || !HoldsOut(local))
            return LOST;
        for (u8 p = 0; p < players; p++)
            if (p != local && Player[p].Active && HoldsOut(p))
                return GOES_ON;
        return WON;
    }

    if (players == 0)
        return WON;
    // WON needs a pass in which no non-empty goal of any player has MustDo set when it is reached.
    u32 allDone = 1;
    for (u8 p = 0; p < players; p++) {
        GLOBAL_PLAYER_MISSION_STRUCT *goals = Player[p].Goal;
        for (u8 g = 0; g < 10; g++) {
            GLOBAL_PLAYER_MISSION_STRUCT &goal = goals[g];
            if (goal.Type == GLOBAL_PLAYER_MISSION_STRUCT::EMPTY)
                continue;
            // Counted before the check: a goal fulfilled now still holds the game this time.
            if (goal.MustDo)
                allDone = 0;
            if (!goal.WorkOnGoal())
                continue;
            // A fulfilled defeat goal ends the pass at once, so the goals after it are not checked
            // this time.
            if (goal.IsDefeat)
                return LOST;
            // The tutorial goal that waited for this one goes on.
            for (u8 t = 0; t < 10; t++)
                if (t != g && goals[t].Type == GLOBAL_GOAL_TUTORIAL && goals[t].Param[1] == g) {
                    goals[t].Param[1] = GLOBAL_PLAYER_MISSION_STRUCT::NO_WAIT;
                    break;
                }
        }
    }
    return allDone ? WON : GOES_ON;
}

u32 GLOBAL_GAME_DATA_STRUCT::SendGoalMessage(u8 player, u16 textId, u8 kind, u8 x, u8 y) {
    if (textId == 0)
        return 0;
    if (player != LocalPlayer)
        return 1;
    // 0xFFFF means the message pool is full; nothing is refreshed or played then.
    if (L_HOOK_AddMessage(L_HOOK_GetString(textId), kind, x, y) == 0xFFFF)
        return 0;
    L_HOOK_RefreshAllMessages();
    L_HOOK_PlayObject(SOUND_MESSAGE);
    return 1;
}

void GLOBAL_GAME_DATA_STRUCT::AddIrration(u8 player, u16 group, u8 x, u8 y, u8 kind) {
    // A player number above 7 is taken as player 0.
    const u8 p = player < 8 ? player : 0;
    if (!Player[p].Active)
        return;
    // A player can be both computer-driven and local, and then gets both alarms.
    if (Player[p].Computer && ComputerPlayer[p])
        ComputerPlayer[p]->AddIrration(group, x, y);
    if (p == LocalPlayer)
        GLOBAL_PLAYER_IRRATION.SetNewIrration(kind, x, y);
}
