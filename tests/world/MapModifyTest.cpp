// The map modifier on small fixture maps: streets pieced from their neighbours, fences,
// stone and ore running out, planting and growth, rubble and exploring.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "WorldFill.h"
#include "common/FixtureWorld.h"
#include "framework/QorvanApp.h"
#include "tools/mkdata/MkDefines.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_WORLD_CHECK.h"
#include "world/X_MAPELEMENT_STRUCT.h"

namespace {

// Same map-text helper as in the search tests: h rows of w copies of c.
std::vector<std::string> Open(u32 w, u32 h, char c = '.') {
    return std::vector<std::string>(h, std::string(w, c));
}

// The map tile at (x, y), read and written directly by the tests.
L_MAPPOS *T(int x, int y) { return lpMAP->GetMapPos(x, y); }
// The low nibble of the street byte, the piece; 0x31 gives piece 1.
u8 Piece(int x, int y) { return T(x, y)->Street & 0x0F; }
// The high nibble, the rotation; 0x31 gives rotation 3.
u8 Rotation(int x, int y) { return T(x, y)->Street >> 4; }

// ---------------------------------------------------------------- streets

TEST(Streets, EachNeighbourLayoutGivesItsPiece) {
    // Neighbour bits: 1 west, 2 east, 4 north, 8 south. Pieces as street bytes 1, 3, 5, 7.
    struct Case {
        // mask uses the neighbour bits above. rotations lists every rotation the piece may take,
        // more than one where the world's generator chooses.
        u8 mask;
        u8 piece;
        std::set<u8> rotations;
    } cases[] = {
        {0, 1, {0}},    {1, 1, {1, 3}}, {2, 1, {1, 3}},  {3, 1, {1, 3}},
        {4, 1, {0, 2}}, {8, 1, {0, 2}}, {12, 1, {0, 2}}, {5, 3, {2}},
        {6, 3, {3}},    {9, 3, {1}},    {10, 3, {0}},    {7, 5, {3}},
        {11, 5, {1}},   {13, 5, {2}},   {14, 5, {0}},    {15, 7, {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mask));
        FixtureWorld w(Open(9, 9));
        ASSERT_TRUE(w.Ok()) << w.Error();
        // Offsets in bit order: bit 0 west, 1 east, 2 north, 3 south. So mask 6 lays streets east
        // and north of (4, 4), which must give piece 3 at rotation 3.
        const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
        for (int i = 0; i < 4; i++)
            if (c.mask & (1 << i))
                T(4 + dx[i], 4 + dy[i])->SetStreet(1, 0);
        // Pieces (4, 4) from the streets around it; the last argument, 3, comes back as the tile's
        // owner.
        lpMAPMODIFY->SetStreetPattern(4, 4, 3);
        EXPECT_EQ(Piece(4, 4), c.piece);
        EXPECT_EQ(c.rotations.count(Rotation(4, 4)), 1u) << int(Rotation(4, 4));
        EXPECT_EQ(T(4, 4)->Owner, 3);
    }
}

TEST(Streets, ANewStreetReshapesItsNeighbours) {
    FixtureWorld w(Open(9, 10));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Between two streets west and east: a straight piece east-west (odd rotation), and the
    // two ends turn to point at it.
    lpMAPMODIFY->SetNewStreet(3, 4, 0);
    lpMAPMODIFY->SetNewStreet(5, 4, 0);
    // Laid by player 1: re-piecing moves the ends' owner from 0 to 1.
    lpMAPMODIFY->SetNewStreet(4, 4, 1);
    for (int x : {3, 4, 5}) {
        EXPECT_EQ(Piece(x, 4), 1) << x;
        EXPECT_EQ(Rotation(x, 4) % 2, 1) << x;
        EXPECT_EQ(T(x, 4)->Owner, 1) << "re-pieced streets take the new street's player";
    }
    // Streets on all four sides of an empty tile, then on it: a crossing, the arms point at
    // it.
    for (const auto &p :
         {std::make_pair(3, 7), std::make_pair(5, 7), std::make_pair(4, 6), std::make_pair(4, 8)})
        lpMAPMODIFY->SetNewStreet(static_cast<u8>(p.first), static_cast<u8>(p.second), 1);
    // The crossing is laid last, after its four arms, so each arm is re-pieced towards it.
    lpMAPMODIFY->SetNewStreet(4, 7, 1);
    EXPECT_EQ(Piece(4, 7), 7);
    EXPECT_EQ(Piece(4, 6), 1);
    EXPECT_EQ(Rotation(4, 6) % 2, 0) << "north-south";
    EXPECT_EQ(Piece(3, 7), 1);
    EXPECT_EQ(Rotation(3, 7) % 2, 1) << "east-west";
    std::string why;
    // The map must still pass the world's integrity check after all the re-piecing.
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
}

// The rotations of straight pieces and crossings are drawn from the world's generator: the
// same seed and the same streets give the same pieces on every machine.
TEST(Streets, TheSameSeedLaysTheSameStreets) {
    FixtureWorld w(Open(12, 12));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Seeds the generator, so the straight pieces and the crossing get the same rotations on every
    // run.
    QorvanApp::Randomize(666);
    // A row of streets from x 2 to 9 on y 5, then a column from y 2 to 9 on x 6, crossing at (6,
    // 5).
    for (u8 x = 2; x < 10; x++)
        lpMAPMODIFY->SetNewStreet(x, 5, 0);
    for (u8 y = 2; y < 10; y++)
        lpMAPMODIFY->SetNewStreet(6, y, 0);
    // Entry i is the tile at x = 1 + i; entries 0 and 9 lie one tile past each end of the row and
    // stay 0.
    const u8 row[10] = {0x00, 0x11, 0x31, 0x31, 0x11, 0x07, 0x11, 0x11, 0x11, 0x00};
    // Entry i is the tile at y = 1 + i; entries 0 and 9 again lie one past each end of the column.
    const u8 column[10] = {0x00, 0x21, 0x21, 0x01, 0x07, 0x01, 0x21, 0x21, 0x21, 0x00};
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(T(1 + i, 5)->Street, row[i]) << "row 5, x " << 1 + i;
        EXPECT_EQ(T(6, 1 + i)->Street, column[i]) << "column 6, y " << 1 + i;
    }
}

