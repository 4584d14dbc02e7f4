// The unit pool: creating units, the tile step and its tick counts, the going handler's
// waiting and giving up, food and starvation, the end of a unit and everything it is taken
// out of, the pool image, the tick dispatcher's reach, and the pool's integrity check and
// hash.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "UnitTestSupport.h"
#include "WorldFill.h"
#include "WorldTestFile.h"
#include "common/FixtureWorld.h"
#include "common/TestTmp.h"
#include "framework/QorvanApp.h"
#include "world/EndianConvert.h"
#include "world/L_GLOBALS.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_TALLY.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_CHECK.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

const std::vector<std::string> OPEN = {
    "..........", "..........", "..........", "..........", "..........", "..........", "..........",
};
// A corridor along row 1 (row 0 is the map's edge, row 2 cliff).
const std::vector<std::string> CORRIDOR = {"...........", "...........", "###########"};

// A house record written by the test (the house pool's operations belong to the houses).
u16 PutHouse(u8 type, u8 mode, u8 x, u8 y, u8 player = 0) { return FillHouse(x, y, type, player, mode); }

TEST(UnitPoolAdd, PersonsAnimalsAndWhatIsRefused) {
    FixtureWorld w(OPEN, 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 a = lpUNITPOOL->AddUnit(0, 1, 3, 2);
    ASSERT_NE(a, L_UNIT::NONE);
    const L_UNIT &u = *U(a);
    EXPECT_EQ(u.Type, 0);
    EXPECT_EQ(u.Player, 1);
    EXPECT_EQ(u.Direction, 5);
    EXPECT_EQ(u.TargetDirection, 255);
    EXPECT_EQ(+u.LastSprite, 0xFFFF);
    EXPECT_EQ(+u.Home, L_UNIT::NONE);
    EXPECT_EQ(u.Food, 150);
    EXPECT_EQ(u.Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(u.Mind, 255);
    EXPECT_EQ(u.Action, 255);
    EXPECT_EQ(u.WalkingAction, 255);
    EXPECT_EQ(+u.HitPoints, +L_UNIT_DESCRIPTION[0].MaxHitPoints);
    EXPECT_EQ(u.TypeU8(L_UNIT::SERF_WARE), 255);
    EXPECT_EQ(u.TypeU16(L_UNIT::SERF_ORDER), L_UNIT::NONE);
    EXPECT_TRUE(StandsOn(a, 3, 2));

    // A second unit on the tile stands there unregistered; the first keeps the word.
    const u16 b = lpUNITPOOL->AddUnit(3, 0, 3, 2);
    ASSERT_NE(b, L_UNIT::NONE);
    EXPECT_EQ(+w.Tile(3, 2)->Unit, a);
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;

    // Animals: going for good without a way list, 4 hit points, player 6 for kinds 2 and 3.
    for (u8 type = 24; type < 35; type++) {
        const u16 animal = lpUNITPOOL->AddUnit(type, 0, 5, 4);
        ASSERT_NE(animal, L_UNIT::NONE) << int(type);
        const u8 kind = L_UNIT_DESCRIPTION[type].AnimalKind;
        EXPECT_EQ(U(animal)->Player, kind == 2 || kind == 3 ? 6 : 7) << int(type);
        EXPECT_EQ(+U(animal)->HitPoints, 4);
        EXPECT_EQ(U(animal)->Command, L_UNIT_COMMAND_GOING);
        EXPECT_EQ(U(animal)->GetWaylist(), L_UNIT::NONE);
        u16 gone = animal;
        lpUNITPOOL->RemoveUnit(gone);
        EXPECT_EQ(gone, L_UNIT::NONE);
    }

    // A type, player or tile the world does not have.
    EXPECT_EQ(lpUNITPOOL->AddUnit(35, 0, 1, 1), L_UNIT::NONE);
    EXPECT_EQ(lpUNITPOOL->AddUnit(0, 8, 1, 1), L_UNIT::NONE);
    EXPECT_EQ(lpUNITPOOL->AddUnit(0, 0, 10, 1), L_UNIT::NONE) << "the map's last column";
    EXPECT_EQ(lpUNITPOOL->AddUnit(0, 0, 1, 200), L_UNIT::NONE);
    EXPECT_EQ(lpUNITPOOL->Pool.Used, 2u);

    // A full pool.
    lpUNITPOOL->Destruct();
    for (u32 i = 0; i < w.Width() * w.Height(); i++)
        lpMAP->tiles[i].Unit = L_UNIT::NONE;
    ASSERT_EQ(lpUNITPOOL->Construct(3), 1u);
    for (u8 i = 0; i < 3; i++)
        EXPECT_NE(lpUNITPOOL->AddUnit(0, 0, static_cast<u8>(1 + i), 1), L_UNIT::NONE);
    EXPECT_EQ(lpUNITPOOL->AddUnit(0, 0, 5, 1), L_UNIT::NONE);
    EXPECT_EQ(+w.Tile(5, 1)->Unit, L_UNIT::NONE);
}

TEST(UnitPoolAdd, ASoldierNoGroupTakesIsNotCreated) {
    FixtureWorld w(OPEN, 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    // A full group pool whose groups of player 0 and class 0 are all full.
    L_UNIT_GROUP_POOL &groups = *lpUNITGROUPPOOL;
    for (u32 g = 0; g < groups.Pool.Capacity; g++) {
        ASSERT_EQ(groups.Pool.AddElement(), g);
        L_UNIT_GROUP *group = groups.GetPtr(g);
        memset(group, 0, sizeof(L_UNIT_GROUP));
        group->Player = static_cast<u8>(g % 2);
        group->SoldierClass = 0;
        group->Count = 80;
        group->OwnIndex = static_cast<u16>(g);
    }
    groups.GroupCount[0] = groups.GroupCount[1] = 50;
    EXPECT_EQ(lpUNITPOOL->AddUnit(14, 0, 3, 3), L_UNIT::NONE);
    EXPECT_EQ(lpUNITPOOL->Pool.Used, 0u);
    EXPECT_EQ(+w.Tile(3, 3)->Unit, L_UNIT::NONE);
}

TEST(UnitPoolStep, StraightDiagonalAndTurningTakeTheirTicks) {
    FixtureWorld w(OPEN);
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_UNIT_DESCRIPTION[0].Speed = 30;
    struct Case {
        const char *what;
        u8 x, y, direction, toX, toY;
        std::vector<u32> moves; // ticks in which the unit steps onto the next tile
        u32 standing;           // the tick after which it stands on the destination
        s16 offsetX, offsetY;   // right after the first step began
    } cases[] = {
        // 256 / 30: nine ticks a straight step, the first in the tick the step starts.
        {"straight", 1, 2, 2, 4, 2, {1, 10, 19}, 27, -40, 0},
        // (30 x 2) / 3 = 20: thirteen ticks a diagonal step.
        {"diagonal", 1, 1, 3, 4, 4, {1, 14, 27}, 39, -40, -40},
        // Facing south-west, turning east takes two ticks before the first step.
        {"turning first", 1, 2, 5, 3, 2, {3, 12}, 20, -40, 0},
        {"north-west", 5, 5, 7, 4, 4, {1}, 13, 40, 40},
    };
    for (const Case &c : cases) {
        const u16 a = PutPerson(0, c.x, c.y, 0, c.direction);
        ASSERT_TRUE(Send(a, c.toX, c.toY)) << c.what;
        std::vector<u32> moves;
        u32 standing = 0;
        for (u32 t = 1; t <= 60; t++) {
            const u8 x = U(a)->X, y = U(a)->Y;
            ASSERT_TRUE(UnitTick());
            if (U(a)->X != x || U(a)->Y != y) {
                moves.push_back(t);
                if (moves.size() == 1) {
                    EXPECT_EQ(+U(a)->OffsetX, c.offsetX) << c.what;
                    EXPECT_EQ(+U(a)->OffsetY, c.offsetY) << c.what;
                }
            }
            if (!standing && U(a)->X == c.toX && U(a)->Y == c.toY && U(a)->StepRemaining == 0)
                standing = t;
        }
        EXPECT_EQ(moves, c.moves) << c.what;
        EXPECT_EQ(standing, c.standing) << c.what;
        u16 gone = a;
        lpUNITPOOL->RemoveUnit(gone);
    }
}

TEST(UnitPoolStep, AHeightStepLiftsTheOffsetNotTheTime) {
    FixtureWorld w({".......", ".......", "......."}, 2, {"0000000", "0000222", "0000222"}, 4);
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_UNIT_DESCRIPTION[0].Speed = 30;
    const u16 a = PutPerson(0, 2, 1, 0, 2);
    ASSERT_TRUE(Send(a, 5, 1));
    std::vector<u32> moves;
    std::vector<s16> lifts;
    for (u32 t = 1; t <= 30; t++) {
        const u8 x = U(a)->X;
        const L_MAPPOS from = *w.Tile(U(a)->X, U(a)->Y);
        ASSERT_TRUE(UnitTick());
        if (U(a)->X == x)
            continue;
        moves.push_back(t);
        const L_MAPPOS &to = *w.Tile(U(a)->X, U(a)->Y);
        const s8 h = static_cast<s8>((from.Height - static_cast<s8>(from.YCenter)) -
                                     (to.Height - static_cast<s8>(to.YCenter)));
        EXPECT_EQ(+U(a)->OffsetY, -h) << "east: the offset is the height step alone";
        lifts.push_back(U(a)->OffsetY);
    }
    EXPECT_EQ(moves, (std::vector<u32>{1, 10, 19}));
    ASSERT_EQ(lifts.size(), 3u);
    EXPECT_NE(lifts[1], 0) << "the step up onto the hill";
}

TEST(UnitPoolWalk, ABlockedWalkerWaitsAndGoesOnWhenTheTileIsFree) {
    FixtureWorld w(CORRIDOR);
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_UNIT_DESCRIPTION[0].Speed = 30;
    const u16 a = PutPerson(0, 1, 1, 0, 2);
    u16 b = PutPerson(0, 4, 1);
    U(b)->Command = L_UNIT_COMMAND_NONE; // stands and can neither be chased nor swapped
    ASSERT_TRUE(Send(a, 8, 1));
    ASSERT_TRUE(UnitTicks(18));
    EXPECT_TRUE(StandsOn(a, 3, 1));
    // Tick 19: the step onto b's tile fails; it waits (3 mod 4) + 5 = 8 ticks.
    ASSERT_TRUE(UnitTick());
    EXPECT_EQ(U(a)->CommandU8(L_UNIT::GO_STATE), L_UNIT_BLOCKED);
    EXPECT_EQ(U(a)->CommandU8(L_UNIT::GO_WAIT), 8);
    ASSERT_TRUE(UnitTicks(8));
    EXPECT_EQ(U(a)->CommandU8(L_UNIT::GO_WAIT), 0);
    EXPECT_EQ(U(a)->CommandU8(L_UNIT::GO_RETRY), 0);
    ASSERT_TRUE(UnitTick()); // nothing to evade to in a corridor: one retry, five more ticks
    EXPECT_EQ(U(a)->CommandU8(L_UNIT::GO_RETRY), 1);
    EXPECT_EQ(U(a)->CommandU8(L_UNIT::GO_WAIT), 5);
    // Five retries five ticks apart; from the sixth on it also looks for a unit to swap
    // with, which counts two more, until past 15 it searches its way anew and counts again.
    std::vector<u8> retries{1};
    for (u32 t = 0; t < 80 && retries.size() < 9; t++) {
        ASSERT_TRUE(UnitTick());
        const u8 r = U(a)->CommandU8(L_UNIT::GO_RETRY);
        if (r != retries.back())
            retries.push_back(r);
    }
    EXPECT_EQ(retries, (std::vector<u8>{1, 2, 3, 4, 5, 8, 11, 14, 0}));
    // It keeps waiting, retrying and searching, and never gives up or moves.
    ASSERT_TRUE(UnitTicks(400));
    EXPECT_TRUE(StandsOn(a, 3, 1));
    EXPECT_EQ(U(a)->Command, L_UNIT_COMMAND_GOING);
    // The tile comes free: on it goes.
    lpUNITPOOL->RemoveUnit(b);
    ASSERT_TRUE(UnitTicks(60));
    EXPECT_TRUE(StandsOn(a, 8, 1));
}

TEST(UnitPoolWalk, ACutWayEndsTheWalkAndGivesBackTheMarking) {
    FixtureWorld w(CORRIDOR);
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_UNIT_DESCRIPTION[0].Speed = L_UNIT_DESCRIPTION[9].Speed = 30;
    // A constructor on its way to a marking of the test's own.
    const u32 m = lpMARKINGPOOL->Pool.AddElement();
    L_MARKING *marking = lpMARKINGPOOL->GetPtr(m);
    *marking = L_MARKING{0, 8, 1, L_MAPPOS_MARKING_STREET, 1, 0};
    w.Tile(8, 1)->SetMarking(0, L_MAPPOS_MARKING_STREET);
    lpMARKINGPOOL->Markings[0] = 1;
    const u16 builder = PutPerson(9, 1, 1, 0, 2);
    ASSERT_TRUE(Send(builder, 8, 1));
    U(builder)->Mode = 3;
    U(builder)->SetTypeU16(L_UNIT::BUILDER_WORD, static_cast<u16>(m));
    // Something is built across the corridor.
    w.Tile(3, 1)->Flags &= static_cast<u8>(~1u);
    // Tick 10: the step onto (3, 1) fails and it waits; tick 11: no other way, so it gives
    // up.
    ASSERT_TRUE(UnitTicks(11));
    EXPECT_TRUE(StandsOn(builder, 2, 1));
    EXPECT_EQ(U(builder)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(U(builder)->Mode, 0);
    EXPECT_EQ(U(builder)->TypeU16(L_UNIT::BUILDER_WORD), L_UNIT::NONE);
    EXPECT_EQ(marking->Flags & 1, 0) << "the next constructor may take the marking";
    EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 0u);
}

TEST(UnitPoolWalk, ASoldierStopsBeforeABesiegerOnItsDestination) {
    FixtureWorld w(CORRIDOR);
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 besieger = PutPerson(15, 5, 1, 0);
    U(besieger)->Command = L_UNIT_COMMAND_ATTACKING_HOUSE;
    const u16 house = PutHouse(2, 3, 6, 2, 1); // an enemy house beside it, far from falling
    lpHOUSEPOOL->GetPtr(house)->HitPoints = 1000;
    U(besieger)->SetCommandU16(L_UNIT::TARGET, house);
    const u16 a = PutPerson(14, 1, 1, 0, 2);
    ASSERT_EQ(U(a)->Goto(5, 1, 0, 0), 1u); // a soldier may head for an occupied tile
    ASSERT_TRUE(UnitTicks(200));
    EXPECT_TRUE(StandsOn(a, 4, 1));
    EXPECT_EQ(U(a)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 0u);
}

TEST(UnitPoolIdle, AnIdleWorkerShowsItsMindOnTheTickItsCounterPasses120) {
    // The counter starts at 0 and counts every tick: 121 ticks without a mind, then mind 6
    // for 40 ticks and the counter from 0 again. A mind already shown is kept.
    FixtureWorld w(OPEN);
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 idle = PutPerson(2, 3, 3), busy = PutPerson(2, 6, 3);
    for (u32 t = 1; t <= 121; t++) {
        ASSERT_TRUE(UnitTick());
        ASSERT_EQ(U(idle)->Mind, 255) << "tick " << t;
        if (t == 100)
            U(busy)->SetMind(3, 200);
    }
    EXPECT_EQ(U(idle)->CommandU16(L_UNIT::WAIT_COUNTER), 121);
    ASSERT_TRUE(UnitTick());
    EXPECT_EQ(U(idle)->Mind, 6);
    EXPECT_EQ(U(idle)->CommandU16(L_UNIT::WAIT_COUNTER), 0);
    EXPECT_EQ(U(busy)->Mind, 3);
    EXPECT_EQ(U(busy)->CommandU16(L_UNIT::WAIT_COUNTER), 0);
}

TEST(UnitPoolDispatcher, ResetsNoneAndStayingCommands) {
    FixtureWorld w(OPEN);
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 reset = PutPerson(0, 1, 1), none = PutPerson(0, 3, 1), staying = PutPerson(0, 5, 1);
    U(reset)->Command = L_UNIT_COMMAND_RESET;
    U(reset)->Home = 4;
    U(none)->Command = L_UNIT_COMMAND_NONE;
    // Inside a house: in its chain of inhabitants and on no tile.
    const u16 house = PutHouse(1, 3, 7, 4);
    lpMAP->GetMapPos(7, 4)->House = house;
    lpUNITPOOL->AddUnitToStayInHouse(house, staying);
    ASSERT_EQ(U(staying)->Command, L_UNIT_COMMAND_STAYING);
    const L_UNIT before = *U(none);
    ASSERT_TRUE(UnitTicks(3));
    EXPECT_EQ(U(reset)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(+U(reset)->Home, L_UNIT::NONE);
    EXPECT_EQ(memcmp(&before, U(none), sizeof(L_UNIT)), 0) << "command 7 does nothing";
    EXPECT_EQ(+U(staying)->AnimCounter, 3);
}

// A unit created while the units take their turns (the test uses the dying speech to do
// it in the middle of the tick).
std::vector<u16> createdInTick;
u32 CreateTwo(u8, u8, s32, s32) {
    createdInTick.push_back(lpUNITPOOL->AddUnit(0, 0, 6, 6));
    createdInTick.push_back(lpUNITPOOL->AddUnit(0, 0, 8, 6));
    return 1;
}

TEST(UnitPoolDispatcher, UnitsCreatedDuringATickMoveWhenTheWalkReachesThem) {
    FixtureWorld w(OPEN);
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 starving = PutPerson(0, 1, 1);
    u16 freed = PutPerson(0, 3, 1);
    const u16 last = PutPerson(0, 5, 1);
    lpUNITPOOL->RemoveUnit(freed); // slot 1 is free, slot 2 the highest in use
    U(starving)->Food = 0;
    createdInTick.clear();
    L_WORLD_HOOKS hooks{};
    hooks.Play2DObjectFromDisk = CreateTwo;
    L_WORLD_SetHooks(&hooks);
    ASSERT_TRUE(UnitTick());
    L_WORLD_SetHooks(nullptr);
    ASSERT_EQ(createdInTick, (std::vector<u16>{1, 3}));
    EXPECT_EQ(U(starving)->Command, L_UNIT_COMMAND_DYING);
    // Slot 1 lies within the walk of this tick (up to slot 2, the highest when the tick
    // began) after the unit that created it: it had its turn. Slot 3 waits for the next.
    EXPECT_EQ(U(1)->CommandU16(L_UNIT::WAIT_COUNTER), 1);
    EXPECT_EQ(U(3)->CommandU16(L_UNIT::WAIT_COUNTER), 0);
    EXPECT_EQ(U(last)->CommandU16(L_UNIT::WAIT_COUNTER), 1);
    ASSERT_TRUE(UnitTick());
    EXPECT_EQ(U(3)->CommandU16(L_UNIT::WAIT_COUNTER), 1);
}

u32 messages = 0, refreshes = 0, sound32 = 0;
u16 CountMessage(const char *, u8 kind, u8, u8) {
    messages += kind == 2;
    return 0;
}
void CountRefresh() { refreshes++; }
u32 CountSound(u16 n) {
    sound32 += n == 32;
    return 1;
}

TEST(UnitPoolFood, StarvingUnitsDieAndHungrySoldiersSayIt) {
    FixtureWorld w(OPEN, 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Walking with food 0: dying on its next turn, and counted as lost for the local player.
    const u16 walker = PutPerson(0, 1, 1, 0, 2);
    ASSERT_TRUE(Send(walker, 8, 1));
    U(walker)->Food = 0;
    const u16 enemy = PutPerson(0, 1, 3, 1, 2);
    ASSERT_TRUE(Send(enemy, 8, 3));
    U(enemy)->Food = 0;
    // Hungry but not starved: the starving mind, and it walks on.
    const u16 hungry = PutPerson(0, 1, 5, 0, 2);
    ASSERT_TRUE(Send(hungry, 8, 5));
    U(hungry)->Food = 24;
    // Idle with food 0: dying within four ticks (its counter at 1 reaches 4).
    const u16 idle = PutPerson(0, 9, 6);
    U(idle)->Food = 0;
    U(idle)->SetCommandU16(L_UNIT::WAIT_COUNTER, 1);
    GLOBAL_GAME_DATA.EndCounter[0] = 0;
    L_TALLY_Clear();
    const std::string hash = L_WORLD_Hash();
    ASSERT_TRUE(UnitTick());
    EXPECT_EQ(U(walker)->Command, L_UNIT_COMMAND_DYING);
    EXPECT_EQ(U(enemy)->Command, L_UNIT_COMMAND_DYING);
    EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 1u) << "only the hungry walker still holds its list";
    EXPECT_EQ(U(hungry)->Mind, 5);
    EXPECT_EQ(+U(hungry)->MindTimer, 80);
    EXPECT_EQ(U(hungry)->X, 2) << "it stepped on";
    ASSERT_TRUE(UnitTicks(2));
    EXPECT_EQ(U(idle)->Command, L_UNIT_COMMAND_WAITING);
    ASSERT_TRUE(UnitTick());
    EXPECT_EQ(U(idle)->Command, L_UNIT_COMMAND_DYING);
    EXPECT_EQ(+GLOBAL_GAME_DATA.EndCounter[0], 2) << "the local player's walker and idle unit";
    // Every player's losses are counted apart, the starved among them; the counts are no
    // part of the world that peers and saves compare.
    EXPECT_EQ(L_TALLY[0].Count[L_TALLY_UNITS_LOST], 2u);
    EXPECT_EQ(L_TALLY[0].Count[L_TALLY_UNITS_STARVED], 2u);
    EXPECT_EQ(L_TALLY[1].Count[L_TALLY_UNITS_LOST], 1u);
    EXPECT_EQ(L_TALLY[1].Count[L_TALLY_UNITS_STARVED], 1u);
    L_TALLY[1].Count[L_TALLY_UNITS_KILLED] = 77;
    L_TALLY[1].Produced[9] = 5;
    const std::string counted = L_WORLD_Hash();
    L_TALLY_Clear();
    EXPECT_EQ(L_WORLD_Hash(), counted);
    EXPECT_NE(counted, hash) << "the ticks changed the world";

    // A hungry soldier shows hunger; the local player's group leader says so once.
    L_WORLD_HOOKS hooks{};
    hooks.AddMessage = CountMessage;
    hooks.RefreshAllMessages = CountRefresh;
    hooks.PlayObject = CountSound;
    L_WORLD_SetHooks(&hooks);
    struct Case {
        const char *what;
        u8 player;
        u16 leader;
        u32 pending;
        u8 food;
        u32 said;
    } cases[] = {
        {"leader", 0, 1, 0, 38, 1},           {"not the leader", 0, 0, 0, 38, 0},
        {"food on its way", 0, 1, 1, 38, 0},  {"too hungry to say", 0, 1, 0, 35, 0},
        {"another player's", 1, 1, 0, 38, 0},
    };
    for (const Case &c : cases) {
        messages = refreshes = sound32 = 0;
        const u16 s = PutPerson(14, 4, 6, c.player);
        U(s)->Food = c.food;
        U(s)->SetTypeU16(L_UNIT::SOLDIER_LEADER, c.leader);
        U(s)->SetTypeU32(L_UNIT::SOLDIER_FOOD_PENDING, c.pending);
        ASSERT_TRUE(UnitTicks(8));
        EXPECT_EQ(U(s)->Mind, 0) << c.what;
        EXPECT_EQ(messages, c.said) << c.what;
        EXPECT_EQ(refreshes, c.said) << c.what;
        EXPECT_EQ(sound32, c.said) << c.what;
        u16 gone = s;
        lpUNITPOOL->RemoveUnit(gone);
    }
    L_WORLD_SetHooks(nullptr);
}

TEST(UnitPoolFood, TheFoodCounterFallsAndWoundsHeal) {
    FixtureWorld w(OPEN);
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 a = PutPerson(0, 1, 1), empty = PutPerson(0, 3, 1), dying = PutPerson(0, 5, 1);
    const u16 animal = lpUNITPOOL->AddUnit(34, 0, 7, 1);
    U(a)->HitPoints = 2;
    U(empty)->Food = 0;
    U(dying)->HitPoints = 1;
    U(dying)->Command = L_UNIT_COMMAND_DYING;
    lpUNITPOOL->UpdateFoodCounter();
    EXPECT_EQ(U(a)->Food, 149);
    EXPECT_EQ(+U(a)->HitPoints, 3);
    EXPECT_EQ(U(empty)->Food, 0);
    EXPECT_EQ(+U(dying)->HitPoints, 1);
    EXPECT_EQ(U(animal)->Food, 0) << "animals do not eat";
    U(a)->HitPoints = L_UNIT_DESCRIPTION[0].MaxHitPoints;
    lpUNITPOOL->UpdateFoodCounter();
    EXPECT_EQ(+U(a)->HitPoints, +L_UNIT_DESCRIPTION[0].MaxHitPoints);
}

TEST(UnitPoolKill, TakesTheUnitOutOfEverything) {
    FixtureWorld w(OPEN, 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    // A walker: way list and tile word go with it.
    u16 walker = PutPerson(0, 1, 1);
    ASSERT_TRUE(Send(walker, 8, 1));
    const u16 walkerIndex = walker;
    EXPECT_EQ(lpUNITPOOL->KillUnit(walker), 1u);
    EXPECT_EQ(walker, L_UNIT::NONE);
    EXPECT_EQ(U(walkerIndex)->Type, 0xFF);
    EXPECT_EQ(+w.Tile(1, 1)->Unit, L_UNIT::NONE);
    EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 0u);
    u16 again = walkerIndex;
    EXPECT_EQ(lpUNITPOOL->KillUnit(again), 0xFFu) << "a free record";

    // A worker's home asks for a new worker and stands idle; a barracks is left as it is.
    const u16 mill = PutHouse(3, 4, 2, 5), barracks = PutHouse(21, 4, 6, 5);
    lpHOUSEPOOL->GetPtr(mill)->SetModeU8(40, 1);
    lpHOUSEPOOL->GetPtr(barracks)->SetModeU8(40, 1);
    u16 miller = PutPerson(3, 2, 3), recruit = PutPerson(13, 6, 3);
    U(miller)->Home = mill;
    U(recruit)->Home = barracks;
    lpUNITPOOL->KillUnit(miller);
    lpUNITPOOL->KillUnit(recruit);
    EXPECT_EQ(lpHOUSEPOOL->GetPtr(mill)->Mode, 2);
    EXPECT_EQ(lpHOUSEPOOL->GetPtr(mill)->ModeU8(40), 0);
    EXPECT_EQ(lpHOUSEPOOL->GetPtr(barracks)->Mode, 4);
    EXPECT_EQ(lpHOUSEPOOL->GetPtr(barracks)->ModeU8(40), 1);

    // A constructor on its way to a marking leaves it to the next.
    const u32 m = lpMARKINGPOOL->Pool.AddElement();
    *lpMARKINGPOOL->GetPtr(m) = L_MARKING{0, 8, 4, L_MAPPOS_MARKING_STREET, 1, 0};
    w.Tile(8, 4)->SetMarking(0, L_MAPPOS_MARKING_STREET);
    lpMARKINGPOOL->Markings[0] = 1;
    u16 builder = PutPerson(9, 1, 4);
    ASSERT_TRUE(Send(builder, 8, 4));
    U(builder)->Mode = 3;
    U(builder)->SetTypeU16(L_UNIT::BUILDER_WORD, static_cast<u16>(m));
    lpUNITPOOL->KillUnit(builder);
    EXPECT_EQ(lpMARKINGPOOL->GetPtr(m)->Flags & 1, 0);

    // Soldiers fighting it stop; one fighting another unit goes on.
    u16 victim = PutPerson(0, 4, 6, 1);
    const u16 other = PutPerson(0, 8, 6, 1);
    const u16 f1 = PutPerson(14, 3, 6), f2 = PutPerson(14, 5, 6), f3 = PutPerson(14, 7, 6);
    ASSERT_TRUE(U(f1)->AttackEnemy(victim) && U(f2)->AttackEnemy(victim) && U(f3)->AttackEnemy(other));
    lpUNITPOOL->KillUnit(victim);
    EXPECT_EQ(U(f1)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(U(f2)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(U(f3)->Command, L_UNIT_COMMAND_FIGHTING);

    // An animal is simply removed.
    u16 animal = lpUNITPOOL->AddUnit(24, 0, 9, 2);
    EXPECT_EQ(lpUNITPOOL->KillUnit(animal), 1u);
    EXPECT_EQ(+w.Tile(9, 2)->Unit, L_UNIT::NONE);
    std::string why;
    EXPECT_TRUE(lpUNITPOOL->CheckIntegrity(&why)) << why;
}

TEST(UnitPoolKill, AUnitInAHouseLeavesItsChainAndSeat) {
    FixtureWorld w(OPEN, 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Three visitors of a house, chained first to last; three guests of an inn, two with
    // seats.
    const u16 house = PutHouse(3, 4, 3, 3), inn = PutHouse(27, 4, 7, 3);
    L_HOUSE *h = lpHOUSEPOOL->GetPtr(house), *i = lpHOUSEPOOL->GetPtr(inn);
    auto inside = [](u16 index, u8 command, u16 houseIndex, u16 next) {
        L_UNIT *u = U(index);
        lpMAP->GetMapPos(u->X, u->Y)->Unit = L_UNIT::NONE;
        u->Command = command;
        if (command == L_UNIT_COMMAND_IN_HOUSE) {
            u->SetCommandU16(L_UNIT::VISITOR_HOUSE, houseIndex);
            u->SetCommandU16(L_UNIT::VISITOR_NEXT, next);
        } else {
            u->SetCommandU16(L_UNIT::STAYING_HOUSE, houseIndex);
            u->SetCommandU16(L_UNIT::STAYING_NEXT, next);
        }
    };
    const u16 v0 = PutPerson(0, 3, 3), v1 = PutPerson(0, 3, 3), v2 = PutPerson(0, 3, 3);
    inside(v0, L_UNIT_COMMAND_IN_HOUSE, house, v1);
    inside(v1, L_UNIT_COMMAND_IN_HOUSE, house, v2);
    inside(v2, L_UNIT_COMMAND_IN_HOUSE, house, L_UNIT::NONE);
    h->SetModeU16(33, v0);
    const u16 g0 = PutPerson(14, 7, 3), g1 = PutPerson(15, 7, 3), g2 = PutPerson(3, 7, 3);
    inside(g0, L_UNIT_COMMAND_STAYING, inn, g1);
    inside(g1, L_UNIT_COMMAND_STAYING, inn, g2);
    inside(g2, L_UNIT_COMMAND_STAYING, inn, L_UNIT::NONE);
    i->SetModeU16(35, g0);
    for (u32 seat = 0; seat < 6; seat++)
        i->SetTypeU16(41 + 2 * seat, L_UNIT::NONE);
    i->SetTypeU16(41 + 2 * 0, g1);
    i->SetTypeU16(41 + 2 * 3, g0);
    i->SetTypeU8(59, 2);
    std::string why;
    ASSERT_TRUE(lpUNITPOOL->CheckIntegrity(&why)) << why;

    u16 gone = v1; // the middle of the chain
    lpUNITPOOL->RemoveUnit(gone);
    EXPECT_EQ(h->ModeU16(33), v0);
    EXPECT_EQ(U(v0)->CommandU16(L_UNIT::VISITOR_NEXT), v2);
    gone = v0; // the first
    lpUNITPOOL->RemoveUnit(gone);
    EXPECT_EQ(h->ModeU16(33), v2);

    gone = g0; // a soldier eating at the inn
    lpUNITPOOL->KillUnit(gone);
    EXPECT_EQ(i->ModeU16(35), g1);
    EXPECT_EQ(i->TypeU16(41 + 2 * 3), L_UNIT::NONE);
    EXPECT_EQ(i->TypeU16(41 + 2 * 0), g1);
    EXPECT_EQ(i->TypeU8(59), 1);
    gone = g2; // the last
    lpUNITPOOL->RemoveUnit(gone);
    EXPECT_EQ(U(g1)->CommandU16(L_UNIT::STAYING_NEXT), L_UNIT::NONE);
    EXPECT_TRUE(lpUNITPOOL->CheckIntegrity(&why)) << why;
}

// A populated pool after some walking: walkers, idle units, a dying one, animals.
void Populate() {
    const u8 spots[][4] = {{1, 1, 8, 5}, {8, 5, 1, 1}, {1, 5, 8, 1}, {4, 2, 5, 6}, {6, 6, 2, 2}};
    for (const auto &s : spots)
        ASSERT_TRUE(Send(PutPerson(0, s[0], s[1]), s[2], s[3]));
    PutPerson(3, 9, 3);
    const u16 dying = PutPerson(1, 9, 6);
    U(dying)->StartDying();
    lpUNITPOOL->AddUnit(24, 0, 5, 4);
    lpUNITPOOL->AddUnit(34, 0, 2, 6);
    ASSERT_TRUE(UnitTicks(17));
}

std::vector<u8> SavedPool(const std::string &path) {
    void *f = WorldTestOpen(path, QORFILE_WRITE);
    EXPECT_EQ(lpUNITPOOL->Save(f), 1u);
    QorvanFile::FileClose(f);
    return WorldTestReadBytes(path);
}

u32 LoadPool(const std::string &path) {
    void *f = WorldTestOpen(path, QORFILE_READ);
    const u32 ok = lpUNITPOOL->Load(f);
    QorvanFile::FileClose(f);
    return ok;
}

TEST(UnitPoolImage, SavedLoadedAndSavedAgainByteForByte) {
    const std::string dir = TestTmpDir();
    std::string before, after;
    u32 tick = 0;
    std::vector<L_STATISTIC_STRUCT> statistics; // saved by the statistics, not here
    {
        FixtureWorld w(OPEN);
        ASSERT_TRUE(w.Ok()) << w.Error();
        Populate();
        const std::vector<u8> first = SavedPool(dir + "/units.img");
        ASSERT_EQ(first.size(), 20u + 2000u * 58u);
        // The world section as a save game writes it: the map, the way lists, the units.
        void *f = WorldTestOpen(dir + "/world.img", QORFILE_WRITE);
        ASSERT_TRUE(lpMAP->WriteToFile(f) && lpWAYLISTPOOL->Save(f) && lpUNITPOOL->Save(f));
        QorvanFile::FileClose(f);
        before = L_WORLD_Hash();
        statistics.assign(lpSTATISTIC->Records, lpSTATISTIC->Records + lpSTATISTIC->PlayerCount);

        ASSERT_EQ(LoadPool(dir + "/units.img"), 1u);
        EXPECT_EQ(SavedPool(dir + "/again.img"), first);
        EXPECT_EQ(L_WORLD_Hash(), before);

        // What happens next, from here.
        tick = GLOBAL_GAME_DATA.Tick;
        QorvanApp::Randomize(666);
        ASSERT_TRUE(UnitTicks(300));
        after = L_WORLD_Hash();
    }
    // A new world loads the section and goes on the same way.
    FixtureWorld w(OPEN);
    ASSERT_TRUE(w.Ok()) << w.Error();
    void *f = WorldTestOpen(dir + "/world.img", QORFILE_READ);
    ASSERT_TRUE(lpMAP->Load(f) && lpWAYLISTPOOL->Load(f) && lpUNITPOOL->Load(f));
    QorvanFile::FileClose(f);
    GLOBAL_GAME_DATA.Tick = tick;
    memcpy(lpSTATISTIC->Records, statistics.data(), statistics.size() * sizeof(L_STATISTIC_STRUCT));
    EXPECT_EQ(L_WORLD_Hash(), before);
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
    QorvanApp::Randomize(666);
    ASSERT_TRUE(UnitTicks(300));
    EXPECT_EQ(L_WORLD_Hash(), after);
}

TEST(UnitPoolImage, RefusesRecordsTheWorldCannotFollow) {
    const std::string dir = TestTmpDir();
    FixtureWorld w(OPEN);
    ASSERT_TRUE(w.Ok()) << w.Error();
    Populate();
    const std::vector<u8> good = SavedPool(dir + "/units.img");
    const u32 record = 20; // the first record (a walker)
    struct Bad {
        const char *what;
        u32 at;
        u8 value;
    } bad[] = {
        {"unknown type", record + 0, 40},     {"player 9", record + 3, 9},
        {"off the map", record + 8, 200},     {"direction 9", record + 10, 9},
        {"turning to 12", record + 11, 12},   {"step over a tile", record + 25, 2},
        {"action 20", record + 56, 20},       {"command 12", record + 54, 12},
        {"way list 5000", record + 37, 0x13}, {"home 600", record + 21, 0x02},
    };
    for (const Bad &b : bad) {
        std::vector<u8> bytes = good;
        bytes[b.at] = b.value;
        WorldTestWriteBytes(dir + "/bad.img", bytes);
        EXPECT_EQ(LoadPool(dir + "/bad.img"), 0u) << b.what;
        EXPECT_EQ(SavedPool(dir + "/after.img"), good) << b.what << ": the pool is unchanged";
    }
    std::vector<u8> cut(good.begin(), good.end() - 1);
    WorldTestWriteBytes(dir + "/cut.img", cut);
    EXPECT_EQ(LoadPool(dir + "/cut.img"), 0u);
    EXPECT_EQ(lpUNITPOOL->Load(nullptr), 0u);

    // Tile words that no loaded unit backs stay for the integrity check to name (a save
    // game's loader refuses them); a map from a file has them cleared.
    w.Tile(9, 1)->Unit = 1999;
    w.Tile(9, 2)->Unit = 0; // unit 0 stands elsewhere
    ASSERT_EQ(LoadPool(dir + "/units.img"), 1u);
    std::string why;
    EXPECT_FALSE(lpUNITPOOL->CheckIntegrity(&why));
    L_WORLD_ClearUnbackedTileWords();
    EXPECT_EQ(+w.Tile(9, 1)->Unit, L_UNIT::NONE);
    EXPECT_EQ(+w.Tile(9, 2)->Unit, L_UNIT::NONE);
    EXPECT_TRUE(lpUNITPOOL->CheckIntegrity(&why)) << why;
}

TEST(UnitPoolCheck, NamesTheFaultsOfTilesUnitsAndWayLists) {
    struct Case {
        const char *what;
        std::function<void()> breakIt;
        const char *says;
    } cases[] = {
        {"tile names a free unit", [] { lpMAP->GetMapPos(9, 6)->Unit = 7; }, "free or unknown"},
        {"tile names a unit elsewhere", [] { lpMAP->GetMapPos(9, 6)->Unit = 0; }, "standing elsewhere"},
        {"unit inside a house on a tile", [] { U(0)->Command = L_UNIT_COMMAND_STAYING; }, "inside a house"},
        {"stepping unit not on its tile",
         [] {
             lpMAP->GetMapPos(U(1)->X, U(1)->Y)->Unit = L_UNIT::NONE;
             U(1)->StepRemaining = 100;
         },
         "stepping unit"},
        {"two units, one list",
         [] {
             U(1)->Command = L_UNIT_COMMAND_GOING;
             U(1)->SetCommandU16(L_UNIT::GO_WAYLIST, U(0)->GetWaylist());
         },
         "two units hold"},
        {"a free list held",
         [] {
             u16 list = U(0)->GetWaylist();
             lpWAYLISTPOOL->RemoveWaylist(list);
         },
         "free way list"},
        {"a list nobody holds", [] { lpWAYLISTPOOL->AddWaylist(); }, "held by no unit"},
    };
    for (const Case &c : cases) {
        FixtureWorld w(OPEN);
        ASSERT_TRUE(w.Ok()) << w.Error();
        ASSERT_TRUE(Send(PutPerson(0, 1, 1), 8, 4));
        PutPerson(0, 3, 3);
        std::string why;
        ASSERT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
        c.breakIt();
        EXPECT_FALSE(L_WORLD_CheckIntegrity(&why)) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    }
}

TEST(UnitPoolCheck, TheHashLeavesOutExactlyTheLastSpriteAndTheLocalTileBytes) {
    FixtureWorld w(OPEN);
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 a = PutPerson(0, 2, 2);
    ASSERT_TRUE(Send(a, 7, 5));
    for (u32 at = 0; at < sizeof(L_UNIT); at++) {
        u8 *bytes = reinterpret_cast<u8 *>(U(a));
        const std::string before = L_WORLD_Hash();
        bytes[at] ^= 0x5A;
        EXPECT_EQ(L_WORLD_Hash() != before, at != 12 && at != 13) << "unit byte " << at;
        bytes[at] ^= 0x5A;
    }
    for (u32 at = 0; at < sizeof(L_MAPPOS); at++) {
        u8 *bytes = reinterpret_cast<u8 *>(w.Tile(4, 4));
        const std::string before = L_WORLD_Hash();
        bytes[at] ^= 0x5A;
        EXPECT_EQ(L_WORLD_Hash() != before, at != 11 && at != 12 && at != 14 && at != 16)
            << "tile byte " << at;
        bytes[at] ^= 0x5A;
    }
}

TEST(UnitPoolCheck, PoolsBuiltOverAMapClearItsLeftoverWords) {
    lpMAP = new L_MAP;
    ASSERT_TRUE(lpMAP->Construct(8, 8, 0));
    lpMAP->GetMapPos(2, 2)->Unit = 5;
    lpMAP->GetMapPos(3, 3)->House = 9;
    ASSERT_TRUE(L_GLOBALS_InitGameData());
    EXPECT_EQ(+lpMAP->GetMapPos(2, 2)->Unit, L_UNIT::NONE);
    EXPECT_EQ(+lpMAP->GetMapPos(3, 3)->House, 0xFFFF);
    L_GLOBALS_DestructAll();
}

TEST(UnitPoolStock, NewUnitsAppearOnTheRingAroundAStorehouse) {
    FixtureWorld w({"..............", "..............", "..............", "..............", "..............",
                    "..............", "..............", "..............", "..............", ".............."},
                   2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    EXPECT_EQ(lpUNITPOOL->AddUnitNearByStock(0, 0), L_UNIT::NONE) << "no storehouse";
    const u16 other = PutHouse(11, 4, 2, 2, 1), own = PutHouse(11, 4, 5, 5, 0);
    for (u16 house : {other, own}) {
        const u32 s = lpSTOCKPOOL->Pool.AddElement();
        L_STOCK *stock = lpSTOCKPOOL->GetPtr(s);
        memset(stock, 0, sizeof(L_STOCK));
        stock->House = house;
        stock->Player = lpHOUSEPOOL->GetPtr(house)->Player;
        lpHOUSEPOOL->GetPtr(house)->SetTypeU16(41, static_cast<u16>(s));
    }
    // The first ring (side 3) from (4, 4): its north side eastwards first.
    const u16 a = lpUNITPOOL->AddUnitNearByStock(3, 0);
    ASSERT_NE(a, L_UNIT::NONE);
    EXPECT_TRUE(StandsOn(a, 5, 4));
    EXPECT_EQ(U(a)->Type, 3);
    EXPECT_EQ(U(a)->Player, 0);
    // North and east sides taken: the south side westwards; the west side is never tried.
    for (u8 x = 6; x <= 7; x++)
        PutPerson(0, x, 4);
    for (u8 y = 5; y <= 7; y++)
        PutPerson(0, 7, y);
    const u16 b = lpUNITPOOL->AddUnitNearByStock(0, 0);
    EXPECT_TRUE(StandsOn(b, 6, 7));
    for (u8 x = 4; x <= 5; x++)
        PutPerson(0, x, 7);
    const u16 c = lpUNITPOOL->AddUnitNearByStock(0, 0);
    EXPECT_TRUE(StandsOn(c, 4, 3)) << "the next ring's north side, not (4, 5) or (4, 6)";
}

} // namespace
