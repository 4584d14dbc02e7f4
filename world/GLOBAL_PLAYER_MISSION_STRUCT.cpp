#include "world/GLOBAL_PLAYER_MISSION_STRUCT.h"

#include <cstring>

#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_STATISTIC.h"
#include "world/L_UNIT_GROUP_POOL.h"

namespace {

constexpr u32 TRAINING_STEPS = 12;
constexpr u8 NO_PLACE = 0xFF;
// Statistic words: finished houses of the types that make a town (storehouse, school,
// barracks), and all finished houses.
constexpr u8 HOUSE_STOREHOUSE = 11;
constexpr u8 HOUSE_SCHOOL = 13;
constexpr u8 HOUSE_BARRACKS = 21;

// Statistic word k of the player; 0 without statistics for the player.
u32 StatisticWord(u8 player, u8 word) {
    if (!lpSTATISTIC || !lpSTATISTIC->Records || player >= lpSTATISTIC->PlayerCount ||
        word >= GLOBAL_PLAYER_MISSION_STRUCT::STATISTIC_WORDS)
        return 0;
    u16 value;
    memcpy(&value, reinterpret_cast<const u8 *>(lpSTATISTIC->GetPtr(player)) + 2u * word, sizeof value);
    return value;
}

// The player's town has fallen: no finished house, or none of the three that hold it.
bool TownFallen(u8 player) {
    if (!lpSTATISTIC || !lpSTATISTIC->Records || player >= lpSTATISTIC->PlayerCount)
        return true;
    const L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(player);
    return s->HousesAll == 0 ||
           u32(s->Houses[HOUSE_STOREHOUSE]) + s->Houses[HOUSE_BARRACKS] + s->Houses[HOUSE_SCHOOL] == 0;
}

bool ArmyGone(u8 player) { return !lpUNITGROUPPOOL || lpUNITGROUPPOOL->GroupCount[player] == 0; }

} // namespace

// Eleven steps, one house of each type in turn (statistic word k < 29 counts the finished
// houses of type k), and the end mark.
const GLOBAL_TRAINING_STRUCT GLOBAL_TRAINING_LIST[12] = {
    {GLOBAL_GOAL_STATISTIC, 501, {13, 1, 0}}, {GLOBAL_GOAL_STATISTIC, 500, {27, 1, 0}},
    {GLOBAL_GOAL_STATISTIC, 502, {14, 1, 0}}, {GLOBAL_GOAL_STATISTIC, 503, {9, 1, 0}},
    {GLOBAL_GOAL_STATISTIC, 504, {0, 1, 0}},  {GLOBAL_GOAL_STATISTIC, 505, {8, 1, 0}},
    {GLOBAL_GOAL_STATISTIC, 506, {22, 1, 0}}, {GLOBAL_GOAL_STATISTIC, 507, {7, 1, 0}},
    {GLOBAL_GOAL_STATISTIC, 508, {16, 1, 0}}, {GLOBAL_GOAL_STATISTIC, 509, {25, 1, 0}},
    {GLOBAL_GOAL_STATISTIC, 510, {25, 1, 0}}, {GLOBAL_PLAYER_MISSION_STRUCT::EMPTY, 0, {0, 0, 0}},
};

void GLOBAL_PLAYER_MISSION_STRUCT::Clear() {
    memset(this, 0, sizeof *this);
    Type = EMPTY;
}

bool GLOBAL_PLAYER_MISSION_STRUCT::IsValid() const {
    if (Player >= 8)
        return false;
    switch (Type) {
    case GLOBAL_GOAL_STATISTIC:
        return Param[0] < STATISTIC_WORDS;
    case GLOBAL_GOAL_TUTORIAL:
        return Param[0] < TRAINING_STEPS && (Param[1] < 10 || Param[1] == NO_WAIT);
    case GLOBAL_GOAL_TIME:
        return true;
    case GLOBAL_GOAL_TOWN:
    case GLOBAL_GOAL_ARMY:
        return Param[0] < 8;
    default:
        return false;
    }
}

u32 GLOBAL_PLAYER_MISSION_STRUCT::GoalTick() const {
    u32 tick;
    memcpy(&tick, Param, sizeof tick);
    return tick;
}

u32 GLOBAL_PLAYER_MISSION_STRUCT::WorkOnGoal() {
    // A goal loaded from a save has not been through AddNewMissionGoal's check.
    if (!IsValid())
        return 0;
    bool done;
    switch (Type) {
    case GLOBAL_GOAL_STATISTIC:
        // Fulfilled without a message.
        if (StatisticWord(Player, Param[0]) < Param[1])
            return 0;
        Type = EMPTY;
        return 1;
    case GLOBAL_GOAL_TUTORIAL:
        if (Param[1] == NO_WAIT)
            WorkOnTraining();
        return 0;
    case GLOBAL_GOAL_TIME:
        done = GLOBAL_GAME_DATA.Tick >= GoalTick();
        break;
    case GLOBAL_GOAL_TOWN:
        done = TownFallen(Param[0]);
        break;
    default:
        done = ArmyGone(Param[0]);
        break;
    }
    if (!done)
        return 0;
    GLOBAL_GAME_DATA.SendGoalMessage(Player, TextId, 0, NO_PLACE, NO_PLACE);
    Type = EMPTY;
    return 1;
}

u32 GLOBAL_PLAYER_MISSION_STRUCT::WorkOnTraining() {
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    if (Param[0] >= TRAINING_STEPS || Player >= 8)
        return 0;
    const GLOBAL_TRAINING_STRUCT &step = GLOBAL_TRAINING_LIST[Param[0]];
    const bool shown = step.TextId != 0 && Player == game.LocalPlayer;
    if (step.Type == EMPTY) {
        // The tutorial is over; the goal goes without a message and is not fulfilled.
        Type = EMPTY;
        return 0;
    }
    if (step.Type == GLOBAL_GOAL_TIME) {
        Param[0]++;
        if (shown)
            game.SendGoalMessage(Player, step.TextId, 0, NO_PLACE, NO_PLACE);
        return 0;
    }
    // The step's own goal; no must-do, as the tutorial goal itself holds the game open.
    GLOBAL_PLAYER_MISSION_STRUCT next;
    next.Clear();
    next.Type = step.Type;
    next.Player = Player;
    next.TextId = step.TextId;
    if (step.Type == GLOBAL_GOAL_STATISTIC) {
        next.Param[0] = u8(step.Param[0]);
        next.Param[1] = u8(step.Param[1]);
    }
    GLOBAL_PLAYER_DATA_STRUCT &owner = game.Player[Player];
    const u8 slot = owner.AddNewMissionGoal(next);
    if (slot == EMPTY)
        return 0; // no free slot: the step is tried again next time
    if (shown && !game.SendGoalMessage(Player, step.TextId, 0, NO_PLACE, NO_PLACE)) {
        owner.Goal[slot].Type = EMPTY; // the text found no room: taken back, tried again
        return 0;
    }
    Param[0]++;
    Param[1] = slot;
    return 0;
}