TEST(Streets, AStreetOverAFieldTakesItsPlace) {
    FixtureWorld w(Open(9, 9));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Two fields of player 0 side by side, the layout the fence test shows joining.
    lpMAPMODIFY->SetBorder(0, 1, 4, 4);
    lpMAPMODIFY->SetBorder(0, 1, 5, 4);
    // Element 58, the crop the growth test calls sown, so the street has to clear an element as
    // well as a border.
    T(4, 4)->MapElement = 58;
    lpMAPMODIFY->SetNewStreet(4, 4, 0);
    EXPECT_EQ(T(4, 4)->GetBorderType(), 0);
    EXPECT_EQ(T(4, 4)->MapElement, X_MAPELEMENT_NONE);
    EXPECT_TRUE(T(4, 4)->IsStreet());
    EXPECT_EQ(T(5, 4)->Border, 0xF1) << "the field next to it is fenced towards the street again";
    // Off the map nothing happens.
    lpMAPMODIFY->SetNewStreet(9, 4, 0);
    lpMAPMODIFY->SetNewStreet(200, 200, 0);
    EXPECT_FALSE(T(9, 4)->IsStreet());
}

// ---------------------------------------------------------------- fences

TEST(Fences, FieldsOfOneOwnerJoinAndForeignFieldsKeepTheirFence) {
    FixtureWorld w(Open(9, 9));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // A street comes first, to show that fencing the tile as a field removes it.
    T(4, 4)->SetStreet(1, 2);
    // SetBorder takes the owner first and the border type second; these tests use type 1 for
    // fields and 2 for a vineyard.
    lpMAPMODIFY->SetBorder(0, 1, 4, 4);
    EXPECT_EQ(T(4, 4)->Border, 0xF1);
    EXPECT_EQ(T(4, 4)->Pattern, 62);
    EXPECT_EQ(T(4, 4)->GetTextureDirection(), 0);
    EXPECT_EQ(T(4, 4)->Street, 0);
    EXPECT_EQ(T(4, 4)->Owner, 0);
    EXPECT_FALSE(T(4, 4)->Flags & 8) << "a fenced tile is no longer free field ground";

    lpMAPMODIFY->SetBorder(0, 1, 5, 4); // east of it, same owner
    lpMAPMODIFY->SetBorder(1, 1, 6, 4); // further east, another player
    lpMAPMODIFY->SetBorder(0, 2, 4, 5); // south of the first, a vineyard
    // A fence bit per side: clearing 0x20 opens (4, 4) to the east, giving 0xF1 & ~0x20 = 0xD1.
    // (5, 4) loses 0x80 on its west side but keeps its east fence towards player 1's field.
    EXPECT_EQ(T(4, 4)->Border, 0xF1 & ~0x20) << "open towards east only";
    EXPECT_EQ(T(5, 4)->Border, 0xF1 & ~0x80) << "open towards west; fenced towards the foreign field";
    EXPECT_EQ(T(6, 4)->Border, 0xF1);
    // The vineyard keeps its own full byte 0xF2 and gets element 54, the young vine of the growth
    // test.
    EXPECT_EQ(T(4, 5)->Border, 0xF2) << "a vineyard does not join a field";
    EXPECT_EQ(T(4, 5)->MapElement, 54);

    lpMAPMODIFY->ClearBorder(0, 5, 4);
    EXPECT_EQ(T(5, 4)->GetBorderType(), 0);
    EXPECT_EQ(T(5, 4)->Owner, 0) << "the owner stays";
    EXPECT_EQ(T(4, 4)->Border, 0xF1) << "the fence towards the cleared tile is back";
    EXPECT_EQ(T(6, 4)->Border, 0xF1);
}

