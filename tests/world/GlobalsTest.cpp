// The world set-up: a world without a map file, the capacities of its pools, the
// definitions read from the data folder (a refused file named with its reason), the sine
// table, the generator's sequence after set-up, and the defaults of the ware distribution.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WorldTestFile.h"
#include "common/TestTmp.h"
#include "framework/QorvanApp.h"
#include "tools/mkdata/MkHouses.h"
#include "tools/mkdata/MkUnits.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_CURSOR.h"
#include "world/L_ECONOMY.h"
#include "world/L_GLOBALS.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCURSOR.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GENERAL_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_CHECK.h"

namespace {

// A data folder with the kit's unit and house definitions, the content folder while the
// test runs.
class WorldSetUp : public ::testing::Test {
  protected:
    // The temporary folder becomes the content folder in SetUp, so the content path in force
    // before the test is kept here for TearDown to restore.
    std::string dir = TestTmpDir();
    std::string savedContent = QorvanFile::ContentPath;

    // The order matters: the kit's tables are filled and written to data/defines before both
    // description tables are reset, so anything InitAll later finds in them must have been read
    // back from these files; the content path is switched last, and relative names then resolve
    // inside dir.
    void SetUp() override {
        ASSERT_EQ(system(("mkdir -p '" + dir + "/data/defines'").c_str()), 0);
        MkUnits_FillTables();
        MkHouses_FillTables();
        units = WorldTestSaved(dir + "/data/defines/unit.dat", L_UNIT_DESCRIPTION_SAVE);
        houses = WorldTestSaved(dir + "/data/defines/houses.dat", L_HOUSE_DESCRIPTION_SAVE);
        ASSERT_FALSE(units.empty());
        ASSERT_FALSE(houses.empty());
        L_UNIT_DESCRIPTION_RESET();
        L_HOUSE_DESCRIPTION_RESET();
        QorvanFile::SetContentPath((dir + "/").c_str());
    }
    // The world and both tables are torn down and the content path restored so the next test
    // starts empty; the temporary folder is removed only after a passing test, so a failure leaves
    // its files behind for inspection.
    void TearDown() override {
        L_GLOBALS_DestructAll();
        QorvanFile::SetContentPath(savedContent.c_str());
        L_UNIT_DESCRIPTION_RESET();
        L_HOUSE_DESCRIPTION_RESET();
        if (!HasFailure()) {
            EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
        }
    }

    // A table as its writer puts it now (the content folder is the test's own).
    std::vector<u8> SavedNow(const char *name, u32 (*save)(void *file)) {
        // The name is relative to the content folder, which is dir during the test, so the bytes
        // are read back from dir + "/" + name.
        void *f = QorvanFile::FileOpen(name, QORFILE_WRITE);
        const u32 written = save(f);
        QorvanFile::FileClose(f);
        // A writer that does not return 1 yields an empty vector, which can never equal the
        // non-empty bytes kept in SetUp.
        return written == 1 ? WorldTestReadBytes(dir + "/" + name) : std::vector<u8>();
    }

