// Way lists: the wave search in its modes and limits, the trace-back's choices, walking a
// list, and the way list pool with its image.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "WorldTestFile.h"
#include "common/TestTmp.h"
#include "framework/QorvanEndian.h"
#include "world/L_MAP.h"
#include "world/L_WAYLIST.h"
#include "world/L_WAYLIST_POOL.h"

namespace {

typedef std::vector<std::pair<u8, u8>> Runs; // (direction, count)

class WaylistTest : public ::testing::Test {
  protected:
    L_MAP map;
    L_WAYLIST list;
    void SetUp() override { Build(16, 16); }
    void TearDown() override { lpMAP = nullptr; }
    // Every tile walkable with every diagonal allowed.
    void Build(u32 w, u32 h) {
        ASSERT_EQ(map.Construct(w, h, 0), 1u);
        for (u32 i = 0; i < w * h; i++)
            map.tiles[i].Flags = 0xF1;
        lpMAP = &map;
        Fresh();
    }
    void Fresh() {
        memset(list.Direction, 255, sizeof(list.Direction));
        memset(list.Count, 0, sizeof(list.Count));
        list.RunCount = 1;
        list.Cursor = 0;
    }
    L_MAPPOS *T(s32 x, s32 y) { return map.GetMapPos(x, y); }
    void Wall(s32 x0, s32 y0, s32 x1, s32 y1) {
        for (s32 y = y0; y <= y1; y++)
            for (s32 x = x0; x <= x1; x++)
                T(x, y)->Flags = 0;
    }
    Runs RunsOf(const L_WAYLIST &l) {
        Runs r;
        for (u32 i = 0; i < l.RunCount; i++)
            r.push_back({l.Direction[i], l.Count[i]});
        return r;
    }
    u32 Search(u8 fx, u8 fy, u8 tx, u8 ty, u8 mode = L_WAYLIST_MODE_WALKABLE, u32 check = 1,
               u32 limit = L_WAYLIST::DEFAULT_LIMIT) {
        return list.SearchWay(fx, fy, tx, ty, mode, check, limit);
    }
};

TEST_F(WaylistTest, StraightAndDiagonalRunsLeadFromStartToTarget) {
    // 10 steps east then 3 south-east: a wall below row 2 up to column 11 keeps the way
    // on the row until the diagonal is the shortest.
    Wall(0, 3, 11, 5);
    ASSERT_EQ(Search(1, 2, 14, 5), 1u);
    EXPECT_EQ(RunsOf(list), (Runs{{2, 10}, {3, 3}}));
    EXPECT_EQ(+list.Cursor, 0);
    EXPECT_EQ(list.Direction[2], 255);
    // Walking it: each step consumes one, the preview looks ahead without consuming.
    std::vector<u8> steps;
    for (u32 n = 1; n <= 14; n++)
        steps.push_back(list.GetPreviewDirection(n));
    std::vector<u8> walked;
    for (u32 n = 1; n <= 14; n++)
        walked.push_back(list.GetNextDirection());
    EXPECT_EQ(walked, steps);
    EXPECT_EQ(walked, (std::vector<u8>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 255}));
    EXPECT_EQ(list.GetPreviewDirection(1), 255);
    EXPECT_EQ(list.GetNextDirection(), 255);
}

TEST_F(WaylistTest, StartEqualToTargetLeavesAFreshListThatEndsAtOnce) {
    list.Count[0] = 7; // what an earlier user left there
    lpMAP->SetTempCalc(T(4, 4), 99);
    EXPECT_EQ(Search(4, 4, 4, 4), 1u);
    EXPECT_EQ(+list.RunCount, 1);
    EXPECT_EQ(+T(4, 4)->TempCalc, 99); // no search ran
    EXPECT_EQ(list.GetPreviewDirection(1), 255);
    EXPECT_EQ(list.GetNextDirection(), 255);
}