// The construction border of a storehouse (type 11) for player 2 at (12, 12). Its grid is the
// footprint centred on the house position, so column 5, row 5 falls on (12, 12).
TEST(Fences, AConstructionSiteIsFencedOnItsBodyCellsAndCleared) {
    FixtureWorld w(Open(24, 24));
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u8 type = 11, hx = 12, hy = 12;
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[type];
    // Laying it must set border type 3 and owner 2 on exactly the CELL_BUILDING cells of the grid,
    // and leave every other cell at type 0.
    lpMAPMODIFY->SetConstructionBorder(type, 2, hx, hy, 1, 7);
    for (u32 row = 0; row < 10; row++)
        for (u32 col = 0; col < 10; col++) {
            const L_MAPPOS *t = T(hx - 5 + static_cast<int>(col), hy - 5 + static_cast<int>(row));
            const bool body = d.Footprint[row][col] & L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING;
            EXPECT_EQ(t->GetBorderType(), body ? 3 : 0) << col << ", " << row;
            if (body) {
                EXPECT_EQ(t->Owner, 2);
            }
        }
    // The same call with 0 in place of 1 removes it, and the whole map is checked, not only the
    // footprint.
    lpMAPMODIFY->SetConstructionBorder(type, 2, hx, hy, 0);
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 24; x++)
            EXPECT_EQ(T(x, y)->GetBorderType(), 0);
}

// ---------------------------------------------------------------- stone and ore

TEST(Stone, EdgesFollowTheStoneNeighbours) {
    // Sides N, E, S, W; expected pattern and texture direction (255: unchanged).
    struct Case {
        bool n, e, s, w;
        // From the table: one stone side gives 139 turned to that side (N 0, E 1, S 2, W 3). Two
        // adjacent sides give 138 (NE 0, ES 1, SW 2, WN 3), two opposite give 140 (NS 0, EW 1),
        // and three give 141 turned to the open side. No side gives pattern 0, and all four leave
        // pattern and direction alone.
        u8 pattern, dir;
    } cases[] = {
        {0, 0, 0, 0, 0, 255}, {1, 0, 0, 0, 139, 0}, {0, 1, 0, 0, 139, 1}, {0, 0, 1, 0, 139, 2},
        {0, 0, 0, 1, 139, 3}, {1, 1, 0, 0, 138, 0}, {0, 1, 1, 0, 138, 1}, {0, 0, 1, 1, 138, 2},
        {1, 0, 0, 1, 138, 3}, {1, 0, 1, 0, 140, 0}, {0, 1, 0, 1, 140, 1}, {0, 1, 1, 1, 141, 0},
        {1, 0, 1, 1, 141, 1}, {1, 1, 0, 1, 141, 2}, {1, 1, 1, 0, 141, 3}, {1, 1, 1, 1, 24, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("NESW ") + char('0' + c.n) + char('0' + c.e) + char('0' + c.s) +
                     char('0' + c.w));
        FixtureWorld w(Open(7, 7, 'h')); // heath: pattern 20
        ASSERT_TRUE(w.Ok()) << w.Error();
        // (3, 3) starts as pattern 24 at direction 2, so an unchanged direction reads back as 2.
        T(3, 3)->Pattern = 24;
        T(3, 3)->SetTextureDirection(2);
        if (c.n)
            T(3, 2)->Pattern = 130;
        if (c.e)
            T(4, 3)->Pattern = 130;
        if (c.s)
            T(3, 4)->Pattern = 130;
        if (c.w)
            T(2, 3)->Pattern = 130;
        lpMAPMODIFY->UpdateStone(3, 3);
        EXPECT_EQ(T(3, 3)->Pattern, c.pattern);
        EXPECT_EQ(T(3, 3)->GetTextureDirection(), c.dir == 255 ? 2 : c.dir);
    }
    // A stone tile is left alone.
    FixtureWorld w(Open(5, 5, 's'));
    const u8 before = T(2, 2)->Pattern;
    lpMAPMODIFY->UpdateStone(2, 2);
    EXPECT_EQ(T(2, 2)->Pattern, before);
}

