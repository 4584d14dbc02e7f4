// Walkers meeting other units: swapping places head-on, chasing idle units off (in chains),
// splitting a blocked diagonal, going around a blocked tile, stepping aside and back, and
// giving up after long evading.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "UnitTestSupport.h"
#include "common/FixtureWorld.h"
#include "world/L_WAYLIST_POOL.h"

namespace {

// Tiles in the order they were visited, as (x, y) pairs.
typedef std::vector<std::pair<u8, u8>> Path;

// Seven rows of ten free tiles.
const std::vector<std::string> OPEN = {
    "..........", "..........", "..........", "..........", "..........", "..........", "..........",
};
// Row 1 only: row 0 is the map's edge, row 2 cliff.
const std::vector<std::string> CORRIDOR = {"...........", "...........", "###########"};
// Rows 1 to 3.
const std::vector<std::string> LANES = {"..........", "..........", "..........", "..........", "##########"};

// The tiles a unit stands on while the world runs (each once, in order).
Path Walk(u16 index, u32 ticks) {
    // Starts with the unit's own tile and adds a tile only when it differs from the last one
    // added, so ticks spent standing or turning add nothing. A false UnitTick ends the walk early.
    Path path{{U(index)->X, U(index)->Y}};
    for (u32 t = 0; t < ticks; t++) {
        if (!UnitTick())
            break;
        if (path.back() != std::make_pair(U(index)->X, U(index)->Y))
            path.push_back({U(index)->X, U(index)->Y});
    }
    return path;
}

// A unit that stands and lets nobody past: it can be neither chased nor swapped with.
u16 PutBlocker(u8 x, u8 y) {
    // Unlike a waiting person, a unit whose Command is NONE is refused by StartExchanging, as the
    // standing-still case below shows.
    const u16 b = PutPerson(0, x, y);
    U(b)->Command = L_UNIT_COMMAND_NONE;
    return b;
}

TEST(UnitEvasion, TwoWalkersMeetingHeadOnSwapPlacesOnce) {
    FixtureWorld w(CORRIDOR);
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Both start at the corridor's two ends facing each other (2 is east, 6 west) and are sent to
    // each other's tile, so on a single lane they can only pass by swapping.
    const u16 a = PutPerson(0, 2, 1, 0, 2), b = PutPerson(0, 9, 1, 0, 6);
    ASSERT_TRUE(Send(a, 9, 1));
    ASSERT_TRUE(Send(b, 2, 1));
    u32 swaps = 0;
    for (u32 t = 0; t < 300; t++) {
        // A swap sets SwapFlag on both units and the ordinary steps after it clear it, so counting
        // the rising edges of a's flag counts swaps.
        const u32 before = U(a)->SwapFlag;
        ASSERT_TRUE(UnitTick());
        if (!before && U(a)->SwapFlag) {
            swaps++;
            EXPECT_EQ(+U(b)->SwapFlag, 1u) << "both units of a swap";
            EXPECT_TRUE(U(a)->CommandU8(L_UNIT::GO_FLAGS) & L_UNIT_EVADED_SWAPPED);
        }
    }
    EXPECT_EQ(swaps, 1u);
    EXPECT_TRUE(StandsOn(a, 9, 1));
    EXPECT_TRUE(StandsOn(b, 2, 1));
    EXPECT_EQ(+U(a)->SwapFlag, 0u) << "the ordinary steps after it";
}

TEST(UnitEvasion, WhoASwapCanAskAndHowItLeavesThem) {
    // The walker on (3, 3) facing east asks the unit on (4, 3).
    struct Case {
        const char *what;
        u8 command, state, direction, side, back;
        u16 stepping;
        u8 walkerFlags;
        bool swaps;
        // These are the other unit's expected GO_STATE, GO_SIDE and GO_BACK after a swap. They are
        // compared only for GOING units, and the last two only for AVOIDING ones.
        u8 stateAfter, sideAfter, backAfter;
    } cases[] = {
        {"idle", L_UNIT_COMMAND_WAITING, 0, 5, 0, 0, 0, 0, true, 0, 0, 0},
        {"waiting, facing it", L_UNIT_COMMAND_GOING, L_UNIT_BLOCKED, 6, 0, 0, 0, 0, true, L_UNIT_WALKING, 0,
         0},
        {"waiting, facing away", L_UNIT_COMMAND_GOING, L_UNIT_BLOCKED, 2, 0, 0, 0, 0, false, 0, 0, 0},
        {"beside, facing it, turning on", L_UNIT_COMMAND_GOING, L_UNIT_GOING_BESIDE, 6, 0, 0, 0, 0, true,
         L_UNIT_GOING_BESIDE, 0, 0},
        {"aside, its way back over it", L_UNIT_COMMAND_GOING, L_UNIT_AVOIDING, 0, 2, 6, 0, 0, true,
         L_UNIT_AVOIDING, 255, 6},
        {"aside, its way back elsewhere", L_UNIT_COMMAND_GOING, L_UNIT_AVOIDING, 0, 0, 4, 0, 0, false, 0, 0,
         0},
        {"walking", L_UNIT_COMMAND_GOING, L_UNIT_WALKING, 6, 0, 0, 0, 0, false, 0, 0, 0},
        {"in mid-step", L_UNIT_COMMAND_WAITING, 0, 6, 0, 0, 100, 0, false, 0, 0, 0},
        {"standing still", L_UNIT_COMMAND_NONE, 0, 6, 0, 0, 0, 0, false, 0, 0, 0},
        {"swapped once already", L_UNIT_COMMAND_WAITING, 0, 6, 0, 0, 0, L_UNIT_EVADED_SWAPPED, false, 0, 0,
         0},
    };
    // Each case puts a walker on (3, 3) bound for (8, 3) and a unit on (4, 3) with the case's
    // command, state, facing and step progress, sets the walker's flags, then calls
    // StartExchanging once, eastward.
    for (const Case &c : cases) {
        FixtureWorld w(OPEN);
        ASSERT_TRUE(w.Ok()) << w.Error();
        const u16 walker = PutPerson(0, 3, 3, 0, 2);
        ASSERT_TRUE(Send(walker, 8, 3));
        // Here L_UNIT_EVADED_SWAPPED marks a walker that has already swapped in this blocked
        // episode, and the last case shows such a walker is refused.
        U(walker)->SetCommandU8(L_UNIT::GO_FLAGS, c.walkerFlags);
        const u16 o = PutPerson(0, 4, 3, 0, c.direction);
        if (c.command == L_UNIT_COMMAND_GOING) {
            // A GOING unit needs a way of its own before its command and state are overwritten
            // below.
            ASSERT_TRUE(Send(o, 1, 1));
        }
        U(o)->Command = c.command;
        U(o)->SetCommandU8(L_UNIT::GO_STATE, c.state);
        U(o)->SetCommandU8(L_UNIT::GO_NEXT, 2); // state 5: its other half is east
        if (c.state == L_UNIT_AVOIDING) {
            U(o)->SetCommandU8(L_UNIT::GO_SIDE, c.side);
            U(o)->SetCommandU8(L_UNIT::GO_BACK, c.back);
        }
        // A nonzero StepRemaining means the unit is between tiles; the case with 100 is refused.
        U(o)->StepRemaining = c.stepping;
        EXPECT_EQ(lpUNITPOOL->StartExchanging(walker, U(walker), 2), c.swaps ? 1u : 0u) << c.what;
        if (!c.swaps) {
            EXPECT_TRUE(StandsOn(walker, 3, 3)) << c.what;
            continue;
        }
        EXPECT_TRUE(StandsOn(walker, 4, 3)) << c.what;
        EXPECT_TRUE(StandsOn(o, 3, 3)) << c.what;
        EXPECT_EQ(+U(walker)->SwapFlag, 1u);
        EXPECT_EQ(+U(o)->SwapFlag, 1u);
        // Whatever it faced before, the other unit ends facing west, the way it was moved.
        EXPECT_EQ(U(o)->Direction, 6) << c.what;
        if (c.command == L_UNIT_COMMAND_GOING) {
            EXPECT_EQ(U(o)->CommandU8(L_UNIT::GO_STATE), c.stateAfter) << c.what;
            if (c.state == L_UNIT_AVOIDING) {
                EXPECT_EQ(U(o)->CommandU8(L_UNIT::GO_SIDE), c.sideAfter) << c.what;
                EXPECT_EQ(U(o)->CommandU8(L_UNIT::GO_BACK), c.backAfter) << c.what;
            }
        }
        // Once per blocked episode.
        EXPECT_EQ(lpUNITPOOL->StartExchanging(walker, U(walker), 6), 0u) << c.what;
        std::string why;
        EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << c.what << ": " << why;
    }
}

TEST(UnitEvasion, AnIdleUnitInTheWayIsChasedToANeighbourAndIdlesAgain) {
    FixtureWorld w(OPEN);
    ASSERT_TRUE(w.Ok()) << w.Error();
    // The walker crosses row 3 eastward through (5, 3), where the idle unit stands.
    const u16 a = PutPerson(0, 1, 3, 0, 2), idle = PutPerson(3, 5, 3);
    ASSERT_TRUE(Send(a, 8, 3));
    bool chased = false;
    for (u32 t = 0; t < 200; t++) {
        ASSERT_TRUE(UnitTick());
        // L_UNIT_COMMAND_RESET marks the unit while it is being chased off. The checks below keep
        // it within one tile of (5, 3) on every tick.
        if (U(idle)->Command == L_UNIT_COMMAND_RESET)
            chased = true;
        EXPECT_LE(std::abs(U(idle)->X - 5), 1);
        EXPECT_LE(std::abs(U(idle)->Y - 3), 1);
    }
    EXPECT_TRUE(chased);
    // At the end it stands on a neighbouring tile and waits again, and the walker has reached (8,
    // 3).
    EXPECT_FALSE(U(idle)->X == 5 && U(idle)->Y == 3);
    EXPECT_EQ(U(idle)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_TRUE(StandsOn(a, 8, 3));
}

TEST(UnitEvasion, AChasePushesAChainOfIdleUnitsUpToItsLimit) {
    struct Case {
        u8 idle; // idle units from (1, 1) on, the rest of the corridor free
        bool moves;
    } cases[] = {{2, true}, {10, true}, {16, true}, {17, false}, {20, false}};
    for (const Case &c : cases) {
        // This is a 22-wide corridor whose only usable row is 1, as in CORRIDOR, so each unit's
        // only way out is east.
        FixtureWorld w({std::string(22, '.'), std::string(22, '.'), std::string(22, '#')});
        ASSERT_TRUE(w.Ok()) << w.Error();
        for (u8 x = 1; x <= c.idle; x++)
            PutPerson(0, x, 1);
        // Each unit's only free neighbour holds the next: the first pushes them all on.
        EXPECT_EQ(lpUNITPOOL->ChaseAway(0), c.moves ? 1u : 0u) << int(c.idle);
        for (u16 i = 0; i < c.idle; i++) {
            // Units are numbered in placement order, so unit i stood on x = 1 + i, and a
            // successful chase leaves it on 2 + i.
            EXPECT_TRUE(StandsOn(i, static_cast<u8>(1 + i + (c.moves ? 1 : 0)), 1))
                << int(c.idle) << " #" << i;
            EXPECT_EQ(U(i)->Command, c.moves ? L_UNIT_COMMAND_RESET : L_UNIT_COMMAND_WAITING) << int(c.idle);
        }
        // Forty ticks later every chased unit has settled back to waiting.
        ASSERT_TRUE(UnitTicks(40));
        for (u16 i = 0; i < c.idle; i++)
            EXPECT_EQ(U(i)->Command, L_UNIT_COMMAND_WAITING) << int(c.idle) << " #" << i;
    }
    // A full corridor: nobody can make room.
    FixtureWorld w({"......", "......", "######"});
    ASSERT_TRUE(w.Ok()) << w.Error();
    for (u8 x = 1; x <= 5; x++)
        PutPerson(0, x, 1);
    // ChaseAway(2) on the middle unit of five returns 0 and moves nobody.
    EXPECT_EQ(lpUNITPOOL->ChaseAway(2), 0u);
    for (u16 i = 0; i < 5; i++) {
        EXPECT_TRUE(StandsOn(i, static_cast<u8>(1 + i), 1));
        EXPECT_EQ(U(i)->Command, L_UNIT_COMMAND_WAITING);
    }
}

TEST(UnitEvasion, ABlockedDiagonalBecomesTwoStraightSteps) {
    FixtureWorld w(OPEN);
    ASSERT_TRUE(w.Ok()) << w.Error();
    // The walker faces north-east (1) on (3, 4), and its way to (5, 2) runs diagonally over (4,
    // 3), the tile the blocker holds.
    const u16 a = PutPerson(0, 3, 4, 0, 1);
    ASSERT_TRUE(Send(a, 5, 2));
    u16 blocker = PutBlocker(4, 3);
    Path path{{3, 4}};
    bool beside = false;
    for (u32 t = 0; t < 200; t++) {
        ASSERT_TRUE(UnitTick());
        // The blocker is removed once the walker is found in GOING_BESIDE with its evaded-beside
        // flag set, so its later step onto (4, 3) finds the tile free.
        if (U(a)->Command == L_UNIT_COMMAND_GOING &&
            U(a)->CommandU8(L_UNIT::GO_STATE) == L_UNIT_GOING_BESIDE && blocker != L_UNIT::NONE) {
            beside = true;
            EXPECT_TRUE(U(a)->CommandU8(L_UNIT::GO_FLAGS) & L_UNIT_EVADED_BESIDE);
            lpUNITPOOL->RemoveUnit(blocker); // the tile comes free while it turns
        }
        if (path.back() != std::make_pair(U(a)->X, U(a)->Y))
            path.push_back({U(a)->X, U(a)->Y});
    }
    EXPECT_TRUE(beside);
    // North, then east onto the diagonal's tile, then on along the way.
    EXPECT_EQ(path, (Path{{3, 4}, {3, 3}, {4, 3}, {5, 2}}));
}

// The walker goes east along row 2 from (3, 2) to (7, 2), and the blocker stands on (5, 2). With
// no street the detour passes (5, 3), while a street tile on (5, 1) is taken at once.
TEST(UnitEvasion, AWalkerGoesAroundABlockedTileOnTheStreetSideIfThereIsOne) {
    struct Case {
        const char *what;
        std::vector<std::string> map;
        Path path;
    } cases[] = {
        {"the last candidate", LANES, {{3, 2}, {4, 2}, {5, 3}, {6, 2}, {7, 2}}},
        {"a street candidate at once",
         {"..........", ".....=....", "..........", "..........", "##########"},
         {{3, 2}, {4, 2}, {5, 1}, {6, 2}, {7, 2}}},
    };
    for (const Case &c : cases) {
        FixtureWorld w(c.map);
        ASSERT_TRUE(w.Ok()) << w.Error();
        const u16 a = PutPerson(0, 3, 2, 0, 2);
        ASSERT_TRUE(Send(a, 7, 2));
        PutBlocker(5, 2);
        EXPECT_EQ(Walk(a, 150), c.path) << c.what;
        // Every way list, the detour's included, has been given back once the walker arrives.
        EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 0u) << c.what;
    }
}

TEST(UnitEvasion, AnEvadingUnitStepsAsideAndBackAndWaitsToTryAgain) {
    FixtureWorld w(OPEN);
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 a = PutPerson(0, 4, 2, 0, 2);
    ASSERT_TRUE(Send(a, 9, 2));
    // The walker is put straight into the avoiding state with no blocked direction, so the first
    // tick must pick a side itself.
    U(a)->SetCommandU8(L_UNIT::GO_STATE, L_UNIT_AVOIDING);
    U(a)->SetCommandU8(L_UNIT::GO_BLOCKED, L_UNIT::NO_DIRECTION);
    // The first free side clockwise from east is south-east; back from there is north-west.
    ASSERT_TRUE(UnitTick());
    // Side 3 is south-east, and the blocked direction is set to 2, east, the way the walker was
    // heading.
    EXPECT_EQ(U(a)->CommandU8(L_UNIT::GO_SIDE), 3);
    EXPECT_EQ(U(a)->CommandU8(L_UNIT::GO_BLOCKED), 2);
    const Path path = Walk(a, 200);
    // It steps to (5, 3), back to (4, 2), then walks on east through the tile it first found
    // blocked.
    EXPECT_EQ(path, (Path{{4, 2}, {5, 3}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}}));
}

