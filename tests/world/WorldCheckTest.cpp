// The world's hash and integrity check on the fixture world: the set-up's objects are all
// there, the hash is the same for the same world and different for another, it leaves out
// exactly the bytes only the local player or the display writes, and both the hash and the
// check take partial worlds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/FixtureWorld.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_CURSOR.h"
#include "world/L_GLOBALS.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCURSOR.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_CHECK.h"

namespace {

const std::vector<std::string> FIELD = {
    "....ff....", ".==.ff.#..", ".==....#.w", "..T....#ww", "mmm.s....w",
};

// A unit written straight into the pool (the pool's own operations come with the units).
L_UNIT *PutUnit(u8 x, u8 y) {
    const u32 index = lpUNITPOOL->Pool.AddElement();
    L_UNIT *u = lpUNITPOOL->GetPtr(index);
    memset(u, 0, sizeof(L_UNIT));
    u->Type = 0;
    u->HitPoints = 20;
    u->X = x;
    u->Y = y;
    u->LastSprite = 0xFFFF;
    u->SetTypeU8(45, 255); // a serf carrying nothing for no order
    u->SetTypeU16(46, 0xFFFF);
    lpMAP->GetMapPos(x, y)->Unit = static_cast<u16>(index);
    return u;
}

// The fixture maps FIELD's columns and rows straight to tile x and y: (7,1) is the '#' in row 1
// and (9,2) is a 'w'. The map comes out one wider and taller than the field, 11 by 6 against 10 by
// 5, and row 0 is not walkable even where FIELD holds meadow.
TEST(FixtureWorld, BuildsTheMapAndEveryWorldObjectOfTheSetUp) {
    FixtureWorld w(FIELD, 3);
    ASSERT_TRUE(w.Ok()) << w.Error();
    ASSERT_NE(lpMAP, nullptr);
    EXPECT_EQ(lpMAP->width, 11u);
    EXPECT_EQ(lpMAP->height, 6u);
    EXPECT_TRUE(w.Tile(3, 1)->Flags & 1) << "meadow is walkable";
    EXPECT_FALSE(w.Tile(3, 0)->Flags & 1) << "the map's edge is not";
    EXPECT_FALSE(w.Tile(7, 1)->Flags & 1) << "a cliff is not";
    EXPECT_FALSE(w.Tile(9, 2)->Flags & 1) << "nor is water";
    EXPECT_TRUE(w.Tile(1, 1)->IsStreet());
    EXPECT_TRUE(w.Tile(2, 3)->IsValidTreeToLumber());
    EXPECT_EQ(w.Tile(4, 0)->Pattern, FixtureWorld::PatternOf('f'));

    // The pool's name goes into the failure message, so a wrong capacity or a non-zero use count
    // says which of the eight pools it was.
    struct Capacity {
        const char *pool;
        const L_POOL *p;
        u32 capacity;
    } capacities[] = {
        {"units", &lpUNITPOOL->Pool, 2000},        {"houses", &lpHOUSEPOOL->Pool, 500},
        {"way lists", &lpWAYLISTPOOL->Pool, 1000}, {"orders", &lpORDERPOOL->Pool, 3000},
        {"stocks", &lpSTOCKPOOL->Pool, 60},        {"markings", &lpMARKINGPOOL->Pool, 800},
        {"groups", &lpUNITGROUPPOOL->Pool, 100},   {"missiles", &lpMISSILEPOOL->Pool, 200},
    };
    for (const Capacity &c : capacities) {
        EXPECT_EQ(c.p->Capacity, c.capacity) << c.pool;
        EXPECT_EQ(c.p->Used, 0u) << c.pool;
    }
    ASSERT_NE(lpSTATISTIC, nullptr);
    EXPECT_EQ(lpSTATISTIC->PlayerCount, 8u);
    ASSERT_NE(lpCOMMANDPOOL, nullptr);
    EXPECT_NE(lpMAPMODIFY, nullptr);
    ASSERT_NE(lpCURSOR, nullptr);
    EXPECT_EQ(lpCURSOR->maxX, 9u);
    EXPECT_NE(lpMAPCURSOR, nullptr);

    // The check fills why only when it fails, so the message shows the reason next to the failed
    // expectation.
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
}

// The inner block ends the fixture before the checks run. The globals must all be null afterwards,
// or a later test's ASSERT_EQ(lpMAP, nullptr) would fail.
TEST(FixtureWorld, TearsEverythingDown) {
    { FixtureWorld w(FIELD); }
    EXPECT_EQ(lpMAP, nullptr);
    EXPECT_EQ(lpUNITPOOL, nullptr);
    EXPECT_EQ(lpMAPCURSOR, nullptr);
    EXPECT_EQ(lpCOMMANDPOOL, nullptr);
    // A second fixture while one exists refuses and leaves the first alone.
    FixtureWorld first(FIELD);
    {
        // This fixture must not build or tear down anything, since lpMAP still has to point at the
        // first world's map once it is gone.
        FixtureWorld second(FIELD);
        EXPECT_FALSE(second.Ok());
    }
    EXPECT_NE(lpMAP, nullptr);
}

TEST(WorldHash, IsTheSameForTheSameWorldAndDiffersForAnother) {
    std::string a, b, c;
    {
        FixtureWorld w(FIELD);
        ASSERT_TRUE(w.Ok()) << w.Error();
        // Hashing twice with no change in between must give the same result, so taking a hash
        // leaves the hashed state alone.
        a = L_WORLD_Hash();
        EXPECT_EQ(L_WORLD_Hash(), a);
    }
    {
        FixtureWorld w(FIELD);
        b = L_WORLD_Hash();
    }
    {
        std::vector<std::string> other = FIELD;
        // A single tile's letter changes, from '.' to 'f', and that alone has to change the hash.
        other[0][0] = 'f';
        FixtureWorld w(other);
        c = L_WORLD_Hash();
    }
    // The hash comes back as a string of 32 characters.
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// Each case reports whether one change moves the hash. The TempCalc, Changed, HouseSiteType and
// LastSprite fields and the local, frame and network fields must not move it; the rest must.
TEST(WorldHash, LeavesOutWhatOnlyTheLocalPlayerOrTheDisplayWrites) {
    struct Case {
        const char *change;
        std::function<void()> apply;
        bool hashed;
    } cases[] = {
        {"tile search scratch", [] { lpMAP->GetMapPos(3, 3)->TempCalc = 7; }, false},
        {"tile changed bits", [] { lpMAP->GetMapPos(3, 3)->Changed = 0xFF; }, false},
        {"tile house-site type", [] { lpMAP->GetMapPos(3, 3)->HouseSiteType = 11; }, false},
        {"unit's last sprite", [] { lpUNITPOOL->GetPtr(0)->LastSprite = 123; }, false},
        {"local player", [] { GLOBAL_GAME_DATA.LocalPlayer = 1; }, false},
        {"frame time", [] { GLOBAL_GAME_DATA.FrameTime = 99; }, false},
        {"network state", [] { GLOBAL_GAME_DATA.NetState = 3; }, false},
        {"turn received", [] { GLOBAL_GAME_DATA.Player[1].TurnReceived = 1; }, false},
        {"tile height", [] { lpMAP->GetMapPos(3, 3)->Height = 9; }, true},
        {"tile explored bits", [] { lpMAP->GetMapPos(3, 3)->Reconnaissance = 1; }, true},
        {"unit hit points", [] { lpUNITPOOL->GetPtr(0)->HitPoints = 3; }, true},
        {"free unit slot", [] { lpUNITPOOL->GetPtr(5)->HitPoints = 3; }, true},
        {"tick", [] { GLOBAL_GAME_DATA.Tick = 1; }, true},
        {"relation", [] { GLOBAL_GAME_DATA.Player[0].Relation[1] = 1; }, true},
        {"economy", [] { GLOBAL_GAME_DATA.Player[1].Economy.Value[2][3] = 9; }, true},
        {"command count", [] { lpCOMMANDPOOL->Count = 1; }, true},
        {"marking count", [] { lpMARKINGPOOL->Markings[2] = 1; }, true},
        {"statistics", [] { lpSTATISTIC->GetPtr(1)->Units[0] = 1; }, true},
    };
    // Each case gets a fresh world, so the changes do not add up. PutUnit's unit is the one that
    // GetPtr(0) reaches in the unit cases.
    for (const Case &c : cases) {
        FixtureWorld w(FIELD);
        ASSERT_TRUE(w.Ok()) << w.Error();
        PutUnit(1, 1);
        const std::string before = L_WORLD_Hash();
        c.apply();
        // The "free unit slot" case writes to slot 5, which no unit uses. It is expected to change
        // the hash all the same.
        EXPECT_EQ(L_WORLD_Hash() != before, c.hashed) << c.change;
    }
}

// Here the globals are set by hand instead of through FixtureWorld, so the check and the hash must
// accept any subset of the world objects.
TEST(WorldCheck, TakesPartialWorlds) {
    // Nothing at all: a hash and a clean check.
    ASSERT_EQ(lpMAP, nullptr);
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
    const std::string nothing = L_WORLD_Hash();

    // A map alone.
    lpMAP = new L_MAP;
    ASSERT_TRUE(lpMAP->Construct(8, 8, 0));
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
    const std::string mapOnly = L_WORLD_Hash();
    EXPECT_NE(mapOnly, nothing);

    // An empty unit pool hashes unlike a missing one.
    lpUNITPOOL = new L_UNIT_POOL;
    ASSERT_TRUE(lpUNITPOOL->Construct(4));
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
    // An empty pool must still hash differently from no pool at all.
    EXPECT_NE(L_WORLD_Hash(), mapOnly);
    // Without this call the map and the unit pool would stay behind and break the next test's null
    // assumptions.
    L_GLOBALS_DestructAll();
}

TEST(WorldCheck, NamesTheFirstBrokenPart) {
    FixtureWorld w(FIELD);
    ASSERT_TRUE(w.Ok()) << w.Error();
    // After this unit the unit pool holds one record, and its bookkeeping matches the pool.
    PutUnit(2, 2);
    std::string why;
    ASSERT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;

    // Used goes to 2 while only one record exists, which the pool check has to catch and name.
    lpUNITPOOL->Pool.Used = 2; // the bookkeeping no longer matches the records
    EXPECT_FALSE(L_WORLD_CheckIntegrity(&why));
    EXPECT_NE(why.find("unit pool"), std::string::npos) << why;
    // The count is put back so that the next failure can only come from the map, and its message
    // must name the map.
    lpUNITPOOL->Pool.Used = 1;

    lpMAP->GetMapPos(1, 1)->MapElement = 0xFE; // an element the definitions do not hold
    EXPECT_FALSE(L_WORLD_CheckIntegrity(&why));
    EXPECT_NE(why.find("map"), std::string::npos) << why;
}

} // namespace