TEST(Stone, EachStoneTakenAndTheLastLeavesPlainGround) {
    // A stone ridge north-south; (3, 3) in its middle, with stage 1 left.
    FixtureWorld w({".......", "...s...", "...s...", "...s...", "...s...", "...s...", "......."}, 2,
                   {"3333333", "3333333", "3333333", "3339333", "3333333", "3333333", "3333333"}, 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    for (int y = 1; y <= 5; y++)
        T(3, y)->Pattern = 132; // stage 4
    T(3, 3)->Pattern = 129;     // stage 1
    // Gives the tiles west and east of the ridge their edge patterns, so the reduce below can be
    // seen to redo them.
    for (int y = 1; y <= 5; y++) {
        lpMAPMODIFY->UpdateStone(2, static_cast<u8>(y));
        lpMAPMODIFY->UpdateStone(4, static_cast<u8>(y));
    }
    ASSERT_EQ(T(2, 3)->Pattern, 139);

    // One unit taken from the tile at stage 1, which stays stone at 128.
    EXPECT_EQ(lpMAPMODIFY->ReduceStoneAmount(3, 3), 1u);
    EXPECT_EQ(T(3, 3)->Pattern, 128);
    // The six tiles from it eastwards settle towards their mean: (18 x 10 + 48) / 16.
    EXPECT_EQ(T(3, 3)->Height, 14);

    // A tile at 128 still gives a unit; after that it is ground, and its neighbours are redone as
    // UpdateStone would do them.
    EXPECT_EQ(lpMAPMODIFY->ReduceStoneAmount(3, 3), 1u);
    EXPECT_EQ(T(3, 3)->Pattern, 140) << "stone north and south of it: an edge between them";
    EXPECT_EQ(T(3, 3)->GetTextureDirection(), 0);
    EXPECT_EQ(T(2, 3)->Pattern, 0) << "no stone beside it any more";
    EXPECT_EQ(T(2, 2)->Pattern, 139) << "still beside stone";
    EXPECT_EQ(lpMAPMODIFY->ReduceStoneAmount(3, 3), 0u) << "no stone left there";
    // x 200 is off the map, so nothing is taken there.
    EXPECT_EQ(lpMAPMODIFY->ReduceStoneAmount(200, 3), 0u);
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
}

// The area of w x h tiles from (1, 1) in one pattern.
void Paint(int w, int h, u8 pattern) {
    // Rows and columns count from 1, so (1, 1) is the area's top-left tile.
    for (int y = 1; y <= h; y++)
        for (int x = 1; x <= w; x++)
            T(x, y)->Pattern = pattern;
}
// An ore area, each tile holding the given amount of coal (type 2, patterns 152..155).
void Ore(int w, int h, int amount) { Paint(w, h, static_cast<u8>(152 + amount)); }

// The areas are 10 x 8 from (1, 1), covering x 1 to 10 and y 1 to 8; the outer ring is their first
// and last row and column.
TEST(Ore, TheOuterRingLastsUntilTheInnerTilesAreSpent) {
    FixtureWorld w(Open(14, 12));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // All amount 1: the outer ring does not qualify, the last inner tile in scan order wins.
    Ore(10, 8, 1);
    // With every tile at amount 1, only the inner 8 x 6 tiles qualify, and the last of them in row
    // order, area column 8 of row 6 (map (9, 7)), drops from 153 to 152.
    EXPECT_EQ(lpMAPMODIFY->ReduceResource(2, 1, 1, 10, 8), 1u);
    EXPECT_EQ(T(1 + 8, 1 + 6)->Pattern, 152) << "column 8 of row 6";
    for (int y = 1; y <= 8; y++)
        for (int x = 1; x <= 10; x++)
            if (x != 9 || y != 7) {
                EXPECT_EQ(T(x, y)->Pattern, 153) << x << ", " << y;
            }

    // The richest tile goes first, down to the amount of the others.
    Ore(10, 8, 1);
    // (5, 4) at amount 3 is taken from twice, 155 to 154 to 153, until it is level with the rest.
    T(5, 4)->Pattern = 155; // amount 3
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(lpMAPMODIFY->ReduceResource(2, 1, 1, 10, 8), 1u);
        EXPECT_EQ(T(5, 4)->Pattern, 154 - i);
    }
    // The third call finds all tiles at 1 again, so (9, 7) gives and (5, 4) stays at 153.
    EXPECT_EQ(lpMAPMODIFY->ReduceResource(2, 1, 1, 10, 8), 1u);
    EXPECT_EQ(T(5, 4)->Pattern, 153) << "level with the others: the last in scan order gives";

    // A tile alone gives its amount + 1 units, then it is worn ground.
    Paint(10, 8, 0);
    T(5, 4)->Pattern = 155;
    // Amount 3 gives four units: 155 goes to 154, 153 and 152, then the fourth call leaves worn
    // ground at 35 to 37, and the fifth finds nothing.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(lpMAPMODIFY->ReduceResource(2, 1, 1, 10, 8), 1u) << i;
    EXPECT_TRUE(T(5, 4)->Pattern >= 35 && T(5, 4)->Pattern <= 37) << int(T(5, 4)->Pattern);
    EXPECT_EQ(lpMAPMODIFY->ReduceResource(2, 1, 1, 10, 8), 0u);
}