TEST_F(WaylistTest, TargetCheckAndModes) {
    Wall(6, 6, 6, 6);
    EXPECT_EQ(Search(2, 6, 6, 6, L_WAYLIST_MODE_WALKABLE, 1), 0u) << "an unwalkable target is refused";
    ASSERT_EQ(Search(2, 6, 6, 6, L_WAYLIST_MODE_WALKABLE, 0), 1u) << "and reached without the check";
    EXPECT_EQ(RunsOf(list), (Runs{{2, 4}}));

    // Streets: a street from (2, 2) east to (8, 2), then down to (8, 8); the corner is cut
    // diagonally, which saves a step.
    T(6, 6)->Flags = 0xF1;
    for (s32 x = 2; x <= 8; x++)
        T(x, 2)->Street = 1;
    for (s32 y = 2; y <= 8; y++)
        T(8, y)->Street = 1;
    ASSERT_EQ(Search(2, 2, 8, 8, L_WAYLIST_MODE_STREET), 1u);
    EXPECT_EQ(RunsOf(list), (Runs{{2, 5}, {3, 1}, {4, 5}}));
    ASSERT_EQ(Search(2, 2, 8, 8, L_WAYLIST_MODE_WALKABLE), 1u);
    EXPECT_EQ(RunsOf(list), (Runs{{3, 6}}));
    // Mode 0 with the check wants a street target; without it the target may be any tile.
    EXPECT_EQ(Search(2, 2, 9, 9, L_WAYLIST_MODE_STREET, 1), 0u);
    ASSERT_EQ(Search(2, 2, 9, 9, L_WAYLIST_MODE_STREET, 0), 1u);
    EXPECT_EQ(RunsOf(list), (Runs{{2, 5}, {3, 1}, {4, 5}, {3, 1}}));

    // Units: a unit on the street blocks modes 2 and 3 but not 0 and 1.
    T(8, 5)->Unit = 3;
    EXPECT_EQ(Search(2, 2, 8, 8, L_WAYLIST_MODE_STREET_FREE), 0u);
    ASSERT_EQ(Search(2, 2, 8, 8, L_WAYLIST_MODE_STREET), 1u);
    T(5, 5)->Unit = 4; // on the diagonal
    ASSERT_EQ(Search(2, 2, 8, 8, L_WAYLIST_MODE_FREE), 1u);
    u32 steps = 0;
    for (const auto &r : RunsOf(list))
        steps += r.second;
    EXPECT_EQ(steps, 7u) << "one step longer around the unit";
    // A target that holds a unit is still reached: the target is never tested by mode.
    T(8, 8)->Unit = 5;
    EXPECT_EQ(Search(2, 2, 8, 8, L_WAYLIST_MODE_FREE), 1u);
    // Off the map and without a map nothing is found.
    EXPECT_EQ(Search(2, 2, 16, 3), 0u);
    lpMAP = nullptr;
    EXPECT_EQ(Search(2, 2, 3, 3), 0u);
}

TEST_F(WaylistTest, TheRingLimit) {
    EXPECT_EQ(Search(2, 2, 7, 2, L_WAYLIST_MODE_WALKABLE, 1, 4), 0u) << "five rings away, four allowed";
    EXPECT_EQ(Search(2, 2, 7, 2, L_WAYLIST_MODE_WALKABLE, 1, 5), 1u);
    EXPECT_EQ(RunsOf(list), (Runs{{2, 5}}));
    EXPECT_EQ(Search(2, 2, 3, 3, L_WAYLIST_MODE_WALKABLE, 1, 0), 0u);
    // A limit above the start mark is taken as the largest that works.
    EXPECT_EQ(Search(2, 2, 7, 2, L_WAYLIST_MODE_WALKABLE, 1, 0xFFFFFFFF), 1u);
    EXPECT_EQ(RunsOf(list), (Runs{{2, 5}}));
    // An enclosed start fails as soon as a ring is empty.
    Wall(9, 9, 11, 11);
    T(10, 10)->Flags = 0xF1;
    EXPECT_EQ(Search(10, 10, 1, 1), 0u);
    EXPECT_EQ(+T(10, 10)->TempCalc, L_WAYLIST::SCRATCH_START);
    EXPECT_EQ(+T(9, 9)->TempCalc, L_WAYLIST::SCRATCH_BLOCKED);
}

