// The buildability flags of the tiles, case by case on a small fixture map.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "world/L_MAP.h"
#include "world/L_WHATTOBUILD.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/X_PATTERN_DESCRIPTION_STRUCT.h"

namespace {

// Patterns: 0 meadow, 1 water, 2 rock (walkable, not buildable), 3 sand (buildable, takes
// no plants). Elements: 0 blocks walking and building, 1 blocks building only, 2 neither.
class WhatToBuildTest : public ::testing::Test {
  public:
    // The map the cases are built on; the slopes in the cases are measured against the height 10
    // it is constructed with, so a neighbour raised to 27 gives a slope of 17.
    L_MAP map;
    // The pattern and element tables are globals, so they are rebuilt here before every map,
    // including each time the case loop below calls this again.
    void SetUp() override {
        memset(X_PATTERN_DESCRIPTION, 0, sizeof(X_PATTERN_DESCRIPTION));
        X_PATTERN_DESCRIPTION[0] = {0, 1, 1, 0, 0, 0};
        X_PATTERN_DESCRIPTION[1] = {0, 0, 0, 0, 0, 5};
        X_PATTERN_DESCRIPTION[2] = {0, 1, 0, 0, 0, 6};
        X_PATTERN_DESCRIPTION[3] = {0, 1, 1, 0, 0, 4};
        // The element table is reset before the two blocking entries are set, so element 2 and
        // every other element block nothing.
        X_MAPELEMENT_RESET();
        X_MAPELEMENTS[0].BlocksWalking = 1;
        X_MAPELEMENTS[0].BlocksBuilding = 1;
        X_MAPELEMENTS[1].BlocksBuilding = 1;
        ASSERT_EQ(map.Construct(8, 8, 10), 1u);
        // L_WHATTOBUILD_Update works on the map behind this pointer and does nothing while it is
        // null.
        lpMAP = &map;
    }
    // Clears the world map pointer and both global tables so that no later test or case sees this
    // fixture's map or patterns.
    void TearDown() override {
        lpMAP = nullptr;
        X_MAPELEMENT_RESET();
        memset(X_PATTERN_DESCRIPTION, 0, sizeof(X_PATTERN_DESCRIPTION));
    }
    L_MAPPOS *T(s32 x, s32 y) { return map.GetMapPos(x, y); }
    void UpdateAll() {
        // The rectangle's right and bottom edges are exclusive, so {0, 0, 8, 8} covers columns
        // 0..7 and rows 0..7.
        SYS_RECT r = {0, 0, 8, 8};
        L_WHATTOBUILD_Update(r);
    }
};

TEST_F(WhatToBuildTest, FlagsOfOneTileByWhatLiesOnAndAroundIt) {
    struct Case {
        const char *what;
        std::function<void(WhatToBuildTest &)> setUp;
        u8 flags; // of tile (3, 3)
    };
    const Case cases[] = {
        {"open meadow", [](WhatToBuildTest &) {}, 0xFF},
        {"a building", [](WhatToBuildTest &t) { t.T(3, 3)->SetBuilding(1); }, 0x00},
        {"a building over a street and a tree",
         [](WhatToBuildTest &t) {
             // A building clears all flags whatever else lies on its tile.
             t.T(3, 3)->SetBuilding(1);
             t.T(3, 3)->Street = 1;
             t.T(3, 3)->MapElement = 1;
         },
         0x00},
        {"water", [](WhatToBuildTest &t) { t.T(3, 3)->Pattern = 1; }, 0x00},
        {"rock: walkable only", [](WhatToBuildTest &t) { t.T(3, 3)->Pattern = 2; }, 0xF1},
        {"sand: no crops", [](WhatToBuildTest &t) { t.T(3, 3)->Pattern = 3; }, 0xF7},
        {"slope 17 still takes a house", [](WhatToBuildTest &t) { t.T(4, 3)->Height = 27; }, 0xFF},
        {"slope 18 takes no house", [](WhatToBuildTest &t) { t.T(4, 4)->Height = 28; }, 0xFD},
        {"slope 24 is walkable", [](WhatToBuildTest &t) { t.T(3, 4)->Height = 34; }, 0xFD},
        {"slope 25 is not", [](WhatToBuildTest &t) { t.T(3, 4)->Height = 35; }, 0x00},
        {"a border of any kind: street, no house, no crops",
         [](WhatToBuildTest &t) { t.T(3, 3)->SetBorderType(2); }, 0xF5},
        {"a street: a house, no street, no crops", [](WhatToBuildTest &t) { t.T(3, 3)->Street = 0x31; },
         0xF3},
        {"a street piece without the street bit counts as none",
         [](WhatToBuildTest &t) { t.T(3, 3)->Street = 0x30; }, 0xFF},
        {"an element blocking walking", [](WhatToBuildTest &t) { t.T(3, 3)->MapElement = 0; }, 0x70},
        {"an element blocking building", [](WhatToBuildTest &t) { t.T(3, 3)->MapElement = 1; }, 0x7F},
        {"an open element", [](WhatToBuildTest &t) { t.T(3, 3)->MapElement = 2; }, 0xFF},
        {"a blocking element east", [](WhatToBuildTest &t) { t.T(4, 3)->MapElement = 1; }, 0xEF},
        {"a blocking element south-east", [](WhatToBuildTest &t) { t.T(4, 4)->MapElement = 0; }, 0xDF},
        {"a blocking element south", [](WhatToBuildTest &t) { t.T(3, 4)->MapElement = 1; }, 0xBF},
        {"open elements around",
         [](WhatToBuildTest &t) { t.T(3, 4)->MapElement = t.T(4, 3)->MapElement = 2; }, 0xFF},
        {"neighbours do not count on unwalkable ground",
         [](WhatToBuildTest &t) {
             // Water already clears every flag, so the blocking element east of it takes away
             // nothing more.
             t.T(3, 3)->Pattern = 1;
             t.T(4, 3)->MapElement = 1;
         },
         0x00},
    };
    // Each case gets its own SetUp and TearDown, so what one case puts on the map never reaches
    // the next. The fixture's own SetUp and TearDown still run once around the whole loop.
    for (const Case &c : cases) {
        SetUp();
        c.setUp(*this);
        UpdateAll();
        EXPECT_EQ(T(3, 3)->Flags, c.flags) << c.what;
        TearDown();
    }
}

TEST_F(WhatToBuildTest, OnlyTheClippedRectangleChanges) {
    // 0x5A marks the tiles the update leaves alone, since no computed result in this map equals
    // it.
    for (u32 i = 0; i < 64; i++)
        map.tiles[i].Flags = 0x5A;
    // The left edge of -3 is clipped to 0. The exclusive right edge 4 and bottom edge 5 give
    // columns 0..3 and rows 2..4.
    SYS_RECT r = {-3, 2, 4, 5}; // columns 0..3, rows 2..4
    L_WHATTOBUILD_Update(r);
    for (s32 y = 0; y < 8; y++)
        for (s32 x = 0; x < 8; x++)
            EXPECT_EQ(T(x, y)->Flags, (x <= 3 && y >= 2 && y <= 4) ? 0xFF : 0x5A) << x << "," << y;
    // Up to the far edge: the last column and row are never valid positions and keep their
    // flags; the neighbour reads of column 6 and row 6 stay on the map.
    SYS_RECT all = {0, 0, 100, 100};
    // The right and bottom edges of 100 are clipped to the map.
    L_WHATTOBUILD_Update(all);
    EXPECT_EQ(T(6, 6)->Flags, 0xFF);
    EXPECT_EQ(T(7, 3)->Flags, 0x5A);
    EXPECT_EQ(T(3, 7)->Flags, 0x5A);
    // A rectangle wholly off the map changes nothing; without a world map nothing happens.
    T(1, 1)->Flags = 0;
    SYS_RECT off = {20, 20, 30, 30};
    L_WHATTOBUILD_Update(off);
    // Setting (1, 1) to 0 shows that neither the off-map rectangle nor the update with no map
    // rewrote it to 0xFF.
    lpMAP = nullptr;
    L_WHATTOBUILD_Update(all);
    EXPECT_EQ(T(1, 1)->Flags, 0);
}

TEST_F(WhatToBuildTest, AMapUpdatesItsOwnFlagsWhetherOrNotItIsTheWorldsMap) {
    lpMAP = nullptr;
    // UpdateAll is called on the map itself, so it needs no world map pointer.
    map.UpdateAll();
    EXPECT_EQ(T(3, 3)->Flags, 0xFF);
    T(3, 3)->MapElement = 0;
    map.SetNewHeight(5, 5, 10); // updates the 3 x 3 tiles around (5, 5) only
    EXPECT_EQ(T(3, 3)->Flags, 0xFF);
    // Re-texturing (3, 3) recomputes its flags and picks up the element set above, giving 0x70,
    // the same as the case with an element that blocks walking.
    map.SetTexture(3, 3, 0, 0);
    EXPECT_EQ(T(3, 3)->Flags, 0x70);
}

} // namespace