TEST(Ore, AreasAndAmounts) {
    struct Case {
        const char *name;
        std::function<void()> setUp;
        u8 type;
        int x, y, w, h;
        u32 taken;
        // At the area's edge, gold gives at amount 2 and not at 1. One tile in from the edge it
        // gives at 1 and not at 0, while a type-1 tile at (4, 4) gives even at 0 and ends spent.
        int tx, ty; // the tile taken from
        u8 pattern; // its pattern after, 0: one of the type's end patterns
    } cases[] = {
        // The first ore tile met always beats the start, even with amount 0.
        {"a spent-out inner tile", [] { T(4, 4)->Pattern = 148; }, 1, 1, 1, 8, 8, 1, 4, 4, 0},
        {"gold at the area's edge, amount 2", [] { T(1, 4)->Pattern = 146; }, 0, 1, 1, 8, 8, 1, 1, 4, 145},
        {"gold at the area's edge, amount 1", [] { T(1, 4)->Pattern = 145; }, 0, 1, 1, 8, 8, 0, 1, 4, 145},
        {"next to the edge, amount 0", [] { T(2, 4)->Pattern = 144; }, 0, 1, 1, 8, 8, 0, 2, 4, 144},
        {"next to the edge, amount 1", [] { T(2, 4)->Pattern = 145; }, 0, 1, 1, 8, 8, 1, 2, 4, 144},
        {"another type's ore", [] { T(4, 4)->Pattern = 150; }, 2, 1, 1, 8, 8, 0, 4, 4, 150},
        {"an area off the map", [] { T(4, 4)->Pattern = 150; }, 1, 40, 40, 8, 8, 0, 4, 4, 150},
        {"a type that does not exist", [] { T(4, 4)->Pattern = 150; }, 3, 1, 1, 8, 8, 0, 4, 4, 150},
        // An area clipped by the map keeps its edges where the caller put them.
        {"clipped area", [] { T(1, 1)->Pattern = 150; }, 1, -1, -1, 8, 8, 1, 1, 1, 149},
    };
    // End patterns per type, read only in the case whose pattern is 0.
    const std::set<u8> endPatterns[3] = {{156, 157, 158, 159}, {160, 161, 162, 163, 164}, {35, 36, 37}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FixtureWorld w(Open(12, 12));
        ASSERT_TRUE(w.Ok()) << w.Error();
        c.setUp();
        EXPECT_EQ(lpMAPMODIFY->ReduceResource(c.type, c.x, c.y, c.w, c.h), c.taken);
        if (c.pattern) {
            EXPECT_EQ(T(c.tx, c.ty)->Pattern, c.pattern);
        } else {
            EXPECT_EQ(endPatterns[c.type].count(T(c.tx, c.ty)->Pattern), 1u) << int(T(c.tx, c.ty)->Pattern);
        }
    }
}