TEST_F(WaylistTest, TraceBackPrefersStraightNeighboursInItsOrder) {
    // Without diagonals every way is a staircase; the trace-back from the target takes
    // north before west and east before south.
    for (u32 i = 0; i < 256; i++)
        map.tiles[i].Flags = 0x01;
    ASSERT_EQ(Search(5, 5, 6, 6), 1u);
    EXPECT_EQ(RunsOf(list), (Runs{{2, 1}, {4, 1}})) << "back north first: east, then south";
    ASSERT_EQ(Search(5, 5, 4, 4), 1u);
    EXPECT_EQ(RunsOf(list), (Runs{{0, 1}, {6, 1}})) << "back east first: north, then west";
    ASSERT_EQ(Search(5, 5, 4, 6), 1u);
    EXPECT_EQ(RunsOf(list), (Runs{{6, 1}, {4, 1}})) << "back north before east";
    ASSERT_EQ(Search(5, 5, 6, 4), 1u);
    EXPECT_EQ(RunsOf(list), (Runs{{2, 1}, {0, 1}})) << "back south before west: east, then north";
    // With diagonals a straight neighbour wins over an equally near diagonal one.
    for (u32 i = 0; i < 256; i++)
        map.tiles[i].Flags = 0xF1;
    ASSERT_EQ(Search(5, 5, 6, 7), 1u);
    EXPECT_EQ(RunsOf(list), (Runs{{3, 1}, {4, 1}}));
    // Among diagonals: north-east before south-east before south-west before north-west.
    ASSERT_EQ(Search(5, 5, 7, 5), 1u); // two rings, three neighbours in the first
    EXPECT_EQ(RunsOf(list), (Runs{{2, 2}}));
    Wall(6, 5, 6, 5);
    ASSERT_EQ(Search(5, 5, 7, 5), 1u);
    EXPECT_EQ(RunsOf(list), (Runs{{3, 1}, {1, 1}})) << "back south-west before north-west";
}

TEST_F(WaylistTest, DiagonalStepsByTheBitsOfTheTilesLeftAndStoodOn) {
    // Only the diagonal from (2, 2) to (3, 3) is open.
    for (u32 i = 0; i < 256; i++)
        map.tiles[i].Flags = 0;
    T(2, 2)->Flags = 0x01;
    T(3, 3)->Flags = 0x01;
    EXPECT_EQ(Search(2, 2, 3, 3), 0u) << "the start does not allow south-east";
    T(2, 2)->Flags = 0x21;
    EXPECT_EQ(Search(2, 2, 3, 3), 0u) << "the trace-back needs the target's north-west bit";
    T(3, 3)->Flags = 0x81;
    ASSERT_EQ(Search(2, 2, 3, 3), 1u);
    EXPECT_EQ(RunsOf(list), (Runs{{3, 1}}));
    // The other three diagonals, each by its own pair of bits.
    struct Case {
        s32 fx, fy, tx, ty;
        u8 leave, back, dir;
    };
    for (const Case &c : {Case{5, 5, 6, 4, 0x10, 0x40, 1}, Case{5, 5, 4, 6, 0x40, 0x10, 5},
                          Case{5, 5, 4, 4, 0x80, 0x20, 7}}) {
        for (u32 i = 0; i < 256; i++)
            map.tiles[i].Flags = 0;
        T(c.fx, c.fy)->Flags = static_cast<u8>(0x01 | c.leave);
        T(c.tx, c.ty)->Flags = static_cast<u8>(0x01 | c.back);
        ASSERT_EQ(Search(c.fx, c.fy, c.tx, c.ty), 1u) << int(c.dir);
        EXPECT_EQ(RunsOf(list), (Runs{{c.dir, 1}}));
    }
}

TEST_F(WaylistTest, AWayOfMoreThan120RunsIsRefused) {
    // A staircase corridor without diagonals: east, south, east, south ...
    Build(70, 70);
    for (u32 i = 0; i < 70 * 70; i++)
        map.tiles[i].Flags = 0;
    for (s32 i = 0; i <= 61; i++) {
        T(i, i)->Flags = 0x01;
        T(i + 1, i)->Flags = 0x01;
    }
    ASSERT_EQ(Search(0, 0, 60, 60), 1u);
    EXPECT_EQ(+list.RunCount, 120);
    EXPECT_EQ(list.Direction[119], 4);
    Fresh();
    EXPECT_EQ(Search(0, 0, 61, 60), 0u) << "121 runs";
    EXPECT_EQ(+list.RunCount, 1) << "the list stays as it was";
    EXPECT_EQ(list.Direction[0], 255);
}

TEST_F(WaylistTest, GenerateRetracesTheLastSearch) {
    ASSERT_EQ(Search(1, 1, 9, 1), 1u);
    // The search used up the tiles of its way; a fresh wave leaves them for Generate.
    EXPECT_EQ(Search(1, 1, 9, 1, L_WAYLIST_MODE_WALKABLE, 1, 3), 0u); // stops after 3 rings
    Fresh();
    EXPECT_EQ(list.Generate(3, 1), 1u);
    EXPECT_EQ(RunsOf(list), (Runs{{2, 2}}));
    EXPECT_EQ(list.Generate(3, 1), 0u) << "(2, 1) was used up by the first trace-back";
    EXPECT_EQ(list.Generate(12, 12), 0u) << "nothing reached there";
}

