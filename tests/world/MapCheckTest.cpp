// The map searches on small fixture maps: the ring search's order, edges and hit limit, each
// search kind's tile rule, the house-site check over house types and ground, the shaped
// searches for foreign units, and the masks they use.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "WorldFill.h"
#include "common/FixtureWorld.h"
#include "tools/mkdata/MkDefines.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_MAPCHECK.h"
#include "world/L_WORLD_CHECK.h"

namespace {

using Hits = std::vector<std::pair<int, int>>;

// A map text of h rows, each of w copies of c, for maps of one ground only.
std::vector<std::string> Open(u32 w, u32 h, char c = '.') {
    return std::vector<std::string>(h, std::string(w, c));
}

// Runs the object search of the kind from (x, y) for the player and turns its hits into (x, y)
// pairs in the order found. Only the returned count is read from the 32-slot buffer; the largest
// count these tests expect is 7.
Hits Search(u8 kind, u8 x, u8 y, u8 player = 0) {
    bCoord out[32];
    const u16 n = L_MAPCHECK_SearchForObject(kind, x, y, out, player);
    Hits hits;
    for (u16 i = 0; i < n; i++)
        hits.push_back({out[i].x, out[i].y});
    return hits;
}

// Each case builds its own world from its map, searches once, and checks the count, the listed
// leading hits in order, and that no hit is off the map or on the start tile.
TEST(RingSearch, OrderEdgesAndHitLimit) {
    // kind picks the search rule: these cases use 0 to walk, 1 for trees, 6 for computer fields,
    // and 9 finds nothing at all. In the top-left case ring 1 offers only (1, 1), and ring 2 then
    // adds (1, 2), (2, 2) and (2, 1), the tiles beside the edge row and column.
    struct Case {
        const char *name;
        std::vector<std::string> map;
        u8 kind, x, y;
        size_t count;   // hits returned
        Hits firstHits; // the first of them, in order
    } cases[] = {
        // The first free tile of the first ring is north-west of the start.
        {"walk on open ground", Open(12, 12), 0, 6, 6, 1, {{5, 5}}},
        // From the map's corner only the bottom row and the right column of each ring grow;
        // row 0 and column 0 are the edge and never walkable.
        {"from the top-left corner",
         Open(10, 10),
         6,
         0,
         0,
         21,
         {{1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 3}, {2, 3}, {3, 3}, {3, 1}, {3, 2}}},
        // At the bottom-right corner only the top row and the left column grow.
        {"from the bottom-right corner", Open(10, 10), 6, 9, 9, 21, {{8, 8}, {9, 8}, {8, 9}, {7, 7}, {8, 7}}},
        // A tree on the start tile is never found, one two rings away is.
        {"tree on the start tile", {".....", ".....", "..T..", ".....", "....."}, 1, 2, 2, 0, {}},
        {"tree two rings out", {".....", ".....", "..T..", ".....", "....T"}, 1, 2, 2, 1, {{4, 4}}},
        // Ten trees ready to fell around: the hit limit 6 plus one.
        {"hit limit",
         {".......", ".TTTTT.", ".TT.TT.", ".TTTTT.", "......."},
         1,
         3,
         2,
         7,
         {{2, 1}, {3, 1}, {4, 1}, {2, 3}, {3, 3}, {4, 3}, {2, 2}}},
        {"a kind above 8", Open(6, 6), 9, 3, 3, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FixtureWorld w(c.map);
        // An ASSERT inside the loop ends the whole test at the first map the fixture refuses, so
        // the later cases are not run.
        ASSERT_TRUE(w.Ok()) << w.Error();
        const Hits hits = Search(c.kind, c.x, c.y);
        EXPECT_EQ(hits.size(), c.count);
        // Compares only as many hits as both lists hold. A short result is already caught by the
        // count check, and no index past either list is read.
        for (size_t i = 0; i < c.firstHits.size() && i < hits.size(); i++)
            EXPECT_EQ(hits[i], c.firstHits[i]) << "hit " << i;
        for (const auto &h : hits) {
            // Every hit must be a position the map accepts, including the hits found from the
            // corners.
            EXPECT_TRUE(lpMAP->CheckValidPosition(static_cast<u8>(h.first), static_cast<u8>(h.second)));
            EXPECT_NE(h, std::make_pair(int(c.x), int(c.y))) << "the start tile";
        }
    }
}

// Each kind's rule, seen from the start (5, 5): the tile under test is (4, 4), the first
// tile of the first ring, so it is the first hit exactly when it qualifies.
TEST(RingSearch, EachKindsTileRule) {
    const std::vector<std::string> meadow = Open(10, 10);
    // Every tile but (4, 4) is water here, so the walk cases turn on that one tile and what the
    // set-up puts on it.
    const std::vector<std::string> water = {"wwwwwwwwww", "wwwwwwwwww", "wwwwwwwwww", "wwwwwwwwww",
                                            "wwww.wwwww", "wwwwwwwwww", "wwwwwwwwww", "wwwwwwwwww",
                                            "wwwwwwwwww", "wwwwwwwwww"};
    // Offsets from the tile under test, (4, 4): tile(1, 0) is its east neighbour, tile(0, -1) its
    // north one and tile(-1, -1) its north-west one.
    auto tile = [](int dx, int dy) { return lpMAP->GetMapPos(4 + dx, 4 + dy); };
    // The building cases call this after SetBuilding and before the search reads the map.
    auto update = [] { lpMAP->UpdateAll(); };
    // The sapling is the element two below the mature tree of group 0; of the two, the tree cases
    // expect only the mature one to be found.
    const u8 mature = MkDefines_MatureTree(0), sapling = static_cast<u8>(mature - 2);
    // A field tile of an owner with an element, a pattern (0: as it is) and maybe a street.
    auto field = [&](u8 owner, u8 element, u8 pattern, bool street) {
        // Captures by value: the set-up is stored in the case table and runs after field has
        // returned, so references to its parameters would dangle.
        return [=] {
            L_MAPPOS *t = tile(0, 0);
            t->Border = 0xF1;
            t->Owner = owner;
            t->MapElement = element;
            if (pattern)
                t->Pattern = pattern;
            if (street)
                t->SetStreet(1, 0);
        };
    };
    // map points at meadow or water, which outlive the loop; setUp runs on the freshly built
    // world, just before the search.
    struct Case {
        const char *name;
        const std::vector<std::string> *map;
        u8 kind;
        std::function<void()> setUp;
        bool found;
    } cases[] = {
        {"walk: a free walkable tile", &water, 0, [] {}, true},
        {"walk: a unit on it", &water, 0, [] { FillUnit(4, 4, 0, 1); }, false},
        {"tree: a sapling", &meadow, 1, [&] { tile(0, 0)->MapElement = sapling; }, false},
        {"tree: a mature one", &meadow, 1, [&] { tile(0, 0)->MapElement = mature; }, true},
        {"tree: a unit under it", &meadow, 1,
         [&] {
             tile(0, 0)->MapElement = mature;
             FillUnit(4, 4, 1, 0);
         },
         false},
        {"planting on open meadow", &meadow, 2, [] {}, true},
        {"planting: a tree east of it", &meadow, 2, [&] { tile(1, 0)->MapElement = sapling; }, false},
        {"planting: a street on it", &meadow, 2, [&] { tile(0, 0)->SetStreet(1, 0); }, false},
        {"planting: a street north of it", &meadow, 2, [&] { tile(0, -1)->SetStreet(1, 0); }, false},
        {"planting: a border north-west of it", &meadow, 2, [&] { tile(-1, -1)->SetBorderType(1); }, false},
        {"planting: a building west of it", &meadow, 2,
         [&] {
             tile(-1, 0)->SetBuilding(1);
             update();
         },
         false},
        {"planting: a building south of it", &meadow, 2,
         [&] {
             // Unlike the building west of (4, 4) in the case above, a building south of it leaves
             // planting allowed.
             tile(0, 1)->SetBuilding(1);
             update();
         },
         true},
        {"grain: a ripe crop on own field", &meadow, 3, field(0, 59, 0, false), true},
        {"grain: own field of pattern 62", &meadow, 3, field(0, 0xFF, 62, false), true},
        {"grain: pattern 62 under a street", &meadow, 3, field(0, 0xFF, 62, true), false},
        {"grain: another player's field", &meadow, 3, field(1, 59, 0, false), false},
        {"wine: own ripe grapes", &meadow, 4,
         [&] {
             // Element 57 is found and 56 is not; the growth tests show a young vine, 54, growing
             // up to 57.
             tile(0, 0)->Owner = 0;
             tile(0, 0)->MapElement = 57;
         },
         true},
        {"wine: unripe grapes", &meadow, 4,
         [&] {
             tile(0, 0)->Owner = 0;
             tile(0, 0)->MapElement = 56;
         },
         false},
        {"crusher: stone north of it", &meadow, 5, [&] { tile(0, -1)->Pattern = 130; }, true},
        {"crusher: a unit on it", &meadow, 5,
         [&] {
             // The stone pattern north of (4, 4) makes it a crusher hit, but a unit standing on
             // (4, 4) takes it out again.
             tile(0, -1)->Pattern = 130;
             FillUnit(4, 4, 0, 1);
         },
         false},
        {"computer field: free field ground", &meadow, 6, [] {}, true},
        {"computer field: its own marking", &meadow, 7, [&] { tile(0, 0)->SetMarking(0, 3); }, false},
        {"computer field: another's marking", &meadow, 8, [&] { tile(0, 0)->SetMarking(1, 3); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FixtureWorld w(*c.map);
        ASSERT_TRUE(w.Ok()) << w.Error();
        // The set-ups write into lpMAP, which exists only once the world above is built.
        c.setUp();
        const Hits hits = Search(c.kind, 5, 5);
        EXPECT_EQ(!hits.empty() && hits[0] == std::make_pair(4, 4), c.found);
    }
}

// ---------------------------------------------------------------- house sites

struct Site {
    u8 type;
    u8 x, y; // the entrance
    // The map cells of the footprint flagged CELL_BUILDING, for a site whose entrance is at (x,
    // y), as SiteCells lists them.
    std::vector<std::pair<int, int>> Body() const {
        return SiteCells(type, x, y, [](u8 f) { return f & L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING; });
    }
    // A body cell other than the entrance; the ground cases change it and then read its verdict.
    std::pair<int, int> OtherBodyCell() const { return ::OtherBodyCell(type, x, y); }
    // A cell that only has to be kept clear.
    std::pair<int, int> RingCell() const {
        // The first cell whose flags equal CELL_CLEARANCE exactly, so a cell that also carries
        // CELL_BUILDING never counts; at(0) throws if the type has none.
        return SiteCells(type, x, y, [](u8 f) { return f == L_HOUSE_DESCRIPTION_STRUCT::CELL_CLEARANCE; })
            .at(0);
    }
    // Reads a map cell's verdict from the 10 x 10 result grid, in which the entrance sits at
    // column 5 + EntranceX and row 5 + EntranceY. The cell one east of the entrance is therefore
    // at column 6 + EntranceX of the same row.
    u8 Verdict(const u8 *result, std::pair<int, int> cell) const {
        const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[type];
        const int col = cell.first - x + 5 + d.EntranceX, row = cell.second - y + 5 + d.EntranceY;
        return result[row * 10 + col];
    }
};

// The map tile of a cell pair.
L_MAPPOS *At(std::pair<int, int> c) { return lpMAP->GetMapPos(c.first, c.second); }

// Mine ground under every body cell: the pattern, texture direction 0.
void MineGround(const Site &s, u8 pattern) {
    for (const auto &c : s.Body()) {
        At(c)->Pattern = pattern;
        At(c)->SetTextureDirection(0);
    }
    // One update after all the body cells are changed, rather than one per cell.
    lpMAP->UpdateAll();
}

// On cleared open ground every type but 4 and 5 is allowed, with 3 on its own cell and 0 on a body
// cell. Those two are refused, with 2 and 4 there. A clearance cell reads 5 for all types.
TEST(HouseSite, OpenGroundTakesEveryOrdinaryTypeAndMinesOnlyTheirGround) {
    FixtureWorld w(Open(24, 24));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Clears the map up for player 0, the player the checks below ask for; GroundRules shows that
    // a body cell with Reconnaissance 0 refuses the site.
    lpMAP->ClearUpAll(0);
    // Types 0 to 28; a later test refuses 29 as a type that does not exist.
    for (u8 type = 0; type < 29; type++) {
        SCOPED_TRACE(int(type));
        // The entrance is far enough from the edges of the 24 x 24 map that every type is expected
        // to fit.
        const Site s{type, 12, 16};
        // One verdict for each cell of the 10 x 10 footprint grid.
        u8 result[100];
        const bool mine = type == 4 || type == 5;
        EXPECT_EQ(L_MAPCHECK_CanBuildHouseMarking(s.x, s.y, type, 0, result), mine ? 0u : 1u);
        EXPECT_EQ(s.Verdict(result, {s.x, s.y}), mine ? 2 : 3);
        EXPECT_EQ(s.Verdict(result, s.OtherBodyCell()), mine ? 4 : 0);
        EXPECT_EQ(s.Verdict(result, s.RingCell()), 5);
    }
}

TEST(HouseSite, GroundRules) {
    using SetUp = std::function<void(const Site &)>;
    // Wraps a tile change into a set-up for the site's other body cell; ring does the same for its
    // first clearance cell.
    auto body = [](std::function<void(L_MAPPOS *)> f) {
        return [f](const Site &s) { f(At(s.OtherBodyCell())); };
    };
    auto ring = [](std::function<void(L_MAPPOS *)> f) { return [f](const Site &s) { f(At(s.RingCell())); }; };
    // own defaults to 3, which the marking's own cell keeps even when another cell refuses the
    // site. Only the gold mine on coal-mine ground shows 2 there, like the mines on meadow.
    struct Case {
        const char *name;
        u8 type;
        SetUp setUp;
        u32 allowed;
        char cell;  // the cell the set-up changed: 'b' a body cell, 'r' a clearance cell, 0 none
        // In these cases every refusing cell shows 1. A street marking or a field beside the site
        // keeps 5 and is allowed, and another player's site marking on a body cell keeps 0.
        u8 verdict; // its verdict
        u8 own = 3; // the verdict of the marking's own cell
    } cases[] = {
        {"storehouse on open meadow", 11, [](const Site &) {}, 1, 0, 0},
        {"quarry on open meadow", 14, [](const Site &) {}, 1, 0, 0},
        {"a street on a body cell", 0, body([](L_MAPPOS *t) { t->SetStreet(1, 0); }), 0, 'b', 1},
        {"a tree on a body cell", 0, body([](L_MAPPOS *t) { t->MapElement = MkDefines_MatureTree(3); }), 0,
         'b', 1},
        {"a flower on a body cell", 0, body([](L_MAPPOS *t) { t->MapElement = 0; }), 1, 'b', 0},
        {"a steep body cell", 9, body([](L_MAPPOS *t) {
             // One body cell is raised to 60 among level ground, and the map is updated before the
             // check runs.
             t->Height = 60;
             lpMAP->UpdateAll();
         }),
         0, 'b', 1},
        {"an unexplored body cell", 0, body([](L_MAPPOS *t) { t->Reconnaissance = 0; }), 0, 'b', 1},
        {"own marking on a body cell", 0, body([](L_MAPPOS *t) { t->SetMarking(0, 3); }), 0, 'b', 1},
        {"another player's site on a body cell", 0, body([](L_MAPPOS *t) { t->SetMarking(1, 2); }), 1, 'b',
         0},
        {"a building beside the site", 0, ring([](L_MAPPOS *t) { t->SetBuilding(1); }), 0, 'r', 1},
        {"own house site beside it", 0, ring([](L_MAPPOS *t) { t->SetMarking(0, 2); }), 0, 'r', 1},
        {"own street marking beside it", 0, ring([](L_MAPPOS *t) { t->SetMarking(0, 1); }), 1, 'r', 5},
        {"a construction border beside it", 0, ring([](L_MAPPOS *t) { t->SetBorderType(3); }), 0, 'r', 1},
        {"a field beside it", 0, ring([](L_MAPPOS *t) { t->SetBorderType(1); }), 1, 'r', 5},
        {"coal mine on its ground", 4, [](const Site &s) { MineGround(s, 166); }, 1, 'b', 0},
        {"gold mine on its ground", 5, [](const Site &s) { MineGround(s, 173); }, 1, 'b', 0},
        {"gold mine on coal-mine ground", 5, [](const Site &s) { MineGround(s, 168); }, 0, 'b', 4, 2},
        {"coal mine on its ground turned", 4,
         [](const Site &s) {
             // Mine ground with one body cell turned to texture direction 1: the coal mine is
             // refused with 4 on that cell, so the ground's direction counts as well as its
             // pattern.
             MineGround(s, 166);
             At(s.OtherBodyCell())->SetTextureDirection(1);
         },
         0, 'b', 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FixtureWorld w(Open(24, 24));
        ASSERT_TRUE(w.Ok()) << w.Error();
        // Each case builds its own world and clears it up for player 0 before running its set-up.
        lpMAP->ClearUpAll(0);
        const Site s{c.type, 12, 16};
        c.setUp(s);
        u8 result[100];
        EXPECT_EQ(L_MAPCHECK_CanBuildHouseMarking(s.x, s.y, c.type, 0, result), c.allowed);
        // The same answer with a null result pointer, so the check also runs without a grid to
        // fill.
        EXPECT_EQ(L_MAPCHECK_CanBuildHouseMarking(s.x, s.y, c.type, 0, nullptr), c.allowed);
        if (c.cell) {
            EXPECT_EQ(s.Verdict(result, c.cell == 'b' ? s.OtherBodyCell() : s.RingCell()), c.verdict);
        }
        EXPECT_EQ(s.Verdict(result, {s.x, s.y}), c.own) << "the marking's own cell";
    }
}

TEST(HouseSite, RefusesSitesOffTheMapAndTypesThatDoNotExist) {
    FixtureWorld w(Open(24, 24));
    ASSERT_TRUE(w.Ok()) << w.Error();
    lpMAP->ClearUpAll(0);
    u8 result[100];
    EXPECT_EQ(L_MAPCHECK_CanBuildHouseMarking(1, 1, 0, 0, result), 0u) << "the footprint leaves the map";
    EXPECT_EQ(L_MAPCHECK_CanBuildHouseMarking(12, 16, 29, 0, result), 0u);
    EXPECT_EQ(L_MAPCHECK_CanBuildHouseMarking(12, 16, 255, 0, result), 0u);
    // After the three refusals, all 100 entries read 5.
    for (u8 v : result)
        EXPECT_EQ(v, 5);
}

// ---------------------------------------------------------------- foreign units

const s32 DX[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0}, DY[9] = {-1, -1, 0, 1, 1, 1, 0, -1, -1};

// For each direction, a unit of player 1 stands one step ahead of a player-0 unit at (20, 20), and
// both searches find it. Then its tile is cleared and another stands one step behind, which the
// single search must miss.
TEST(EnemySearch, FindsHostileUnitsInFrontInEveryDirectionAndNoneBehind) {
    for (u8 d = 0; d < 9; d++) {
        SCOPED_TRACE(int(d));
        FixtureWorld w(Open(40, 40));
        ASSERT_TRUE(w.Ok()) << w.Error();
        FillUnit(20, 20, 14, 0);
        const u16 front = FillUnit(static_cast<u8>(20 + DX[d]), static_cast<u8>(20 + DY[d]), 14, 1);
        EXPECT_EQ(L_MAPCHECK_SearchEnemy(20, 20, d, 0), front);
        u16 out[4];
        EXPECT_EQ(L_MAPCHECK_SearchEnemiesForArcher(20, 20, d, out, 4, 0), 1u);
        EXPECT_EQ(out[0], front);
        // Direction 8 gets only the front checks.
        if (d == 8)
            continue;
        // Clears only the tile's unit reference, to 0xFFFF (the value the search returns for
        // none), so the front unit is no longer met.
        lpMAP->GetMapPos(20 + DX[d], 20 + DY[d])->Unit = 0xFFFF;
        FillUnit(static_cast<u8>(20 - DX[d]), static_cast<u8>(20 - DY[d]), 14, 1);
        EXPECT_EQ(L_MAPCHECK_SearchEnemy(20, 20, d, 0), 0xFFFF) << "behind the unit";
    }
}

TEST(EnemySearch, SkipsAlliesAndTheUnseenPlayers) {
    FixtureWorld w(Open(40, 40), 8);
    ASSERT_TRUE(w.Ok()) << w.Error();
    FillUnit(20, 20, 14, 0);
    // North: rows are scanned from the far end, so the ally at (20, 17) comes first.
    const u16 ally = FillUnit(20, 17, 14, 1);
    const u16 hostile = FillUnit(20, 19, 14, 2);
    EXPECT_EQ(L_MAPCHECK_SearchEnemy(20, 20, 0, 0), ally) << "not allied yet";
    // With relation 1 set from player 0 towards player 1, the search passes over player 1's unit
    // and finds player 2's, which is nearer the start.
    GLOBAL_GAME_DATA.Player[0].Relation[1] = 1;
    EXPECT_EQ(L_MAPCHECK_SearchEnemy(20, 20, 0, 0), hostile);
    // Players 6 and 7 are never hostile here, whatever the relation says.
    lpMAP->GetMapPos(20, 19)->Unit = 0xFFFF;
    FillUnit(20, 18, 14, 6);
    EXPECT_EQ(L_MAPCHECK_SearchEnemy(20, 20, 0, 0), 0xFFFF);

    // The archer's search takes every unit of another player, allies too, up to max.
    u16 out[3] = {0xAAAA, 0xAAAA, 0xAAAA};
    // With max 2 the two units left in the area are the ally and player 6's unit; the ally comes
    // first because rows run from the far end.
    EXPECT_EQ(L_MAPCHECK_SearchEnemiesForArcher(20, 20, 0, out, 2, 0), 2u);
    EXPECT_EQ(out[0], ally);
    EXPECT_EQ(out[2], 0xAAAA) << "nothing past max";
    // Searching as player 1, its own unit drops out and player 2's unit is off its tile, so the
    // one hit left is player 6's; the player-0 unit on the start tile is not counted.
    EXPECT_EQ(L_MAPCHECK_SearchEnemiesForArcher(20, 20, 0, out, 3, 1), 1u) << "player 1 sees the unit of 6";
}

TEST(EnemySearch, RefusesOtherDirectionsAndClipsAtTheEdge) {
    FixtureWorld w(Open(12, 12));
    ASSERT_TRUE(w.Ok()) << w.Error();
    FillUnit(1, 1, 14, 0);
    const u16 corner = FillUnit(0, 0, 14, 1);
    u16 out[4];
    // Directions 9, 10 and 255 give no unit and zero hits.
    for (u8 d : {9, 10, 255}) {
        EXPECT_EQ(L_MAPCHECK_SearchEnemy(5, 5, d, 0), 0xFFFF);
        EXPECT_EQ(L_MAPCHECK_SearchEnemiesForArcher(5, 5, d, out, 4, 0), 0u);
    }
    // North-west of (1, 1) only the map's corner tile is left of the area.
    EXPECT_EQ(L_MAPCHECK_SearchEnemy(1, 1, 7, 0), corner);
    EXPECT_EQ(L_MAPCHECK_SearchEnemiesForArcher(1, 1, 7, out, 4, 0), 1u);
    EXPECT_EQ(L_MAPCHECK_SearchEnemy(10, 10, 3, 0), 0xFFFF) << "an area that leaves the map";
}

// Runs with no world at all, so the masks cannot come from a loaded map.
TEST(SearchMasks, TheWorldBuildsEveryMaskItself) {
    // No world, no data: the masks are there.
    ASSERT_EQ(lpMAP, nullptr);
    // The ids just outside the ranges this test reads, 50 to 58 and 411 to 435, have no mask, and
    // neither does 0.
    for (u16 s : {49, 59, 410, 436, 0})
        EXPECT_EQ(L_MAPCHECK_GetMask(s), nullptr) << s;
    // For bases 50 and 411, base + 8 is a square mask set at its centre, and base itself covers
    // its whole centre column.
    for (u16 base : {50, 411}) {
        const L_MAPCHECK_MASK *around = L_MAPCHECK_GetMask(static_cast<u16>(base + 8));
        ASSERT_NE(around, nullptr);
        EXPECT_EQ(around->Width, around->Height);
        EXPECT_TRUE(around->At(around->Width / 2, around->Height / 2));
        const L_MAPCHECK_MASK *north = L_MAPCHECK_GetMask(base);
        for (u32 y = 0; y < north->Height; y++)
            EXPECT_TRUE(north->At(north->Width / 2, y)) << "straight ahead is searched";
    }
    EXPECT_GT(L_MAPCHECK_GetMask(411)->Height, L_MAPCHECK_GetMask(50)->Height) << "archers see further";
    // Ids 420 to 435 are circles of radius 1 to 16. Each is 2r + 1 wide, with its centre and the
    // middles of its top row and left column set.
    for (u32 r = 1; r <= 16; r++) {
        const L_MAPCHECK_MASK *c = L_MAPCHECK_GetMask(static_cast<u16>(419 + r));
        EXPECT_EQ(c->Width, 2 * r + 1);
        EXPECT_EQ(c->Height, 2 * r + 1);
        EXPECT_TRUE(c->At(r, r) && c->At(r, 0) && c->At(0, r));
        // At(0, 0) is the corner offset (-r, -r). It is in the mask only for r = 1, so from r = 2
        // on the corners fall outside.
        EXPECT_EQ(c->At(0, 0), r == 1) << "round, not square";
    }
}

} // namespace