// ---------------------------------------------------------------- planting and growth

TEST(Planting, TheTerrainChoosesTheTree) {
    // The ground the world is built on, and the group the new tree must come from; a null group
    // means no tree may be planted.
    struct Case {
        char ground;
        const u8 *group;
        u32 size;
    } cases[] = {
        {'.', L_MAPMODIFY_TREE_NORMAL_GROUP, 12},
        {'h', L_MAPMODIFY_TREE_NORMAL_GROUP, 12},
        {'f', L_MAPMODIFY_TREE_FIR_GROUP, 11},
        {'p', L_MAPMODIFY_TREE_PRAIRIE_GROUP, 4},
        {'m', nullptr, 0},
        {'w', nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ground);
        FixtureWorld w(Open(5, 5, c.ground));
        ASSERT_TRUE(w.Ok()) << w.Error();
        EXPECT_EQ(lpMAPMODIFY->SetNewTree(2, 2), c.group ? 1u : 0u);
        const u8 e = T(2, 2)->MapElement;
        if (c.group) {
            EXPECT_NE(std::find(c.group, c.group + c.size, e), c.group + c.size) << int(e);
            EXPECT_EQ(lpMAPMODIFY->SetNewTree(2, 2), 0u) << "a tree stands there now";
        } else {
            EXPECT_EQ(e, X_MAPELEMENT_NONE);
        }
    }
}

TEST(Growth, FieldsVineyardsAndTreesGrowToTheirLastStage) {
    FixtureWorld w(Open(8, 4));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Fixed seed, so the chance growth of the crop at (5, 2) comes out the same on every run.
    QorvanApp::Randomize(666);
    const u8 sapling = 88, mature = MkDefines_MatureTree(0);
    T(1, 2)->Pattern = 61; // a field just sown
    T(2, 2)->Pattern = 60;
    T(2, 2)->SetStreet(1, 0); // a street over field ground: left alone
    T(3, 2)->MapElement = 54; // a young vine
    T(4, 2)->MapElement = sapling;
    T(5, 2)->MapElement = 58;      // sown crop on plain ground: grows only by chance of its light
    T(6, 1)->MapElement = sapling; // another row
    std::vector<u8> fieldPatterns;
    for (u32 call = 0; call < 40; call++) {
        // 2 + 176 x call is 2 modulo 176, so by the row rule of the next test every call grows row
        // 2 only, and row 1's sapling is never reached.
        lpMAPMODIFY->CheckForGrowing(2 + 176 * call);
        // Records each new pattern of the field at (1, 2) once. The first entry is the pattern
        // after the first call, so the starting 61 is never in the list.
        if (fieldPatterns.empty() || fieldPatterns.back() != T(1, 2)->Pattern)
            fieldPatterns.push_back(T(1, 2)->Pattern);
    }
    EXPECT_EQ(fieldPatterns, (std::vector<u8>{59, 60}));
    EXPECT_EQ(T(1, 2)->MapElement, 59) << "sown, then ripe";
    EXPECT_EQ(T(2, 2)->MapElement, X_MAPELEMENT_NONE);
    EXPECT_EQ(T(3, 2)->MapElement, 57) << "ripe grapes";
    EXPECT_EQ(T(4, 2)->MapElement, mature);
    EXPECT_EQ(T(5, 2)->MapElement, 59);
    EXPECT_EQ(T(6, 1)->MapElement, sapling) << "row 1 was never visited";
}