// A search clears only the words the searches before it wrote: what it leaves must be what
// it leaves on a map whose words were all 0, after a search of any size before it, found or
// refused (a flood of the whole map), and after the other searches that use the words.
TEST_F(WaylistTest, ASearchSeesNoWordOfTheSearchesBeforeIt) {
    Wall(8, 0, 8, 12);
    T(3, 3)->SetBuilding(1);
    T(3, 4)->SetBuilding(1);
    T(3, 5)->SetBuilding(1);
    T(3, 5)->House = 4;
    auto words = [&] {
        std::vector<u16> w;
        for (u32 i = 0; i < 16 * 16; i++)
            w.push_back(static_cast<u16>(+map.tiles[i].TempCalc));
        return w;
    };
    auto last = [&] { return Search(1, 14, 5, 2); };
    ASSERT_EQ(last(), 1u);
    const std::vector<u16> alone = words();
    const Runs way = RunsOf(list);
    struct Case {
        const char *before;
        std::function<void()> run;
    } cases[] = {
        {"a way found across the wall", [&] { EXPECT_EQ(Search(2, 2, 13, 2), 1u); }},
        {"the whole map flooded for a walled-in target",
         [&] {
             Wall(13, 13, 15, 15);
             T(14, 14)->Flags = 0xF1;
             EXPECT_EQ(Search(0, 0, 14, 14), 0u);
             for (s32 y = 13; y < 16; y++)
                 for (s32 x = 13; x < 16; x++)
                     T(x, y)->Flags = 0xF1;
         }},
        {"a search stopped by its ring limit",
         [&] { EXPECT_EQ(Search(0, 0, 15, 0, L_WAYLIST_MODE_WALKABLE, 1, 3), 0u); }},
        {"the nearest house over building tiles", [&] { EXPECT_EQ(map.SearchForNextBuilding(3, 2), 4); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        c.run();
        Fresh();
        ASSERT_EQ(last(), 1u);
        EXPECT_EQ(words(), alone);
        EXPECT_EQ(RunsOf(list), way);
        EXPECT_TRUE(map.CheckIntegrity());
    }
}

TEST_F(WaylistTest, WalkingAListFromASaveGameNeverLeavesIt) {
    list.RunCount = 500; // more runs than a list holds
    list.Cursor = 119;
    list.Direction[119] = 6;
    list.Count[119] = 1;
    EXPECT_EQ(list.GetPreviewDirection(1), 6);
    EXPECT_EQ(list.GetPreviewDirection(2), 255);
    EXPECT_EQ(list.GetNextDirection(), 6);
    EXPECT_EQ(list.GetNextDirection(), 255);
    EXPECT_EQ(+list.Cursor, 119);
    list.Cursor = 300;
    EXPECT_EQ(list.GetNextDirection(), 255);
    EXPECT_EQ(list.GetPreviewDirection(0), 255);
}

class WaylistPoolTest : public ::testing::Test {
  protected:
    std::string dir = TestTmpDir();
    L_WAYLIST_POOL pool;
    void TearDown() override { lpMAP = nullptr; }
};

TEST_F(WaylistPoolTest, AddRemoveAndAFullPool) {
    ASSERT_EQ(pool.Construct(2), 1u);
    u16 a = pool.AddWaylist(), b = pool.AddWaylist();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(pool.AddWaylist(), 0xFFFF);
    L_WAYLIST *l = pool.GetPtr(a);
    EXPECT_EQ(+l->RunCount, 1);
    EXPECT_EQ(+l->Cursor, 0);
    for (u8 d : l->Direction)
        EXPECT_EQ(d, 255);
    l->Count[0] = 9;
    l->Direction[0] = 2;
    EXPECT_EQ(pool.RemoveWaylist(a), 1u);
    EXPECT_EQ(a, 0xFFFF);
    EXPECT_EQ(pool.RemoveWaylist(a), 1u); // none: nothing happens
    EXPECT_EQ(pool.Pool.Used, 1u);
    EXPECT_EQ(pool.AddWaylist(), 0);
    EXPECT_EQ(l->Count[0], 9) << "the counts keep what they held";
    EXPECT_EQ(l->Direction[0], 255);
    EXPECT_TRUE(pool.CheckIntegrity());
}

TEST_F(WaylistPoolTest, PoolImageAndItsRefusals) {
    ASSERT_EQ(pool.Construct(), 1u);
    EXPECT_EQ(pool.Pool.Capacity, 1000u);
    L_MAP map;
    ASSERT_EQ(map.Construct(64, 64, 0), 1u);
    for (u32 i = 0; i < 64 * 64; i++)
        map.tiles[i].Flags = 0xF1;
    lpMAP = &map;
    u16 first = pool.AddWaylist(), second = pool.AddWaylist(), third = pool.AddWaylist();
    ASSERT_EQ(pool.GetPtr(second)->SearchWay(1, 1, 40, 50, L_WAYLIST_MODE_WALKABLE, 1, 65533), 1u);
    pool.GetPtr(second)->GetNextDirection();
    pool.RemoveWaylist(first);
    (void)third;

    const std::string path = dir + "/waylists.bin";
    void *f = WorldTestOpen(path, QORFILE_WRITE);
    ASSERT_EQ(pool.Save(f), 1u);
    QorvanFile::FileClose(f);
    const std::vector<u8> image = WorldTestReadBytes(path);
    ASSERT_EQ(image.size(), 20u + 1000u * 244u);
    EXPECT_EQ(QorvanEndian::GetLongLSB(&image[0]), 1000u);
    EXPECT_EQ(QorvanEndian::GetLongLSB(&image[4]), 2u);  // used
    EXPECT_EQ(QorvanEndian::GetLongLSB(&image[8]), 0u);  // next free
    EXPECT_EQ(QorvanEndian::GetLongLSB(&image[12]), 2u); // highest used
    EXPECT_EQ(QorvanEndian::GetLongLSB(&image[16]), 244u);
    const u8 *rec = &image[20 + 244];
    EXPECT_EQ(rec[0], 3); // (1, 1) to (40, 50): 39 south-east, then 10 south
    EXPECT_EQ(rec[1], 4);
    EXPECT_EQ(rec[2], 255);
    EXPECT_EQ(rec[120], 38); // one step walked
    EXPECT_EQ(rec[121], 10);
    EXPECT_EQ(QorvanEndian::GetWordLSB(rec + 240), 2u);
    EXPECT_EQ(QorvanEndian::GetWordLSB(rec + 242), 0u);
    EXPECT_EQ(QorvanEndian::GetWordLSB(&image[20 + 2 * 244 + 240]), 1u);
    EXPECT_EQ(QorvanEndian::GetWordLSB(&image[20 + 240]), 0u); // the freed one

    L_WAYLIST_POOL loaded;
    ASSERT_EQ(loaded.Construct(), 1u);
    f = WorldTestOpen(path, QORFILE_READ);
    ASSERT_EQ(loaded.Load(f), 1u);
    QorvanFile::FileClose(f);
    EXPECT_TRUE(loaded.CheckIntegrity());
    EXPECT_EQ(memcmp(loaded.Pool.Records, pool.Pool.Records, 1000 * 244), 0);
    EXPECT_EQ(loaded.AddWaylist(), 0) << "the callbacks are installed again";
    EXPECT_EQ(loaded.GetPtr(1)->GetNextDirection(), 3);

    // Refused images leave the pool as it was.
    struct Broken {
        const char *what;
        u32 offset;
        u8 value;
        size_t cut;
    };
    const Broken broken[] = {
        {"cut short", 0, 0, 100},
        {"121 runs", 20 + 244 + 240, 121, 0},
        {"a cursor past its runs", 20 + 244 + 242, 2, 0},
        {"direction 8", 20 + 244 + 1, 8, 0},
        {"used count off", 4, 3, 0},
        {"a capacity of 999", 0, 0xE7, 0},
    };
    for (const Broken &b : broken) {
        std::vector<u8> bad = image;
        if (b.cut)
            bad.resize(bad.size() - b.cut);
        else
            bad[b.offset] = b.value;
        WorldTestWriteBytes(path, bad);
        f = WorldTestOpen(path, QORFILE_READ);
        EXPECT_EQ(loaded.Load(f), 0u) << b.what;
        QorvanFile::FileClose(f);
        EXPECT_EQ(loaded.Pool.Used, 3u) << b.what;
        EXPECT_TRUE(loaded.CheckIntegrity()) << b.what;
    }
    // A free record may hold anything.
    std::vector<u8> freeJunk = image;
    freeJunk[20 + 1] = 77;
    freeJunk[20 + 242] = 200;
    WorldTestWriteBytes(path, freeJunk);
    f = WorldTestOpen(path, QORFILE_READ);
    EXPECT_EQ(loaded.Load(f), 1u);
    QorvanFile::FileClose(f);
}

} // namespace
