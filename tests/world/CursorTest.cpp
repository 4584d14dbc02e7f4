/*
 * These tests cover two cursors. L_CURSOR steps through eight directions inside a box set by
 * Construct or SetNewValues, refuses steps that leave it, and can save and restore its position.
 * L_MAPCURSOR clamps itself to the map held in the global lpMAP, so its test points lpMAP at a
 * local map and puts the old pointer back afterwards. Move and MoveBack return 1 for a step taken
 * and 0 for one refused.
 */
#include <gtest/gtest.h>

#include "world/L_CURSOR.h"
#include "world/L_MAP.h"
#include "world/L_MAPCURSOR.h"

namespace {

TEST(CursorTest, StepsStayInsideTheValidArea) {
    L_CURSOR c;
    c.Construct(96, 96, 0, 0);
    // A 96 by 96 box gives a largest coordinate of 94, two below the size.
    EXPECT_EQ(c.maxX, 94u);
    EXPECT_EQ(c.maxY, 94u);
    // From (0, 0): north, north-east, west, south-west and north-west are refused.
    const u32 fromCorner[8] = {0, 0, 1, 1, 1, 0, 0, 0};
    for (u8 d = 0; d < 8; d++) {
        c.SetPosition(0, 0);
        // A refused step leaves x and y where they were.
        EXPECT_EQ(c.Move(d), fromCorner[d]) << int(d);
        if (!fromCorner[d]) {
            EXPECT_EQ(c.x, 0);
            EXPECT_EQ(c.y, 0);
        }
    }
    // Column 94 is the last a step reaches.
    for (u8 d : {1, 2, 3}) {
        // Directions 1, 2 and 3 all add 1 to x, so from column 94 each would reach 95.
        c.SetPosition(94, 50);
        EXPECT_EQ(c.Move(d), 0u) << int(d);
        EXPECT_EQ(c.x, 94);
    }
    c.SetPosition(94, 94);
    // South would reach row 95. North-west stays inside and lands on (93, 93).
    EXPECT_EQ(c.Move(4), 0u);
    EXPECT_EQ(c.Move(7), 1u);
    EXPECT_EQ(c.x, 93);
    EXPECT_EQ(c.y, 93);
}

TEST(CursorTest, EveryDirectionAndItsWayBack) {
    // Direction 0 is north, where y falls. The numbers then go clockwise: 2 is east, 4 south, 6
    // west.
    const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    const int dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    L_CURSOR c;
    c.Construct(20, 20, 5, 5);
    for (u8 d = 0; d < 8; d++) {
        c.SetPosition(5, 5);
        ASSERT_EQ(c.Move(d), 1u);
        EXPECT_EQ(c.x, 5 + dx[d]) << int(d);
        EXPECT_EQ(c.y, 5 + dy[d]) << int(d);
        // MoveBack(d) steps the opposite way to d, so it undoes Move(d).
        EXPECT_EQ(c.MoveBack(d), 1u);
        EXPECT_EQ(c.x, 5);
        EXPECT_EQ(c.y, 5);
    }
    // Undoing east steps west, and undoing north-west steps south-east, so (5, 5) becomes (4, 5)
    // and then (5, 6).
    c.MoveBack(2); // west
    EXPECT_EQ(c.x, 4);
    c.MoveBack(7); // south-east
    EXPECT_EQ(c.x, 5);
    EXPECT_EQ(c.y, 6);
    // A bad direction moves nothing and says so, both ways.
    EXPECT_EQ(c.Move(8), 0u);
    EXPECT_EQ(c.MoveBack(9), 0u);
    EXPECT_EQ(c.x, 5);
    EXPECT_EQ(c.y, 6);
}

TEST(CursorTest, NeighboursDirectionsAndSavedPosition) {
    L_CURSOR c;
    c.Construct(20, 20, 10, 10);
    // The cursor's own cell is not a neighbour, and neither is a cell two columns away.
    EXPECT_EQ(c.IsNeighbour(10, 10), 0u);
    EXPECT_EQ(c.IsNeighbour(11, 9), 1u);
    EXPECT_EQ(c.IsNeighbour(12, 10), 0u);
    struct {
        u8 x, y, dir;
    } cases[] = {{15, 3, 1},  {15, 10, 2}, {15, 13, 3}, {10, 3, 0}, {10, 10, 0},
                 {10, 13, 4}, {2, 3, 7},   {2, 10, 6},  {2, 13, 5}};
    // The direction comes from the signs of the offsets alone, so far cells work too. For example,
    // (15, 3) is +5, -7, which gives north-east (1). The cursor's own cell gives 0.
    for (auto &k : cases)
        EXPECT_EQ(c.GetNeighbourDir(k.x, k.y), k.dir) << int(k.x) << "," << int(k.y);
    c.SaveValues();
    c.Move(4);
    c.RestoreValues();
    EXPECT_EQ(c.y, 10);
    // With a width of 12, the largest x becomes 10, and x = 10 still fits.
    c.SetNewValues(12, 11);
    EXPECT_EQ(c.maxX, 10u);
    EXPECT_EQ(c.x, 10);
}

TEST(MapCursorTest, KeptInsideTheCurrentMap) {
    L_MAP map;
    map.Construct(96, 96, 0);
    // The local map is used only for this test. lpMAP is restored at the end so that no later test
    // reads a dead pointer.
    L_MAP *saved = lpMAP;
    lpMAP = &map;
    L_MAPCURSOR c;
    c.Construct(1, 1);
    EXPECT_EQ(c.x, 1);
    EXPECT_EQ(c.flag1, 1u);
    c.SetPosition(95, 95);
    EXPECT_EQ(c.x, 94);
    EXPECT_EQ(c.y, 94);
    c.SetPosition(2, 2);
    c.Move(-5, 0);
    EXPECT_EQ(c.x, 0);
    // The cursor's whole extent stays on the map: 96 - 4 - 1 = 91 and 96 - 2 - 1 = 93.
    c.SetSize(4, 2);
    c.Move(200, 200);
    EXPECT_EQ(c.x, 91);
    EXPECT_EQ(c.y, 93);
    c.SetNewMap();
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
    lpMAP = saved;
}

} // namespace