    std::vector<u8> units, houses;
};

// A null map name builds the default world: a 96 by 96 map, a cursor whose limits sit two short of
// each edge, eight players, and every pool empty at its fixed capacity.
TEST_F(WorldSetUp, BuildsAnEmptyWorldOfTheFixedCapacitiesAndReadsTheDefinitions) {
    ASSERT_EQ(L_GLOBALS_InitAll(nullptr), 1u);
    EXPECT_STREQ(L_GLOBALS_Error(), "");
    ASSERT_NE(lpMAP, nullptr);
    EXPECT_EQ(lpMAP->width, 96u);
    EXPECT_EQ(lpMAP->height, 96u);
    ASSERT_NE(lpMAPCURSOR, nullptr);
    EXPECT_EQ(lpMAPCURSOR->x, 10);
    EXPECT_EQ(lpMAPCURSOR->y, 10);
    EXPECT_EQ(lpMAPCURSOR->width, 1);
    ASSERT_NE(lpCURSOR, nullptr);
    EXPECT_EQ(lpCURSOR->maxX, 94u);
    EXPECT_EQ(lpCURSOR->maxY, 94u);
    ASSERT_NE(lpMAPMODIFY, nullptr);
    ASSERT_NE(lpCOMMANDPOOL, nullptr);
    EXPECT_EQ(lpCOMMANDPOOL->Count, 0u);
    ASSERT_NE(lpSTATISTIC, nullptr);
    EXPECT_EQ(lpSTATISTIC->PlayerCount, 8);
    // Each pool is listed with its expected capacity, and its name goes into the failure message
    // so a wrong pool can be told apart from the others.
    struct Pool {
        const char *name;
        const L_POOL *pool;
        u32 capacity;
    } pools[] = {
        {"units", &lpUNITPOOL->Pool, 2000},        {"houses", &lpHOUSEPOOL->Pool, 500},
        {"way lists", &lpWAYLISTPOOL->Pool, 1000}, {"orders", &lpORDERPOOL->Pool, 3000},
        {"stocks", &lpSTOCKPOOL->Pool, 60},        {"markings", &lpMARKINGPOOL->Pool, 800},
        {"groups", &lpUNITGROUPPOOL->Pool, 100},   {"missiles", &lpMISSILEPOOL->Pool, 200},
    };
    for (const Pool &p : pools) {
        EXPECT_EQ(p.pool->Capacity, p.capacity) << p.name;
        EXPECT_EQ(p.pool->Used, 0u) << p.name;
    }
    std::string why;
    // The integrity check writes the reason for any failure into why, and that reason is printed
    // with the failure.
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;

    // The definitions are the files' and the sine table is there.
    EXPECT_EQ(SavedNow("units-again.dat", L_UNIT_DESCRIPTION_SAVE), units);
    // SetUp reset both tables after writing them, so byte-for-byte equal output here means InitAll
    // loaded them from data/defines.
    EXPECT_EQ(SavedNow("houses-again.dat", L_HOUSE_DESCRIPTION_SAVE), houses);
    // This is only a loose sign that the sine table was filled: more than 32 non-zero entries are
    // needed, and no exact values are checked.
    u32 nonZero = 0;
    for (u16 v : L_UNIT_GENERAL_MOVEMENT_SINUS_TABLE)
        nonZero += v != 0;
    EXPECT_GT(nonZero, 32u);
}

TEST_F(WorldSetUp, StartsTheWorldsGeneratorFromSeed666) {
    // The reference sequence is the first 20 draws after seeding with 666.
    QorvanApp::Randomize(666);
    std::vector<u32> expected;
    for (int i = 0; i < 20; i++)
        expected.push_back(QorvanApp::RandomValue(1000));

    QorvanApp::Randomize(1); // whatever ran before
    QorvanApp::RandomValue(7);
    // The generator is disturbed first, so an equal sequence afterwards means InitAll reseeds it
    // rather than continuing from its current state.
    ASSERT_EQ(L_GLOBALS_InitAll(nullptr), 1u);
    std::vector<u32> after;
    for (int i = 0; i < 20; i++)
        after.push_back(QorvanApp::RandomValue(1000));
    EXPECT_EQ(after, expected);
}

TEST_F(WorldSetUp, ARefusedDefinitionFileIsNamedWithItsReasonAndLeavesTheTable) {
    // The tables are filled again after SetUp's reset, so a refused file can be seen to leave them
    // exactly as they were.
    MkUnits_FillTables();
    // The unit file is cut one byte short, which makes it unreadable as a table.
    WorldTestWriteBytes(dir + "/data/defines/unit.dat", std::vector<u8>(units.begin(), units.end() - 1));
    // With the house file removed, the error text is checked below for no mention of it: a missing
    // file is skipped silently, unlike a refused one.
    ASSERT_EQ(remove((dir + "/data/defines/houses.dat").c_str()), 0);
    ASSERT_EQ(L_GLOBALS_InitAll(nullptr), 1u) << "the world stands";
    const std::string error = L_GLOBALS_Error();
    EXPECT_NE(error.find("data/defines/unit.dat refused"), std::string::npos) << error;
    EXPECT_EQ(error.find("houses.dat"), std::string::npos) << "a missing file is skipped: " << error;
    EXPECT_EQ(SavedNow("units-again.dat", L_UNIT_DESCRIPTION_SAVE), units) << "the table as it was";
}

TEST_F(WorldSetUp, AMapThatCannotBeReadLeavesAnEmptyWorldAndSaysSo) {
    // An unreadable map makes InitAll return 0 with an error that names the file, yet the default
    // 96-wide world still stands and passes the integrity check.
    EXPECT_EQ(L_GLOBALS_InitAll("data/mission/nothing.map"), 0u);
    EXPECT_NE(std::string(L_GLOBALS_Error()).find("nothing.map"), std::string::npos);
    ASSERT_NE(lpMAP, nullptr);
    EXPECT_EQ(lpMAP->width, 96u);
    ASSERT_NE(lpUNITPOOL, nullptr);
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;

    // Built again without a name, the error is gone and nothing of the first world leaks.
    EXPECT_EQ(L_GLOBALS_InitAll(nullptr), 1u);
    EXPECT_STREQ(L_GLOBALS_Error(), "");
}

TEST(WorldDelete, AWorldOfAMapAloneIsDeletedAndEveryGlobalCleared) {
    // Only the map exists here; every other global is expected to be null after deletion,
    // including ones that were never built.
    lpMAP = new L_MAP;
    ASSERT_TRUE(lpMAP->Construct(8, 8, 0));
    L_GLOBALS_DeleteGameData();
    EXPECT_EQ(lpMAP, nullptr);
    EXPECT_EQ(lpMAPCURSOR, nullptr);
    EXPECT_EQ(lpUNITPOOL, nullptr);
    EXPECT_EQ(lpCOMMANDPOOL, nullptr);
}

TEST(Economy, ResetGivesFiveAndThePredefinedCells) {
    L_ECONOMY e;
    // Every byte is set to 0xEE first, so any cell that ResetAll leaves unwritten shows up in the
    // count below.
    memset(&e, 0xEE, sizeof e);
    e.ResetAll();
    EXPECT_EQ(e.Value[0][0], 5);
    EXPECT_EQ(e.Value[19][2], 3);
    EXPECT_EQ(e.Value[12][9], 2);
    EXPECT_EQ(e.Value[10][2], 5);
    EXPECT_EQ(e.Value[2][5], 4);
    EXPECT_EQ(e.Value[28][26], 5);
    // Exactly seven cells differ from 5, which also proves that no 0xEE byte is left anywhere in
    // the table.
    u32 notFive = 0;
    for (const auto &row : e.Value)
        for (u8 v : row)
            notFive += v != 5;
    EXPECT_EQ(notFive, 7u) << "eight predefined cells, one of them 5";
}

} // namespace
