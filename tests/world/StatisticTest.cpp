// The statistics: counts of houses, sites and units, the release rules, what a bad call
// leaves, the stored block and the check of the counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "WorldFill.h"
#include "common/TestTmp.h"
#include "world/L_STATISTIC.h"

namespace {

// A fresh statistic for 8 players as the world set-up makes it.
struct Statistic : L_STATISTIC {
    // Construct(8) sets PlayerCount and the eight player records. Every test here reads those
    // records only through R and Records.
    Statistic() { Construct(8); }
    // R does no range check on p, so callers keep it within 0 to 7.
    L_STATISTIC_STRUCT &R(u8 p) { return Records[p]; }
};

TEST(Statistic, AFreshBlockReleasesEveryHouseAndNoUnit) {
    Statistic s;
    ASSERT_EQ(s.PlayerCount, 8);
    for (u8 p = 0; p < 8; p++) {
        for (u32 t = 0; t < 29; t++) {
            EXPECT_EQ(s.R(p).HouseReleased[t], 1);
            EXPECT_EQ(s.R(p).HouseBlocked[t], 0);
            // Unary plus promotes the count to int, so a failure prints a number and not a
            // character.
            EXPECT_EQ(+s.R(p).Houses[t], 0);
        }
        for (u32 t = 0; t < 35; t++)
            EXPECT_EQ(s.R(p).UnitReleased[t], 0);
    }
}

// Each case starts with no house type released for player 2, plays its calls, then expects exactly
// the listed house and unit types released and every other type not.
TEST(Statistic, ReleaseRules) {
    struct Case {
        const char *name;
        std::function<void(Statistic &)> play;
        std::vector<u32> housesReleased; // with every house type unreleased at the start
        std::vector<u32> unitsReleased;
    } cases[] = {
        {"a storehouse", [](Statistic &s) { s.AddHouse(2, 11); }, {11, 13}, {0, 9}},
        {"a site only", [](Statistic &s) { s.AddConstruction(2, 11); }, {}, {}},
        {"a site finished",
         [](Statistic &s) {
             // Counting a site and then removing it before the house is added gives the same
             // releases as adding the house directly, while a site alone releases nothing.
             s.AddConstruction(2, 11);
             s.RemoveConstruction(2, 11);
             s.AddHouse(2, 11);
         },
         {11, 13},
         {0, 9}},
        {"a lumberjack with the woodcutter's hut blocked",
         [](Statistic &s) {
             // With house type 0 marked blocked, adding type 9 releases no house type, only unit
             // type 1.
             s.R(2).HouseBlocked[0] = 1;
             s.AddHouse(2, 9);
         },
         {},
         {1}},
        {"house type 0 releases its followers and the animals' keepers",
         [](Statistic &s) { s.AddHouse(2, 0); },
         {8, 19, 21, 28},
         {5, 27, 28, 29, 30, 31, 32, 33, 34}},
        {"one of three keeps releases the unit", [](Statistic &s) { s.AddHouse(2, 5); }, {}, {2}},
        {"released stays released",
         [](Statistic &s) {
             // Removing the house and recomputing the unit flags takes no release back.
             s.AddHouse(2, 11);
             s.RemoveHouse(2, 11);
             s.UpdateUnitFlags(2);
         },
         {11, 13},
         {0, 9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Statistic s;
        // Only player 2's 29 HouseReleased bytes are cleared, so any release seen afterwards comes
        // from the case's own calls.
        memset(s.R(2).HouseReleased, 0, 29);
        c.play(s);
        for (u32 t = 0; t < 29; t++) {
            const bool released =
                std::find(c.housesReleased.begin(), c.housesReleased.end(), t) != c.housesReleased.end();
            EXPECT_EQ(s.R(2).HouseReleased[t], released ? 1 : 0) << "house type " << t;
        }
        for (u32 t = 0; t < 35; t++) {
            const bool released =
                std::find(c.unitsReleased.begin(), c.unitsReleased.end(), t) != c.unitsReleased.end();
            EXPECT_EQ(s.R(2).UnitReleased[t], released ? 1 : 0) << "unit type " << t;
        }
        // Players other than 2 keep unit type 0 unreleased, because a call only touches the player
        // it names.
        for (u8 p : {0, 1, 3, 7})
            EXPECT_EQ(s.R(p).UnitReleased[0], 0) << "only the player's own";
        std::string why;
        EXPECT_TRUE(s.CheckIntegrity(&why)) << why;
    }
}

TEST(Statistic, CountsAndWhatABadCallLeaves) {
    Statistic s;
    // A site counts in its type and in ConstructionsAll but not in HousesAll, and removing it
    // before AddHouse brings ConstructionsAll back to 0.
    s.AddConstruction(1, 11);
    EXPECT_EQ(+s.R(1).Constructions[11], 1);
    EXPECT_EQ(+s.R(1).ConstructionsAll, 1);
    EXPECT_EQ(+s.R(1).HousesAll, 0);
    s.RemoveConstruction(1, 11);
    s.AddHouse(1, 11);
    EXPECT_EQ(+s.R(1).ConstructionsAll, 0);
    EXPECT_EQ(+s.R(1).Houses[11], 1);
    EXPECT_EQ(+s.R(1).HousesAll, 1);

    // A recruit trained into a soldier: the units in all stay.
    s.AddUnit(1, 13);
    // Removing unit type 13 and adding type 15 keeps UnitsAll at 1.
    s.RemoveUnit(1, 13);
    s.AddUnit(1, 15);
    EXPECT_EQ(+s.R(1).UnitsAll, 1);
    EXPECT_EQ(+s.R(1).Units[15], 1);

    // Removing what is not there, a player or type that does not exist: nothing changes,
    // and the counts of all stay the sums of their types.
    std::vector<u8> before(reinterpret_cast<u8 *>(s.Records), reinterpret_cast<u8 *>(s.Records + 8));
    // Type 12 has a count of 0 while HousesAll is 1. If HousesAll dropped here, it would no longer
    // equal the sum of the types.
    s.RemoveHouse(1, 12);        // none of the type, one in all
    s.RemoveConstruction(1, 11); // none at all
    s.RemoveUnit(1, 14);
    // Players 8, 9 and 255 are past the eight records, and every call with them must leave all
    // records byte for byte as they were.
    for (u8 player : {8, 9, 255}) {
        s.AddHouse(player, 1);
        s.RemoveHouse(player, 1);
        s.AddConstruction(player, 1);
        s.AddUnit(player, 1);
        s.RemoveUnit(player, 1);
        s.UpdateHouseFlags(player, 1);
        s.UpdateUnitFlags(player);
    }
    // Type numbers at or past the table sizes (29 house types, 35 unit types, and 255 or 200) must
    // be ignored as well.
    s.AddHouse(1, 29);
    s.AddConstruction(1, 255);
    s.AddUnit(1, 35);
    s.RemoveUnit(1, 200);
    s.UpdateHouseFlags(1, 29);
    EXPECT_EQ(std::vector<u8>(reinterpret_cast<u8 *>(s.Records), reinterpret_cast<u8 *>(s.Records + 8)),
              before);
    std::string why;
    EXPECT_TRUE(s.CheckIntegrity(&why)) << why;
}

// Each case spoils one count or flag of a fresh block. The check must fail, and its message must
// contain "statistics". Flag bytes of 2 and 7 are refused where the fresh values are 0 and 1.
TEST(Statistic, TheCheckFindsCountsThatDisagree) {
    struct Case {
        const char *name;
        std::function<void(Statistic &)> spoil;
    } cases[] = {
        {"houses in all", [](Statistic &s) { s.R(3).HousesAll = 2; }},
        {"sites of a type", [](Statistic &s) { s.R(0).Constructions[4] = 1; }},
        {"units in all", [](Statistic &s) { s.R(7).UnitsAll = 1; }},
        {"a released byte", [](Statistic &s) { s.R(1).UnitReleased[3] = 2; }},
        {"a blocked byte", [](Statistic &s) { s.R(1).HouseBlocked[3] = 7; }},
    };
    for (const Case &c : cases) {
        Statistic s;
        c.spoil(s);
        std::string why;
        EXPECT_FALSE(s.CheckIntegrity(&why)) << c.name;
        EXPECT_NE(why.find("statistics"), std::string::npos) << why;
    }
}

class StatisticFile : public ::testing::Test {
  protected:
    std::string dir = TestTmpDir();
};

TEST_F(StatisticFile, WrittenLittleEndianReadBackAndBadBlocksRefused) {
    Statistic s;
    s.AddHouse(0, 11);
    s.AddUnit(2, 0);
    s.R(5).Units[7] = 0x1234;
    s.R(5).UnitsAll = 0x1234;
    const std::vector<u8> bytes = SavedBytes(dir + "/stat.sav", [&](void *f) { return s.WriteToFile(f); });
    ASSERT_EQ(bytes.size(), 1u + 8u * 285u);
    EXPECT_EQ(bytes[0], 8);
    // One count byte plus five records of 285 bytes puts player 5 at 1426. Units start 120 bytes
    // into a record with 2-byte entries, so Units[7] is at 1426 + 120 + 14 = 1560, low byte 0x34
    // first.
    const u32 units7 = 1 + 5 * 285 + 120 + 2 * 7;
    EXPECT_EQ(bytes[units7], 0x34);
    EXPECT_EQ(bytes[units7 + 1], 0x12);
    // Writing swaps to little-endian for the file but leaves the live record in host order.
    EXPECT_EQ(+s.R(5).Units[7], 0x1234) << "host order again after writing";

    Statistic loaded;
    loaded.AddHouse(3, 3);
    auto load = [&](const std::vector<u8> &b) {
        return LoadedFrom(dir + "/in.sav", b, [&](void *f) { return loaded.Load(f); });
    };
    ASSERT_EQ(load(bytes), 1u);
    EXPECT_EQ(SavedBytes(dir + "/again.sav", [&](void *f) { return loaded.WriteToFile(f); }), bytes);

    // A smaller block of fewer players reads as such.
    std::vector<u8> two(bytes.begin(), bytes.begin() + 1 + 2 * 285);
    // The count byte says 2 and the block keeps two records, 1 + 570 = 571 bytes.
    two[0] = 2;
    ASSERT_EQ(load(two), 1u);
    EXPECT_EQ(loaded.PlayerCount, 2);

    // A count of 0, a count of 9, one byte short, and an empty file must each fail with 0 and keep
    // the two-player statistics from the last good load.
    for (auto spoil : std::vector<std::function<void(std::vector<u8> &)>>{
             [](std::vector<u8> &b) { b[0] = 0; },
             [](std::vector<u8> &b) { b[0] = 9; },
             [](std::vector<u8> &b) { b.resize(b.size() - 1); },
             [](std::vector<u8> &b) { b.clear(); },
         }) {
        std::vector<u8> bad = bytes;
        spoil(bad);
        EXPECT_EQ(load(bad), 0u);
        EXPECT_EQ(loaded.PlayerCount, 2) << "the statistics as they were";
    }
    EXPECT_EQ(s.WriteToFile(nullptr), 0u);
}

} // namespace