TEST(Growth, RowsWrapAtTheMapsHeightOr176) {
    struct Case {
        // The cases fit the counter taken modulo the larger of the height and 176, with no growth
        // when that row is at or past the height. So 181 on height 10 gives row 5, 175 gives none,
        // and 200 on height 200 gives row 0.
        u32 height, counter;
        int row; // the row that grows, -1 none
    } cases[] = {{10, 176, 0}, {10, 181, 5}, {10, 175, -1}, {200, 176, 176}, {200, 199, 199}, {200, 200, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " / " + std::to_string(c.counter));
        // A text of height - 1 rows; the loops below treat rows 0 to height - 1 as map rows, as
        // the exploring test reads 41 rows of a 40-row text.
        FixtureWorld w(Open(3, c.height - 1));
        ASSERT_TRUE(w.Ok()) << w.Error();
        // Every row's tile at x 1 starts as a just-sown field, so only the row that grows changes
        // to 59.
        for (u32 y = 0; y < c.height; y++)
            T(1, static_cast<int>(y))->Pattern = 61;
        lpMAPMODIFY->CheckForGrowing(c.counter);
        for (u32 y = 0; y < c.height; y++)
            EXPECT_EQ(T(1, static_cast<int>(y))->Pattern, static_cast<int>(y) == c.row ? 59 : 61) << y;
    }
}

TEST(Growth, TheLastElementOfTheTableEndsItsChain) {
    FixtureWorld w(Open(4, 4));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Tables from a file never let element 253 grow; one that does still reads nothing
    // past the table.
    X_MAPELEMENTS[253].Grows = 1;
    X_MAPELEMENTS[253].Animation.Frame[0] = 1;
    T(1, 1)->MapElement = 253;
    T(1, 1)->Light = 0;
    // Counter 1 visits row 1, where (1, 1) holds element 253.
    lpMAPMODIFY->CheckForGrowing(1);
    EXPECT_EQ(T(1, 1)->MapElement, X_MAPELEMENT_NONE);
}

// ---------------------------------------------------------------- rubble, clearing, exploring

TEST(HouseRemains, RubbleLeavesAWayInAndClearingFreesTheBody) {
    FixtureWorld w(Open(24, 24), 2, std::vector<std::string>(24, std::string(24, '2')), 5);
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u8 type = 0, hx = 12, hy = 12;
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[type];
    // The body cells of a sawmill (type 0) around (12, 12), centred as in the construction border
    // test, are marked as building of owner 1 with element 61.
    for (u32 row = 0; row < 10; row++)
        for (u32 col = 0; col < 10; col++)
            if (d.Footprint[row][col] & L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING) {
                L_MAPPOS *t = T(hx - 5 + static_cast<int>(col), hy - 5 + static_cast<int>(row));
                t->SetBuilding(1);
                t->Owner = 1;
                t->MapElement = 61;
            }
    // On level ground GetAverageHeight gives 10.
    EXPECT_EQ(lpMAPMODIFY->GetAverageHeight(hx, hy, type), 10);
    u32 col0, row0;
    // The first CELL_LEVELLING cell of the footprint; the ASSERT stops the test if type 0 has
    // none.
    ASSERT_EQ(d.FindCell(L_HOUSE_DESCRIPTION_STRUCT::CELL_LEVELLING, 0, col0, row0), 1u);
    // With n levelling cells at 10, raising one to 10 + 5n adds 5n to their sum and 5 to their
    // mean, so 10 becomes the 15 expected below.
    T(hx - 5 + static_cast<int>(col0), hy - 5 + static_cast<int>(row0))->Height =
        static_cast<u8>(10 + 5 * d.CountCells(L_HOUSE_DESCRIPTION_STRUCT::CELL_LEVELLING));
    EXPECT_EQ(lpMAPMODIFY->GetAverageHeight(hx, hy, type), 15)
        << "one levelled cell higher by their count x 5";

    // Clears the body's building marks first, then lays rubble over it.
    lpMAPMODIFY->ClearHouseBlocks(hx, hy, type);
    lpMAPMODIFY->SetHouseRubble(hx, hy, type);
    // firstRow will hold the footprint's first row with a body cell; firstInRow marks the first
    // body cell of each row.
    int firstRow = -1;
    for (u32 row = 0; row < 10; row++) {
        bool firstInRow = true;
        for (u32 col = 0; col < 10; col++) {
            if (!(d.Footprint[row][col] & L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING))
                continue;
            const L_MAPPOS *t = T(hx - 5 + static_cast<int>(col), hy - 5 + static_cast<int>(row));
            SCOPED_TRACE(std::to_string(col) + ", " + std::to_string(row));
            EXPECT_FALSE(t->IsBuilding());
            EXPECT_EQ(t->Owner, 0xFF);
            // Each body cell gets street piece 4 or 6, with its rotation equal to the tile's
            // texture direction.
            EXPECT_TRUE((t->Street & 0x0F) == 4 || (t->Street & 0x0F) == 6);
            EXPECT_EQ(t->Street >> 4, t->GetTextureDirection());
            if (firstRow < 0)
                firstRow = static_cast<int>(row);
            // The first body row and the first body cell of each row stay free of elements,
            // leaving the way in; every other body cell gets an element from 68 to 73.
            if (static_cast<int>(row) == firstRow || firstInRow) {
                EXPECT_EQ(t->MapElement, X_MAPELEMENT_NONE);
            } else {
                EXPECT_TRUE(t->MapElement >= 68 && t->MapElement <= 73) << int(t->MapElement);
            }
            firstInRow = false;
        }
    }
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
}

