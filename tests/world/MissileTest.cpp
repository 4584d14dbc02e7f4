// Missiles: the arc table, what a shot is refused for, its direction, its timeline from the
// shot to the strike, what it strikes, and the pool's save image.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "SoldierTestSupport.h"
#include "WorldTestFile.h"
#include "common/FixtureWorld.h"
#include "common/TestTmp.h"

namespace {

std::vector<std::string> Open(u32 w, u32 h) { return std::vector<std::string>(h, std::string(w, '.')); }

constexpr u32 UNITS_LOST = 0, UNITS_KILLED = 1, HOUSES_LOST = 2, HOUSES_DESTROYED = 3;

u16 Counter(u32 n) { return GLOBAL_GAME_DATA.EndCounter[n]; }

// Checks the arc table from both ends. Entries 0 to 255 are trunc(sqrt(i + 1) x 102.4), and entry
// 511 - i mirrors entry i. For example, i = 255 gives 16 x 102.4 = 1638.4, which truncates to
// 1638, and entry 256 repeats it.
TEST(MissileArc, RisesFromBothEndsToTheMiddle) {
    L_MISSILE_POOL::BuildArcTable();
    // trunc(sqrt(1) x 102.4) = 102, the lowest value, found at both ends of the table.
    EXPECT_EQ(L_MISSILE_SQUAREROOTS[0], 102);
    EXPECT_EQ(L_MISSILE_SQUAREROOTS[1], 144); // sqrt(2) x 102.4 = 144.8
    EXPECT_EQ(L_MISSILE_SQUAREROOTS[255], 1638);
    EXPECT_EQ(L_MISSILE_SQUAREROOTS[256], 1638);
    EXPECT_EQ(L_MISSILE_SQUAREROOTS[511], 102);
    for (s32 i = 0; i < 256; i++) {
        EXPECT_EQ(L_MISSILE_SQUAREROOTS[i], L_MISSILE_SQUAREROOTS[511 - i]) << i;
        EXPECT_EQ(L_MISSILE_SQUAREROOTS[i], static_cast<s32>(std::trunc(std::sqrt(i + 1.0) * 102.4))) << i;
        if (i > 0) {
            // Over the first half the values never fall, so the peak sits at 255 and 256.
            EXPECT_GE(L_MISSILE_SQUAREROOTS[i], L_MISSILE_SQUAREROOTS[i - 1]) << i;
        }
    }
}

// Shoots from (20, 20) to each offset. Direction 0 is north (dy negative) and the numbers rise
// clockwise to 7 (north-west). Each direction covers 45 degrees centred on it, so the boundary
// lies 22.5 degrees off a compass line.
TEST(MissileShot, FliesTowardsItsTargetInOneOfEightDirections) {
    FixtureWorld w(Open(40, 40));
    ASSERT_TRUE(w.Ok()) << w.Error();
    struct Case {
        s32 dx, dy;
        u8 direction;
    } cases[] = {
        {0, -6, 0},  {6, -6, 1},  {6, 0, 2},   {6, 6, 3},   {0, 6, 4},
        {-6, 6, 5},  {-6, 0, 6},  {-6, -6, 7}, {2, -6, 0},  // 18 degrees east of north
        {3, -6, 1},                                         // 27 degrees: past the half of 45
        {6, 2, 2},   {-6, -2, 6}, {-3, -6, 7}, {-2, -6, 0}, // 18 degrees west of north is north
        {-1, -6, 0},
    };
    for (const Case &c : cases) {
        u16 m =
            lpMISSILEPOOL->AddMissile(20, 20, static_cast<u8>(20 + c.dx), static_cast<u8>(20 + c.dy), 17, 0);
        // 0xFFFF is the value AddMissile returns when it refuses a shot.
        ASSERT_NE(m, 0xFFFF) << c.dx << "," << c.dy;
        EXPECT_EQ(+lpMISSILEPOOL->GetPtr(m)->Direction, c.direction) << c.dx << "," << c.dy;
        // RemoveMissile takes the index by reference and resets it to 0xFFFF, as the next check
        // shows.
        lpMISSILEPOOL->RemoveMissile(m);
        EXPECT_EQ(m, 0xFFFF);
    }
    // Every case removed its missile, so no slot is left in use.
    EXPECT_EQ(lpMISSILEPOOL->Pool.Used, 0u);
}

TEST(MissileShot, TooShortOrOffTheMapLeavesNoRecord) {
    FixtureWorld w(Open(20, 12));
    ASSERT_TRUE(w.Ok()) << w.Error();
    struct Case {
        const char *what;
        u8 fx, fy, tx, ty;
    } cases[] = {
        {"one tile", 5, 5, 6, 5},      // 40 x 0.7071 = 28: one step
        {"the same tile", 5, 5, 5, 5}, //
        {"a target past the map", 5, 5, 25, 5},
        {"a start past the map", 30, 5, 5, 5},
        {"a target on the far corner row", 5, 5, 5, 12},
    };
    for (const Case &c : cases) {
        // The one-tile shot is 40 pixels x 0.7071 = 28, which is at least 26 and gives one step.
        // The same tile is 0 pixels and is refused, like any shot starting or ending off the 20 x
        // 12 map; row 12 is already past the last row.
        const u16 m = lpMISSILEPOOL->AddMissile(c.fx, c.fy, c.tx, c.ty, 17, 0);
        if (std::string(c.what) == "one tile") {
            ASSERT_NE(m, 0xFFFF) << c.what;
            EXPECT_EQ(+lpMISSILEPOOL->GetPtr(m)->Steps, 1);
            u16 gone = m;
            // m is const and RemoveMissile overwrites its argument, so a copy is passed.
            lpMISSILEPOOL->RemoveMissile(gone);
            continue;
        }
        EXPECT_EQ(m, 0xFFFF) << c.what;
    }
    EXPECT_EQ(lpMISSILEPOOL->Pool.Used, 0u);
    // Steps: 0.7071 of the pixel distance over 26; below 26 there is none.
    lpMAP->GetMapPos(8, 5)->YCenter = 20 + 15; // the target tile's centre lies 15 pixels lower
    const u16 m = lpMISSILEPOOL->AddMissile(5, 5, 8, 5, 17, 0);
    ASSERT_NE(m, 0xFFFF);
    EXPECT_EQ(+lpMISSILEPOOL->GetPtr(m)->Steps, (120 + 15) * 7071 / 10000 / 26);
    EXPECT_EQ(+lpMISSILEPOOL->GetPtr(m)->DeltaY, 15);
}

TEST(MissileShot, AFlightTakesAStepForEvery26PixelsOfItsGroundDistance) {
    // On flat ground the pixel distance is 40 a tile: 8 tiles are 226 pixels (8 steps, where
    // a divisor of 25 would give 9), 10 tiles 282 (10, not 11).
    FixtureWorld w(Open(30, 30));
    ASSERT_TRUE(w.Ok()) << w.Error();
    const struct {
        s32 dx, dy;
        u16 steps;
    } cases[] = {{1, 0, 1}, {7, 0, 7}, {8, 0, 8}, {10, 0, 10}, {4, 4, 8}, {0, -8, 8}, {-10, 0, 10}};
    for (const auto &c : cases) {
        const u16 m =
            lpMISSILEPOOL->AddMissile(12, 12, static_cast<u8>(12 + c.dx), static_cast<u8>(12 + c.dy), 17, 0);
        ASSERT_NE(m, 0xFFFF) << c.dx << "," << c.dy;
        EXPECT_EQ(+lpMISSILEPOOL->GetPtr(m)->Steps, c.steps) << c.dx << "," << c.dy;
        u16 gone = m;
        lpMISSILEPOOL->RemoveMissile(gone);
    }
}

// The shot spans 12 tiles, or 480 pixels: 480 x 7071 / 10000 = 339, and 339 / 26 = 13 steps. After
// creation the missile already stands one step in, at 260 + 480 / 13 = 296.
TEST(MissileFlight, StrikesOnTheTickAfterItArrives) {
    FixtureWorld w(Open(30, 12));
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 target = PutSoldier(14, 1, 18, 5);
    SoldierUnit(target)->HitPoints = 5;
    // Attack over defence of 60 or more: every shot that strikes hits.
    L_UNIT_DESCRIPTION[17].Attack = static_cast<u16>(60 * L_UNIT_DESCRIPTION[14].Defence);
    u16 m = lpMISSILEPOOL->AddMissile(6, 5, 18, 5, 17, 0);
    ASSERT_NE(m, 0xFFFF);
    const L_MISSILE *missile = lpMISSILEPOOL->GetPtr(m);
    const u16 steps = missile->Steps;
    ASSERT_EQ(steps, 480 * 7071 / 10000 / 26);
    EXPECT_EQ(+missile->Step, 1) << "the shot starts at its first step";
    EXPECT_EQ(+missile->X, 6 * 40 + 20 + 480 / steps);
    EXPECT_EQ(+missile->StartX, 6 * 40 + 20);
    EXPECT_EQ(+missile->StartY, 5 * 40 + 20);
    u32 ticks = 0;
    std::vector<s32> lift;
    // The 100-tick cap ends the loop even if the missile never strikes.
    while (lpMISSILEPOOL->Pool.Used && ticks < 100) {
        // missile points into the pool, so it is read only while m is still a valid slot.
        if (lpMISSILEPOOL->Pool.IsValidIndex(m))
            lift.push_back(missile->StartY - missile->Y);
        lpMISSILEPOOL->WorkOnAllMissiles();
        ticks++;
        if (lpMISSILEPOOL->Pool.Used) {
            EXPECT_LE(+missile->Phase, 4);
            // Phase spreads the steps over 0 to 4. At the last step, 13 x 5 / 14 = 4.
            EXPECT_EQ(+missile->Phase, missile->Step * 5 / (steps + 1));
        }
    }
    // The missile starts at step 1 and flies to step 13 in 12 ticks. The strike and removal take
    // the 13th tick.
    EXPECT_EQ(ticks, steps) << "steps - 1 ticks of flight, then the strike";
    EXPECT_EQ(+SoldierUnit(target)->HitPoints, 4);
    // The lift over the flight: up and down again, the same at step k and steps - k.
    ASSERT_EQ(lift.size(), steps);
    for (u32 k = 1; k < steps; k++)
        EXPECT_NEAR(lift[k - 1], lift[steps - k - 1], 1) << "step " << k;
    EXPECT_GT(lift[steps / 2], lift[0]);
    EXPECT_TRUE(WorldIntact());
}

// strike fires from (3, 3) and works the pool until it is empty or 100 ticks pass.
TEST(MissileStrike, HitsWhoeverStandsOnTheTargetTile) {
    FixtureWorld w(Open(30, 12));
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 defence = L_UNIT_DESCRIPTION[14].Defence;
    auto strike = [](u8 tx, u8 ty, u8 kind, u8 player) {
        u16 m = lpMISSILEPOOL->AddMissile(3, 3, tx, ty, kind, player);
        EXPECT_NE(m, 0xFFFF);
        for (u32 t = 0; t < 100 && lpMISSILEPOOL->Pool.Used; t++)
            lpMISSILEPOOL->WorkOnAllMissiles();
    };
    // LocalPlayer decides which end counters a strike moves: a victim of the local player counts
    // as lost, a shot by the local player counts as killed.
    GLOBAL_GAME_DATA.LocalPlayer = 0;

    // Sure hits (attack / defence 60): a hit takes one point, a hit on the last one kills.
    L_UNIT_DESCRIPTION[17].Attack = static_cast<u16>(60 * defence);
    const u16 enemy = PutSoldier(14, 1, 12, 3);
    SoldierUnit(enemy)->HitPoints = 2;
    strike(12, 3, 17, 0);
    EXPECT_EQ(+SoldierUnit(enemy)->HitPoints, 1);
    EXPECT_EQ(Counter(UNITS_KILLED), 0);
    strike(12, 3, 17, 0);
    EXPECT_EQ(Counter(UNITS_KILLED), 1) << "killed by the local player";
    EXPECT_EQ(Counter(UNITS_LOST), 0);
    EXPECT_EQ(+SoldierUnit(enemy)->Command, L_UNIT_COMMAND_DYING);
    // The unit is already dying, so this third strike must leave the kill counter alone.
    strike(12, 3, 17, 0);
    EXPECT_EQ(Counter(UNITS_KILLED), 1) << "a dying unit is not killed twice";

    // Friend and foe alike: the local player's own soldier on the tile is hit, and lost.
    const u16 own = PutSoldier(14, 0, 12, 7);
    SoldierUnit(own)->HitPoints = 1;
    strike(12, 7, 17, 0);
    EXPECT_EQ(Counter(UNITS_LOST), 1);
    // The shot and the victim both belong to the local player, so the lost and killed counters
    // each go up by one.
    EXPECT_EQ(Counter(UNITS_KILLED), 2);

    // A tower's shot kills whatever its hit points; a shot of another player counts only as
    // a loss here.
    const u16 strong = PutSoldier(14, 0, 20, 3);
    SoldierUnit(strong)->HitPoints = 200;
    strike(20, 3, 13, 2);
    EXPECT_EQ(Counter(UNITS_LOST), 2);
    EXPECT_EQ(Counter(UNITS_KILLED), 2);
    // The kill by kind 13 leaves HitPoints at 200, yet the unit is counted lost.
    EXPECT_EQ(+SoldierUnit(strong)->HitPoints, 200);

    // Never hits: attack below the defence; animals are never struck; an empty tile neither.
    L_UNIT_DESCRIPTION[17].Attack = static_cast<u16>(defence - 1);
    const u16 lucky = PutSoldier(14, 1, 20, 8);
    SoldierUnit(lucky)->HitPoints = 1;
    strike(20, 8, 17, 0);
    EXPECT_EQ(+SoldierUnit(lucky)->HitPoints, 1);
    const u16 deer = PutSoldier(24, 7, 24, 8);
    SoldierUnit(deer)->HitPoints = 1;
    strike(24, 8, 13, 0);
    EXPECT_EQ(+SoldierUnit(deer)->HitPoints, 1);
    EXPECT_NE(+SoldierUnit(deer)->Command, L_UNIT_COMMAND_DYING);
    // No unit stands on (24, 5), so this strike touches no counter.
    strike(24, 5, 13, 0);
    EXPECT_EQ(Counter(UNITS_KILLED), 2);
    // Every strike ended in removal, so the pool is empty.
    EXPECT_EQ(lpMISSILEPOOL->Pool.Used, 0u);
}

TEST(MissileStrike, AHouseWithOneHitPointLeftFallsToTheShootersCount) {
    FixtureWorld w(Open(30, 12), 3);
    ASSERT_TRUE(w.Ok()) << w.Error();
    GLOBAL_GAME_DATA.LocalPlayer = 1;
    // The house starts with 2 hit points. Each shot of kind 18 takes one, so the second shot
    // destroys it.
    const u16 house = PutHouse(0, 2, 15, 5, 2);
    for (u32 shot = 0; shot < 2; shot++) {
        u16 m = lpMISSILEPOOL->AddMissile(4, 5, 15, 5, 18, 1);
        ASSERT_NE(m, 0xFFFF);
        for (u32 t = 0; t < 100 && lpMISSILEPOOL->Pool.Used; t++)
            lpMISSILEPOOL->WorkOnAllMissiles();
        if (shot == 0) {
            EXPECT_EQ(+lpHOUSEPOOL->GetPtr(house)->HitPoints, 1);
        }
    }
    EXPECT_EQ(Counter(HOUSES_DESTROYED), 1) << "the missile was the local player's";
    EXPECT_EQ(Counter(HOUSES_LOST), 0);
}

// Five missiles fill slots, slot 1 is freed and one tick runs, so the saved image holds live
// records, a free slot and advanced steps.
TEST(MissilePool, SavedAndLoadedByteForByteAndBadImagesRefused) {
    FixtureWorld w(Open(30, 12));
    ASSERT_TRUE(w.Ok()) << w.Error();
    for (u8 k = 0; k < 5; k++)
        ASSERT_NE(lpMISSILEPOOL->AddMissile(3, 3, static_cast<u8>(10 + 3 * k), static_cast<u8>(4 + k), 17, k),
                  0xFFFF);
    u16 gone = 1;
    lpMISSILEPOOL->RemoveMissile(gone);
    lpMISSILEPOOL->WorkOnAllMissiles();
    const std::string dir = TestTmpDir();
    const std::string path = dir + "/missiles.bin";
    void *f = WorldTestOpen(path, QORFILE_WRITE);
    ASSERT_EQ(lpMISSILEPOOL->Save(f), 1u);
    QorvanFile::FileClose(f);
    const std::vector<u8> image = WorldTestReadBytes(path);
    // The image is a 20-byte header plus all 200 slots of 34 bytes each, free ones included: 6820
    // bytes.
    ASSERT_EQ(image.size(), 20u + 200u * 34u);
    const std::string hash = L_WORLD_Hash();
    auto load = [&](const std::vector<u8> &bytes) {
        WorldTestWriteBytes(path, bytes);
        void *in = WorldTestOpen(path, QORFILE_READ);
        const u32 ok = lpMISSILEPOOL->Load(in);
        QorvanFile::FileClose(in);
        return ok;
    };
    // Spoiling one arc entry before loading shows that Load rebuilds the table instead of reading
    // it.
    L_MISSILE_SQUAREROOTS[100] = 0;
    ASSERT_EQ(load(image), 1u);
    // The hash after loading equals the hash at save time, so the round trip restores the pool
    // exactly.
    EXPECT_EQ(L_WORLD_Hash(), hash);
    EXPECT_EQ(L_MISSILE_SQUAREROOTS[100], static_cast<s32>(std::trunc(std::sqrt(101.0) * 102.4)))
        << "the arc table is built again";

    auto spoiled = [&](u32 at, u8 value) {
        std::vector<u8> b = image;
        b[at] = value;
        return b;
    };
    // Slot 2 starts at 20 + 68 = 88. Inside a record, the tests read byte 1 as the kind, 29 as the
    // direction, 30 as the step and 32 to 33 as the step count.
    const u32 second = 20 + 2 * 34; // the record in slot 2
    struct Bad {
        const char *what;
        std::vector<u8> bytes;
    } bad[] = {
        {"cut short", std::vector<u8>(image.begin(), image.end() - 1)},
        {"no steps",
         [&] {
             std::vector<u8> b = spoiled(second + 32, 0);
             b[second + 33] = 0;
             return b;
         }()},
        {"a step past the flight", spoiled(second + 30, 200)},
        {"a kind no unit has", spoiled(second + 1, 40)},
        {"a direction past seven", spoiled(second + 29, 8)},
    };
    // Each bad image is refused, and the hash stays the same, so a refused Load leaves the loaded
    // pool untouched.
    for (const Bad &b : bad) {
        EXPECT_EQ(load(b.bytes), 0u) << b.what;
        EXPECT_EQ(L_WORLD_Hash(), hash) << b.what;
    }
    EXPECT_TRUE(WorldIntact());
    // The scratch folder is deleted only when every check passed, so a failing run keeps its file.
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

} // namespace