TEST(UnitEvasion, PatienceRunsOutAfter140Ticks) {
    struct Case {
        const char *what;
        u8 x, direction;
        u8 state;  // afterwards
        u8 facing; // afterwards
    } cases[] = {
        {"far from its destination: a new way", 3, 2, L_UNIT_WALKING, 2},
        {"next to it: faces it and waits", 7, 2, L_UNIT_BLOCKED, 2},
        {"next to it, facing away: turns first", 7, 6, L_UNIT_AVOIDING, 5},
    };
    // Each case starts an avoiding walker on row 3 whose patience is already 140, then calls
    // WorkOnAvoiding once. Far from (8, 3) it searches a new way and its patience restarts at 0.
    // On (7, 3) facing east it waits blocked for 10. Facing west there, it turns one step, to 5,
    // and stays avoiding.
    for (const Case &c : cases) {
        FixtureWorld w(OPEN);
        ASSERT_TRUE(w.Ok()) << w.Error();
        const u16 a = PutPerson(0, c.x, 3, 0, c.direction);
        ASSERT_TRUE(Send(a, 8, 3));
        L_UNIT *u = U(a);
        u->SetCommandU8(L_UNIT::GO_STATE, L_UNIT_AVOIDING);
        u->SetCommandU8(L_UNIT::GO_BLOCKED, 2);
        u->SetCommandU8(L_UNIT::GO_SIDE, 0);
        u->SetCommandU8(L_UNIT::GO_BACK, 4);
        u->SetCommandU16(L_UNIT::GO_PATIENCE, 140);
        EXPECT_EQ(lpUNITPOOL->WorkOnAvoiding(u, a), 1u) << c.what;
        EXPECT_EQ(u->CommandU8(L_UNIT::GO_STATE), c.state) << c.what;
        EXPECT_EQ(u->Direction, c.facing) << c.what;
        EXPECT_EQ(u->X, c.x) << c.what << ": no step";
        if (c.state == L_UNIT_BLOCKED) {
            EXPECT_EQ(u->CommandU8(L_UNIT::GO_WAIT), 10) << c.what;
        }
        if (c.state == L_UNIT_WALKING) {
            EXPECT_EQ(u->CommandU16(L_UNIT::GO_PATIENCE), 0) << c.what;
        }
        // In every outcome exactly one way list stays in use, the walker's own.
        EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 1u) << c.what;
    }
}

