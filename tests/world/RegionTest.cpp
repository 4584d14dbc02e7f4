/*
 * Tests the region pool of a map. It covers which tile patterns count as resource tiles and how
 * much each holds, and how a recheck shrinks a region to the tiles still holding its kind or frees
 * it. It also covers the round-robin checker, the nearest-region search with ties, FillArea's
 * TempCalc marks, and clipping on add and on load. The fixture builds a 40 x 30 map and reaches
 * its pool through map.regions. Tests add regions, set tile patterns and then run the checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldTestFile.h"
#include "common/TestTmp.h"
#include "world/C_REGION_POOL.h"
#include "world/L_MAP.h"

namespace {

// Right and bottom count as inclusive tile coordinates here: on the 40 x 30 map a fully clipped
// area ends at 39 and 29.
SYS_RECT Rect(s32 l, s32 t, s32 r, s32 b) {
    SYS_RECT x;
    x.left = l;
    x.top = t;
    x.right = r;
    x.bottom = b;
    return x;
}

class RegionTest : public ::testing::Test {
  protected:
    L_MAP map;
    C_REGION_POOL *regions = nullptr;
    void SetUp() override {
        ASSERT_EQ(map.Construct(40, 30, 10), 1u);
        regions = map.regions;
    }
    void Pattern(s32 x, s32 y, u8 p) { map.GetMapPos(x, y)->Pattern = p; }
    void ExpectArea(u32 index, s32 l, s32 t, s32 r, s32 b) {
        const SYS_RECT &a = regions->GetPtr(index)->Area;
        // Unary plus promotes each field to int, so EXPECT_EQ compares and prints numbers even if
        // a field is a character type.
        EXPECT_EQ(+a.left, l);
        EXPECT_EQ(+a.top, t);
        EXPECT_EQ(+a.right, r);
        EXPECT_EQ(+a.bottom, b);
    }
};

TEST_F(RegionTest, ResourceTilesAndAmounts) {
    L_MAPPOS t;
    t.Init(0);
    struct {
        u8 pattern, kind;
        u32 amount;
    } cases[] = {{127, 255, 0}, {128, 0, 1}, {132, 0, 5},  {133, 0, 1}, {137, 0, 5},
                 {138, 255, 0}, {144, 2, 1}, {147, 2, 4},  {148, 3, 1}, {151, 3, 4},
                 {152, 1, 1},   {155, 1, 4}, {156, 255, 0}};
    // Each range is probed at both ends: 128 holds 1 and 132 holds 5, one more per pattern, while
    // 127, 138 and 156 fall outside every range and give kind 255 with nothing.
    for (auto &c : cases) {
        t.Pattern = c.pattern;
        EXPECT_EQ(C_REGION_POOL::CheckForPositionType(&t), c.kind) << int(c.pattern);
        u32 amount = C_REGION_GetStoneAmount(&t) + C_REGION_GetCoalAmount(&t) + C_REGION_GetGoldAmount(&t) +
                     C_REGION_GetIronAmount(&t);
        EXPECT_EQ(amount, c.amount) << int(c.pattern);
    }
}

TEST_F(RegionTest, ShrinksToTheTilesThatStillHoldItsResource) {
    u16 r = regions->AddRegion(Rect(5, 5, 15, 12), C_REGION_COAL);
    ASSERT_EQ(r, 0);
    Pattern(12, 9, 152);
    Pattern(13, 10, 155);
    Pattern(6, 6, 130); // stone is not this region's kind
    EXPECT_EQ(regions->RecheckRegion(r), 1u);
    // The coal tiles span columns 12–13 and rows 9–10, and the area keeps that box with right and
    // bottom one larger; the stone tile at (6, 6) does not widen it.
    ExpectArea(r, 12, 9, 14, 11);
    Pattern(12, 9, 0);
    Pattern(13, 10, 0);
    // With no coal tile left in the area, the recheck reports 0.
    EXPECT_EQ(regions->RecheckRegion(r), 0u);
}

TEST_F(RegionTest, RoundRobinRemovesUsedUpRegions) {
    regions->AddRegion(Rect(1, 1, 4, 4), C_REGION_STONE);
    regions->AddRegion(Rect(10, 1, 14, 4), C_REGION_STONE);
    Pattern(11, 2, 128);
    regions->WorkOnRegionChecking(); // index 1: keeps, shrinks
    EXPECT_EQ(regions->RecheckIndex, 1);
    ExpectArea(1, 11, 2, 12, 3);
    regions->WorkOnRegionChecking(); // wraps to index 0: nothing left there
    EXPECT_EQ(regions->RecheckIndex, 0);
    EXPECT_EQ(regions->GetPtr(0)->Type, C_REGION_FREE);
    // After the wrap frees index 0, only index 1 stays in use.
    EXPECT_EQ(regions->Pool.Used, 1u);
    EXPECT_TRUE(regions->CheckIntegrity());
    regions->RemoveRegion(1);
    // With both regions freed HighestUsed reads 0, and a search answers 0xFFFF.
    EXPECT_EQ(regions->Pool.HighestUsed, 0u);
    EXPECT_EQ(regions->SearchNearestRegion(0, 0, C_REGION_STONE, 0), 0xFFFF);
}

TEST_F(RegionTest, NearestRegionsInDistanceOrderWithTiesInPoolOrder) {
    u16 a = regions->AddRegion(Rect(10, 10, 12, 12), C_REGION_IRON); // centre (11, 11): 8 * 0.707 = 5
    u16 b = regions->AddRegion(Rect(3, 3, 5, 5), C_REGION_IRON);     // centre (4, 4): 6 * 0.707 = 4
    u16 c = regions->AddRegion(Rect(2, 4, 4, 6), C_REGION_GOLD);     // another kind
    u16 d = regions->AddRegion(Rect(3, 9, 5, 11), C_REGION_IRON);    // centre (4, 10): 6 * 0.707 = 4, tie
    (void)c;
    // The last argument picks the n-th nearest: b and d tie at 4 and b, lower in the pool, comes
    // first; 3 runs past all three iron regions.
    EXPECT_EQ(regions->SearchNearestRegion(7, 7, C_REGION_IRON, 0), b);
    EXPECT_EQ(regions->SearchNearestRegion(7, 7, C_REGION_IRON, 1), d);
    EXPECT_EQ(regions->SearchNearestRegion(7, 7, C_REGION_IRON, 2), a);
    EXPECT_EQ(regions->SearchNearestRegion(7, 7, C_REGION_IRON, 3), 0xFFFF);
    EXPECT_EQ(regions->SearchNearestRegion(7, 7, C_REGION_COAL, 0), 0xFFFF);
    // (4, 10) is d's centre and matches, while (5, 10) lies inside d's rectangle and does not, so
    // the match is not by the area.
    EXPECT_EQ(regions->CheckPoolForSameRegion(4, 10, C_REGION_IRON), 1u);
    EXPECT_EQ(regions->CheckPoolForSameRegion(5, 10, C_REGION_IRON), 0u);
}

TEST_F(RegionTest, FillAreaMarksTheGrownRegionsThatOverlapTheSearch) {
    regions->AddRegion(Rect(10, 10, 12, 12), C_REGION_GOLD);
    regions->AddRegion(Rect(30, 20, 35, 25), C_REGION_IRON);
    regions->AddRegion(Rect(36, 25, 39, 29), C_REGION_COAL); // at the map's far corner
    // Cleared before each fill so every tile FillArea leaves unmarked reads 0 in the checks.
    map.ClearTempCalcWords();
    regions->FillArea(Rect(0, 0, 11, 11));
    for (s32 y = 0; y < 30; y++)
        for (s32 x = 0; x < 40; x++) {
            // Grown by 1 and by 1 more row below (bottom 14), whose rows are then taken up to and
            // including the bottom.
            bool in = x >= 9 && x <= 12 && y >= 9 && y <= 14;
            ASSERT_EQ(map.GetMapPos(x, y)->TempCalc + 0, in ? C_REGION_GOLD : 0) << x << "," << y;
        }
    map.ClearTempCalcWords();
    regions->FillArea(Rect(37, 26, 38, 27));
    EXPECT_EQ(map.GetMapPos(35, 24)->TempCalc + 0, C_REGION_COAL);
    EXPECT_EQ(map.GetMapPos(38, 29)->TempCalc + 0, C_REGION_COAL); // clipped at the last row
    EXPECT_EQ(map.GetMapPos(39, 29)->TempCalc + 0, 0);
    EXPECT_EQ(map.GetMapPos(30, 20)->TempCalc + 0, 0); // the iron region does not overlap
}

TEST_F(RegionTest, AddRegionClipsToTheMapAndRefusesOtherKinds) {
    // Kind 4 is refused and no index is handed out.
    EXPECT_EQ(regions->AddRegion(Rect(1, 1, 3, 3), 4), 0xFFFF);
    // Left -4 clips to 0, right 100 to 39 and bottom 80 to 29.
    u16 r = regions->AddRegion(Rect(-4, 20, 100, 80), C_REGION_STONE);
    ExpectArea(r, 0, 20, 39, 29);
    EXPECT_TRUE(regions->CheckIntegrity());
}

TEST_F(RegionTest, LoadingClipsRegionsToTheMapAndRefusesUnknownKinds) {
    std::string dir = TestTmpDir();
    // A region pool written for a larger map, read into this 40 x 30 one.
    L_MAP big;
    big.Construct(100, 100, 0);
    big.regions->AddRegion(Rect(30, 25, 90, 90), C_REGION_COAL);
    big.regions->AddRegion(Rect(5, 5, 8, 8), C_REGION_IRON);
    std::string path = dir + "/regions.bin";
    void *f = WorldTestOpen(path, QORFILE_WRITE);
    ASSERT_EQ(big.regions->Save(f), 1u);
    QorvanFile::FileClose(f);
    f = WorldTestOpen(path, QORFILE_READ);
    ASSERT_EQ(regions->Load(f), 1u);
    QorvanFile::FileClose(f);
    // The capacity comes from the file: the larger map's 100 + 100, not this map's 40 + 30.
    EXPECT_EQ(regions->Pool.Capacity, 200u);
    // The saved area (30, 25, 90, 90) is clipped to this map's last column and row.
    ExpectArea(0, 30, 25, 39, 29);
    ExpectArea(1, 5, 5, 8, 8);
    EXPECT_TRUE(regions->CheckIntegrity());

    std::vector<u8> bytes = WorldTestReadBytes(path);
    // Two bytes of recheck index, the 20-byte pool header and one 17-byte record lead to field 16
    // of the second record.
    bytes[2 + 20 + 17 + 16] = 4; // the second region's kind
    WorldTestWriteBytes(path, bytes);
    regions->AddRegion(Rect(1, 1, 2, 2), C_REGION_GOLD);
    f = WorldTestOpen(path, QORFILE_READ);
    // The refused load leaves the pool as it was: the two loaded regions and the added gold one,
    // Used 3.
    EXPECT_EQ(regions->Load(f), 0u);
    QorvanFile::FileClose(f);
    EXPECT_EQ(regions->Pool.Used, 3u);
}

} // namespace
