// The computer player's road planner on small fixture maps: which tiles of a way between two
// points get street markings, what the way may not cross, the wave's limit, the walk back's
// bound, and linking a new site or rechecking the links between houses.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/FixtureWorld.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"
#include "world/ai/C_CONNECT.h"

namespace {

typedef std::set<std::pair<int, int>> Tiles;
const u16 NO_WAY = 0xFFFF, NO_HOUSE_NEAR = 0xFFFE;
const u8 WOODCUTTER = 9; // a 2 x 2 house whose door is one row below its position

std::vector<std::string> Open(u32 w, u32 h) { return std::vector<std::string>(h, std::string(w, '.')); }

// The tiles of the street-marking commands queued so far.
Tiles Marked() {
    Tiles tiles;
    for (u32 i = 0; i < lpCOMMANDPOOL->Count; i++) {
        const L_COMMAND_POOL_COMMANDO c = lpCOMMANDPOOL->Main[i];
        const u32 kind = c.Kind, marking = c.Param[2];
        EXPECT_EQ(u32(L_COMMAND_ADD_MARKING), kind);
        EXPECT_EQ(1u, marking);
        tiles.insert({int(c.Param[0]), int(c.Param[1])});
    }
    return tiles;
}

Tiles Row(int y, int from, int to) {
    Tiles tiles;
    for (int x = from; x <= to; x++)
        tiles.insert({x, y});
    return tiles;
}

// A map of open meadow with streets drawn into it ('='), for player 0.
struct Roads : FixtureWorld {
    explicit Roads(const std::vector<std::string> &rows) : FixtureWorld(rows, 2) {
        EXPECT_TRUE(Ok()) << Error();
    }
};

TEST(RoadPlanner, MarksOnlyTheShortestWayAndKeepsToStreets) {
    struct Case {
        const char *name;
        std::vector<std::string> map;
        u8 x0, y0, x1, y1;
        Tiles marked;
    } cases[] = {
        // A street as short as any other way needs nothing.
        {"straight street",
         {"............", "............", "............", "..=========.", "............", "............"},
         2,
         3,
         10,
         3,
         {}},
        // A detour of streets is longer than the open row between: the row is marked, its ends
        // (on the street) are not.
        {"shorter open way beside a longer street",
         {"............", "..=========.", "..=.......=.", "..=.......=.", "............", "............"},
         2,
         3,
         10,
         3,
         Row(3, 3, 9)},
        // Two ways of equal length, east then south over meadow or south then east along a
        // street: the street is taken although the way back looks north before west.
        {"equal ways, one of them street",
         {"........", "........", "..=.....", "..=.....", "..=.....", "..====..", "........"},
         2,
         2,
         5,
         5,
         {}},
        // Nothing there at all: every tile of one shortest way, both ends included.
        {"open meadow", Open(12, 6), 2, 3, 6, 3, Row(3, 2, 6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Roads world(c.map);
        const u16 n = C_CONNECT_ConnectPositions(0, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(c.marked.size(), n);
        EXPECT_EQ(c.marked, Marked());
    }
}

TEST(RoadPlanner, NeverCrossesFieldsOrSitesButCrossesItsOwnRoads) {
    // Column 7 is closed from top to bottom by what the case puts there; the way from
    // (3, 3) to (11, 3) is 9 tiles long when it may cross.
    struct Case {
        const char *name;
        void (*put)(L_MAPPOS *t);
        u16 result;
    } cases[] = {
        {"field border", [](L_MAPPOS *t) { t->SetBorderType(1); }, NO_WAY},
        {"vineyard border", [](L_MAPPOS *t) { t->SetBorderType(2); }, NO_WAY},
        {"own field marking", [](L_MAPPOS *t) { t->SetMarking(0, 3); }, NO_WAY},
        {"own house-site marking", [](L_MAPPOS *t) { t->SetMarking(0, 2); }, NO_WAY},
        {"building", [](L_MAPPOS *t) { t->Flags = static_cast<u8>(t->Flags & ~4); }, NO_WAY},
        {"own road marking", [](L_MAPPOS *t) { t->SetMarking(0, 1); }, 8},
        {"another player's field marking", [](L_MAPPOS *t) { t->SetMarking(1, 3); }, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Roads world(Open(14, 8));
        for (u8 y = 0; y < 9; y++)
            c.put(world.Tile(7, y));
        EXPECT_EQ(c.result, C_CONNECT_ConnectPositions(0, 3, 3, 11, 3));
        if (c.result == NO_WAY)
            EXPECT_EQ(0u, lpCOMMANDPOOL->Count);
        else
            EXPECT_EQ(c.result == 8 ? 0u : 1u, Marked().count({7, 3}))
                << "a road marking is not marked again";
    }
}

TEST(RoadPlanner, LeavesATileToTheConstructorAtWorkOnIt) {
    // The open way from (3, 3) to (11, 3) is 9 tiles; a constructor stands on one of them. A
    // street being laid there needs no marking, nor the new site's door that its own levelling
    // constructor paves; round any other work of the player's own constructor (the marking
    // pool would refuse the marking, and a tile left unmarked stays a gap in the road) the way
    // goes two tiles longer; anyone else's tile is marked.
    struct Case {
        const char *name;
        u8 player, command, mode, phase, x;
        u16 result;
        u32 markedThere;
    } cases[] = {
        {"own constructor laying a street", 0, L_UNIT_COMMAND_WORKING, 4, 3, 7, 8, 0},
        {"own constructor waiting for its street's stone", 0, L_UNIT_COMMAND_WORKING, 4, 2, 7, 8, 0},
        {"another player's constructor laying a street", 1, L_UNIT_COMMAND_WORKING, 4, 3, 7, 8, 0},
        {"own constructor levelling the new site from its door", 0, L_UNIT_COMMAND_WORKING, 5, 9, 3, 8, 0},
        {"own constructor levelling on the way", 0, L_UNIT_COMMAND_WORKING, 5, 9, 7, 11, 0},
        {"own constructor building a house", 0, L_UNIT_COMMAND_WORKING, 5, 10, 7, 11, 0},
        {"own constructor fencing a field", 0, L_UNIT_COMMAND_WORKING, 4, 4, 7, 11, 0},
        {"another player's constructor levelling", 1, L_UNIT_COMMAND_WORKING, 5, 9, 7, 9, 1},
        {"own constructor walking", 0, L_UNIT_COMMAND_GOING, 5, 9, 7, 9, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Roads world(Open(14, 8));
        const u16 unit = lpUNITPOOL->AddUnit(9, c.player, c.x, 3);
        ASSERT_NE(L_UNIT_POOL::NONE, unit);
        L_UNIT *u = lpUNITPOOL->GetPtr(unit);
        u->Command = c.command;
        u->Mode = c.mode;
        u->SetTypeU8(L_UNIT::BUILDER_PHASE, c.phase);
        EXPECT_EQ(c.result, C_CONNECT_ConnectPositions(0, 3, 3, 11, 3));
        EXPECT_EQ(c.markedThere, Marked().count({c.x, 3}));
    }
}

TEST(RoadPlanner, NeverCrossesAHouseBody) {
    // A construction keeps the flags its tiles had until something recomputes them: a body
    // tile still reads as open ground that may take a street.
    Roads world(Open(14, 8));
    for (u8 y = 0; y < 8; y++)
        if (y != 6)
            lpMAP->GetMapPos(7, y)->SetBuilding(1);
    const u16 n = C_CONNECT_ConnectPositions(0, 3, 3, 11, 3);
    EXPECT_NE(NO_WAY, n);
    for (u8 y = 0; y < 8; y++)
        EXPECT_EQ(y == 6 ? 1u : 0u, Marked().count({7, y})) << "only through the gap";
}

TEST(RoadPlanner, WaveLimitBoundsTheDetour) {
    // From (3, 3) to (11, 3) the wave counts up to (5 + 3) x 2 = 16: 14 steps. A water wall in
    // column 7 leaves one gap: 3 rows down is a 14-step way, 4 rows down a 16-step one.
    for (u8 gap : {6, 7}) {
        SCOPED_TRACE(gap);
        std::vector<std::string> map = Open(14, 16);
        for (u32 y = 1; y < map.size(); y++)
            map[y][7] = y == gap ? '.' : 'w';
        Roads world(map);
        const u16 n = C_CONNECT_ConnectPositions(0, 3, 3, 11, 3);
        if (gap == 6)
            EXPECT_EQ(15u, n) << "all tiles of the way, both ends";
        else
            EXPECT_EQ(NO_WAY, n);
    }
}

TEST(RoadPlanner, WalkBackEndsOnScratchWordsWithoutAStart) {
    // Two street tiles that point at each other and no start: the way back would go round
    // for ever.
    Roads world({"..........", "..........", "...==.....", ".........."});
    lpMAP->ClearTempCalcWords();
    lpMAP->SetTempCalc(world.Tile(3, 2), 5);
    lpMAP->SetTempCalc(world.Tile(4, 2), 5);
    EXPECT_EQ(NO_WAY, C_CONNECT_BuildStreetToPosition(0, 3, 2));
    EXPECT_EQ(0u, lpCOMMANDPOOL->Count);
}

TEST(RoadPlanner, FullCommandBufferIsNoWay) {
    Roads world(Open(12, 6));
    while (lpCOMMANDPOOL->AddNewCommand(0, L_COMMAND_REPAIR, 0, 0, 0, 0)) {
    }
    EXPECT_EQ(NO_WAY, C_CONNECT_ConnectPositions(0, 2, 3, 6, 3));
}

// Houses of player 0 on an open meadow of 40 x 30.
struct Town : Roads {
    Town() : Roads(Open(40, 30)) { lpMAP->ClearUpAll(0); }
    // A finished woodcutter with its door (and the street on it) at (x, y).
    static u16 HouseWithDoorAt(u8 x, u8 y, u8 player = 0) {
        return lpHOUSEPOOL->AddFinishedHouse(x, static_cast<u8>(y - 1), WOODCUTTER, player);
    }
};

TEST(RoadPlanner, NewSiteLinksToTheNearestReachableDoor) {
    Town town;
    EXPECT_EQ(NO_HOUSE_NEAR, C_CONNECT_TryToConnectStreet(0, 10, 10)) << "no house at all";
    ASSERT_NE(L_HOUSE_POOL::NONE, Town::HouseWithDoorAt(38, 28));
    ASSERT_NE(L_HOUSE_POOL::NONE, Town::HouseWithDoorAt(20, 10, 1));
    EXPECT_EQ(NO_HOUSE_NEAR, C_CONNECT_TryToConnectStreet(0, 10, 10)) << "only far or foreign houses";

    // The nearest door (13, 10) is walled in by water; the next one (10, 4) is reached, not
    // the farther (30, 10).
    ASSERT_NE(L_HOUSE_POOL::NONE, Town::HouseWithDoorAt(30, 10));
    ASSERT_NE(L_HOUSE_POOL::NONE, Town::HouseWithDoorAt(10, 4));
    for (int x = 11; x <= 15; x++)
        for (int y = 6; y <= 13; y++)
            if (x == 11 || x == 15 || y == 6 || y == 13) {
                town.Tile(x, y)->Pattern = FixtureWorld::PatternOf('w');
                town.Tile(x, y)->Flags = 0;
            }
    lpCOMMANDPOOL->Count = 0;
    ASSERT_NE(L_HOUSE_POOL::NONE, Town::HouseWithDoorAt(13, 10));
    lpCOMMANDPOOL->Count = 0;
    const u16 n = C_CONNECT_TryToConnectStreet(0, 10, 10);
    EXPECT_EQ(6u, n) << "(10, 10) up to (10, 5); the door has its street";
    Tiles expected;
    for (int y = 5; y <= 10; y++)
        expected.insert({10, y});
    EXPECT_EQ(expected, Marked());
}

TEST(RoadPlanner, ANewSiteIsLinkedOnlyToDoorsAtADistanceOfOneTo20) {
    // The distance is (|dx| + |dy|) x 0.7071 rounded down: 29 steps are 20, 30 are 21, and a
    // door beside the site is at 0.
    const struct {
        u8 doorX, doorY;
        bool linked;
    } cases[] = {{29, 20, true}, {30, 20, false}, {12, 10, true}, {11, 10, false}};
    for (const auto &c : cases) {
        Town town;
        ASSERT_NE(L_HOUSE_POOL::NONE, Town::HouseWithDoorAt(c.doorX, c.doorY));
        lpCOMMANDPOOL->Count = 0;
        const u16 n = C_CONNECT_TryToConnectStreet(0, 10, 10);
        EXPECT_EQ(c.linked, n != NO_HOUSE_NEAR) << int(c.doorX) << "," << int(c.doorY);
        EXPECT_NE(NO_WAY, n) << "the meadow is open";
    }
}

TEST(RoadPlanner, RecheckLinksOneHouseAndMovesOn) {
    Town town;
    const u16 a = Town::HouseWithDoorAt(10, 10);
    const u16 b = Town::HouseWithDoorAt(16, 10);
    ASSERT_EQ(0u, a);
    ASSERT_EQ(1u, b);
    lpCOMMANDPOOL->Count = 0;
    u16 index = 0;
    EXPECT_EQ(0u, C_CONNECT_RecheckConnections(0, index));
    EXPECT_EQ(1u, index);
    EXPECT_EQ(Row(10, 11, 15), Marked()) << "the open tiles between the two doors";
    // The last house wraps the index round; a foreign player's recheck marks nothing.
    lpCOMMANDPOOL->Count = 0;
    EXPECT_EQ(0u, C_CONNECT_RecheckConnections(1, index));
    EXPECT_EQ(0u, index);
    EXPECT_EQ(0u, lpCOMMANDPOOL->Count);
}

} // namespace