TEST(UnitEvasion, AWalkerTakesItsLastTileFromAUnitStuckThere) {
    // Q (5, 3) is W's destination. A stands on it and wants west, B in front of A wants
    // north, and both ways stay blocked. Left to swapping, A and B trade Q and B's tile for
    // ever (each swap moves one of them back onto Q), and neither ever faces W.
    FixtureWorld w({"########", "####.###", "####.###", "........", "########", "########"});
    ASSERT_TRUE(w.Ok()) << w.Error();
    PutBlocker(3, 3);
    PutBlocker(4, 2);
    // A faces west toward its goal (1, 3), B faces north toward (4, 1), and the walker comes from
    // (6, 3) facing west.
    const u16 a = PutPerson(0, 5, 3, 0, 6), b = PutPerson(0, 4, 3, 0, 0), walker = PutPerson(0, 6, 3, 0, 6);
    ASSERT_TRUE(Send(a, 1, 3));
    ASSERT_TRUE(Send(b, 4, 1));
    ASSERT_TRUE(Send(walker, 5, 3));
    u32 arrived = 0;
    // The loop stops on the tick the walker both stands on (5, 3) and is waiting. arrived keeps
    // that game tick, so a nonzero value means it got there.
    for (u32 t = 0; t < 1000 && !arrived; t++) {
        ASSERT_TRUE(UnitTick());
        if (StandsOn(walker, 5, 3) && U(walker)->Command == L_UNIT_COMMAND_WAITING)
            arrived = GLOBAL_GAME_DATA.Tick;
    }
    EXPECT_NE(arrived, 0u) << "the walker never reached its destination";
    // The unit pushed off it looks for its way from where it now stands and keeps trying.
    ASSERT_TRUE(UnitTicks(200));
    // Both still hold a GOING command: neither dropped its way after being displaced.
    EXPECT_EQ(U(a)->Command, L_UNIT_COMMAND_GOING);
    EXPECT_EQ(U(b)->Command, L_UNIT_COMMAND_GOING);
}

} // namespace