TEST(Exploring, CirclesMarkOnlyWhatThePlayerHadNotSeen) {
    FixtureWorld w(Open(40, 40));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Counts the positions 0 to 40 on both axes whose Reconnaissance bit for the player is set.
    auto explored = [](u8 player) {
        int n = 0;
        for (int y = 0; y < 41; y++)
            for (int x = 0; x < 41; x++)
                n += (T(x, y)->Reconnaissance >> player) & 1;
        return n;
    };
    lpMAPMODIFY->CreateCircle(20, 20, 0, 3); // radius 0 counts as 1: a 3 x 3 square
    EXPECT_EQ(explored(3), 9);
    // The newly seen tile is marked changed for player 3 only.
    EXPECT_EQ(T(21, 21)->Changed, 1 << 3);
    lpMAP->ClearChangedWords();
    // Radius 1 around the same centre; the radius-0 circle already showed (21, 21), so its changed
    // word stays clear.
    lpMAPMODIFY->CreateCircle(20, 20, 1, 3);
    EXPECT_EQ(T(21, 21)->Changed, 0) << "seen already: not redrawn";

    // Tiles of the circle of radius r around (cx, cy) that lie on the valid positions.
    auto disc = [](int cx, int cy, int r) {
        int n = 0;
        for (int y = -r; y <= r; y++)
            for (int x = -r; x <= r; x++)
                n += x * x + y * y <= r * r + r && lpMAP->CheckValidLongPosition(cx + x, cy + y);
        return n;
    };
    lpMAPMODIFY->CreateCircle(20, 20, 99, 4); // more than 16 counts as 16
    EXPECT_EQ(explored(4), disc(20, 20, 16));
    lpMAPMODIFY->CreateCircle(0, 0, 5, 5); // clipped at the corner
    EXPECT_EQ(explored(5), disc(0, 0, 5));
    lpMAPMODIFY->CreateCircle(20, 20, 5, 8); // no such player
    // Only players 3, 4 and 5 have explored so far (bits 0x38), so player 8's call must have set
    // nothing else.
    for (int y = 0; y < 41; y++)
        for (int x = 0; x < 41; x++)
            ASSERT_EQ(T(x, y)->Reconnaissance & ~0x38, 0);

    // A unit sees its type's sight around it, for its player.
    const u16 unit = FillUnit(30, 30, 14, 6);
    lpMAPMODIFY->ClearUpUnit(unit);
    const u16 sight = L_UNIT_DESCRIPTION[14].Sight;
    // Sight is capped at 16 like the circle radius: the tile that far north is seen, and the one
    // beyond it is not.
    EXPECT_TRUE(T(30, 30 - std::min<int>(sight, 16))->Reconnaissance & (1 << 6));
    EXPECT_FALSE(T(30, 30 - std::min<int>(sight, 16) - 1)->Reconnaissance & (1 << 6));
}

} // namespace
