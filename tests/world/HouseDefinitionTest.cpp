// House definitions: houses.dat written and read back byte for byte, refused whole when it
// breaks what the game cannot live with, and the footprint queries on a fixture map.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WorldTestFile.h"
#include "common/TestTmp.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanEndian.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"

namespace {

typedef L_HOUSE_DESCRIPTION_STRUCT HD;

// Every byte of the tables from a simple generator, then the fields the loader checks put
// right, so that the round trip covers every field of the layout.
void FillValidHouses(u32 seed) {
    u8 *g = reinterpret_cast<u8 *>(&L_HOUSE_GENERAL_DESCRIPTION);
    for (u32 i = 0; i < sizeof(L_HOUSE_GENERAL_DESCRIPTION); i++)
        g[i] = static_cast<u8>((seed = seed * 1103515245u + 12345u) >> 16);
    for (X_ANIMATION &a : L_HOUSE_GENERAL_DESCRIPTION.Animation)
        a.FrameCount = static_cast<u16>(a.FrameCount % 31);
    for (HD &d : L_HOUSE_DESCRIPTION) {
        u8 *p = reinterpret_cast<u8 *>(&d);
        for (u32 i = 0; i < sizeof(d); i++)
            p[i] = static_cast<u8>((seed = seed * 1103515245u + 12345u) >> 16);
        for (u32 a = 0; a < HD::ANIMATIONS; a++)
            d.Animation[a].FrameCount = static_cast<u16>(
                a >= HD::ANIM_DAMAGE ? 1 + d.Animation[a].FrameCount % 30 : d.Animation[a].FrameCount % 31);
        d.MaxHitPoints = static_cast<u16>(d.MaxHitPoints | 1);
        d.WorkerType = static_cast<u8>(d.WorkerType % 2 ? 255 : d.WorkerType % 35);
        for (u32 s = 0; s < 4; s++) {
            d.InputWare[s] = static_cast<u8>(d.InputWare[s] % 2 ? 255 : d.InputWare[s] % 27);
            d.OutputWare[s] = static_cast<u8>(d.OutputWare[s] % 27);
        }
        d.ConstructionWares[0] = static_cast<u8>(d.ConstructionWares[0] % 7);
        d.ConstructionWares[1] = static_cast<u8>(d.ConstructionWares[1] % 7);
    }
}

class HouseDefinitionTest : public ::testing::Test {
  protected:
    std::string dir = TestTmpDir();
    void TearDown() override { L_HOUSE_DESCRIPTION_RESET(); }
    std::vector<u8> Saved(const char *name) {
        return WorldTestSaved(dir + "/" + name, L_HOUSE_DESCRIPTION_SAVE);
    }
    u32 Load(const std::vector<u8> &bytes) {
        return WorldTestLoaded(dir + "/in.dat", bytes, L_HOUSE_DESCRIPTION_LOAD);
    }
};

TEST_F(HouseDefinitionTest, FileRoundTripsByteForByte) {
    FillValidHouses(7);
    const std::vector<u8> first = Saved("a.dat");
    ASSERT_EQ(first.size(), 2100u + 29u * 1688u);
    // Little-endian at the documented places.
    const u32 t3 = 2100 + 3 * 1688;
    EXPECT_EQ(QorvanEndian::GetWordLSB(&first[t3 + 1647]), +L_HOUSE_DESCRIPTION[3].MaxHitPoints);
    EXPECT_EQ(QorvanEndian::GetWordLSB(&first[t3 + 88 + 70 * 2 + 60]),
              +L_HOUSE_DESCRIPTION[3].Animation[2].FrameCount);
    EXPECT_EQ(static_cast<s32>(QorvanEndian::GetLongLSB(&first[t3 + 1578 + 8])),
              +L_HOUSE_DESCRIPTION[3].WarePosition[1][1][0]);
    EXPECT_EQ(first[t3 + 1428 + 10 * 4 + 7], L_HOUSE_DESCRIPTION[3].Footprint[4][7]);
    EXPECT_EQ(QorvanEndian::GetWordLSB(&first[70 + 60]),
              +L_HOUSE_GENERAL_DESCRIPTION.Animation[1].FrameCount);

    L_HOUSE_DESCRIPTION_RESET();
    ASSERT_EQ(Load(first), 1u) << L_HOUSE_DESCRIPTION_Error();
    EXPECT_STREQ(L_HOUSE_DESCRIPTION_Error(), "");
    EXPECT_EQ(Saved("b.dat"), first);
}

TEST_F(HouseDefinitionTest, BrokenFilesAreRefusedWholeWithAReason) {
    FillValidHouses(11);
    const std::vector<u8> good = Saved("good.dat");
    const u32 t5 = 2100 + 5 * 1688;
    struct Broken {
        const char *what;
        u32 offset; // 0xFFFFFFFF: change the size instead
        u16 value;
        s32 sizeChange;
        const char *reason;
    };
    const Broken broken[] = {
        {"a byte short", 0xFFFFFFFF, 0, -1, "51051 bytes, expected 51052"},
        {"a byte too many", 0xFFFFFFFF, 0, 1, "51053 bytes"},
        {"empty", 0xFFFFFFFF, 0, -51052, "0 bytes"},
        {"no hit points", t5 + 1647, 0, 0, "house type 5: no hit points"},
        {"a damage overlay without frames", t5 + 88 + 70 * 11 + 60, 0, 0, "damage overlay 11"},
        {"the last damage overlay without frames", t5 + 88 + 70 * 18 + 60, 0, 0, "damage overlay 18"},
        {"31 frames", t5 + 88 + 70 * 4 + 60, 31, 0, "animation 4 has 31 frames"},
        {"a pen animal of 31 frames", 70 * 29 + 60, 31, 0, "pen animation 29"},
        {"worker type 35", t5 + 1651, 35, 0, "worker type 35"},
        {"ware 27 in", t5 + 1638 + 2, 27, 0, "ware slot 2"},
        {"ware 200 out", t5 + 1642, 200, 0, "ware slot 0"},
        {"seven construction wares", t5 + 1529, 7, 0, "step 1 needs 7"},
    };
    for (const Broken &b : broken) {
        std::vector<u8> bad = good;
        if (b.offset == 0xFFFFFFFF)
            bad.resize(static_cast<size_t>(static_cast<s32>(bad.size()) + b.sizeChange), 0);
        else
            QorvanEndian::PutWordLSB(&bad[b.offset], b.value);
        if (b.offset == t5 + 1651 || b.offset == t5 + 1638 + 2 || b.offset == t5 + 1642 ||
            b.offset == t5 + 1529)
            bad[b.offset + 1] = good[b.offset + 1]; // a byte field: keep its neighbour
        EXPECT_EQ(Load(bad), 0u) << b.what;
        EXPECT_NE(std::string(L_HOUSE_DESCRIPTION_Error()).find(b.reason), std::string::npos)
            << b.what << ": " << L_HOUSE_DESCRIPTION_Error();
        EXPECT_EQ(Saved("after.dat"), good) << b.what << ": the tables stay as they were";
    }
    // Zero frames where the game guards the count, and wares 255, are fine.
    std::vector<u8> fine = good;
    QorvanEndian::PutWordLSB(&fine[t5 + 88 + 70 * 5 + 60], 0);
    fine[t5 + 1638] = 255;
    fine[t5 + 1651] = 255;
    EXPECT_EQ(Load(fine), 1u) << L_HOUSE_DESCRIPTION_Error();
    EXPECT_EQ(L_HOUSE_DESCRIPTION_LOAD(nullptr), 0u);
}

// A 2 x 2 body in cells (4..5, 4..5); the entrance is cell (4, 5), one column left of the
// house position, so the door is cell (4, 6). Levelling: the body and the door. Work cells
// to the left, right and below.
class FootprintTest : public ::testing::Test {
  protected:
    L_MAP map;
    HD d;
    L_UNIT_POOL units;
    void SetUp() override {
        memset(static_cast<void *>(&d), 0, sizeof(d));
        d.EntranceX = -1;
        d.EntranceY = 0;
        for (u32 row = 4; row <= 5; row++)
            for (u32 col = 4; col <= 5; col++)
                d.Footprint[row][col] = HD::CELL_BUILDING | HD::CELL_LEVELLING | HD::CELL_ELEMENT;
        d.Footprint[6][4] = HD::CELL_LEVELLING | HD::CELL_ELEMENT | HD::CELL_CLEARANCE;
        for (u32 row = 4; row <= 5; row++) {
            d.Footprint[row][3] = HD::CELL_WORK | HD::CELL_CLEARANCE;
            d.Footprint[row][6] = HD::CELL_WORK | HD::CELL_CLEARANCE;
        }
        d.Footprint[6][5] = HD::CELL_WORK;
        d.BuildingCells = 4;
        d.WorkCells = 5;
        ASSERT_EQ(map.Construct(20, 20, 0), 1u);
        for (u32 i = 0; i < 400; i++)
            map.tiles[i].Flags = 0x01;
        lpMAP = &map;
        ASSERT_EQ(units.Pool.Construct(
                      4, sizeof(L_UNIT),
                      [](const void *r) -> u32 { return static_cast<const L_UNIT *>(r)->Type != 0xFF; },
                      [](void *r) { static_cast<L_UNIT *>(r)->Type = 0xFF; }),
                  1u);
        lpUNITPOOL = &units;
    }
    void TearDown() override {
        lpMAP = nullptr;
        lpUNITPOOL = nullptr;
    }
    // The cell that a draw of RandomValue(n) from this seed picks.
    static u32 Draw(s32 seed, u32 n) {
        QorvanApp::Randomize(seed);
        u32 r = QorvanApp::RandomValue(n);
        QorvanApp::Randomize(seed);
        return r;
    }
};

TEST_F(FootprintTest, EntranceDoorAndLevellingCells) {
    s32 ex, ey, dx, dy;
    d.GetEntrancePosition(10, 10, ex, ey);
    d.GetDoorPosition(10, 10, dx, dy);
    EXPECT_EQ(ex, 9);
    EXPECT_EQ(ey, 10);
    EXPECT_EQ(dx, 9);
    EXPECT_EQ(dy, 11);
    EXPECT_EQ(+d.GetMaxAdjusting(), 4) << "the building cells, not the five levelling cells";
    // Levelling cells in row-major order from the entrance: the body, then the door.
    const s32 expect[5][2] = {{9, 9}, {10, 9}, {9, 10}, {10, 10}, {9, 11}};
    for (u32 n = 0; n < 5; n++) {
        s32 x = ex, y = ey;
        ASSERT_EQ(d.GetAdjustingPosition(x, y, n), 1u) << n;
        EXPECT_EQ(x, expect[n][0]) << n;
        EXPECT_EQ(y, expect[n][1]) << n;
    }
    s32 x = ex, y = ey;
    EXPECT_EQ(d.GetAdjustingPosition(x, y, 5), 0u);
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);
    map.GetMapPos(10, 9)->Flags = 0;
    EXPECT_EQ(d.GetAdjustingPosition(x, y, 1), 0u) << "not walkable";
    EXPECT_EQ(x, ex);
    // Near the edge the cells fall off the map: not walkable either.
    x = 0;
    y = 0;
    EXPECT_EQ(d.GetAdjustingPosition(x, y, 0), 0u); // (0, -1)
    EXPECT_EQ(x, 0);
    EXPECT_EQ(d.GetAdjustingPosition(x, y, 3), 1u);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
}

TEST_F(FootprintTest, ArcherAimsAtARandomBuildingCell) {
    const s32 cells[4][2] = {{9, 9}, {10, 9}, {9, 10}, {10, 10}};
    bool seen[4] = {};
    for (s32 seed = 1; seed < 40; seed++) {
        const u32 r = Draw(seed, 4);
        s32 x = 9, y = 10;
        d.GetArcherRandomAttackPosition(x, y);
        EXPECT_EQ(x, cells[r][0]);
        EXPECT_EQ(y, cells[r][1]);
        seen[r] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
    // A stored count above the real one: draws past the last cell leave the position.
    d.BuildingCells = 40;
    u32 missed = 0;
    for (s32 seed = 1; seed < 40; seed++) {
        const u32 r = Draw(seed, 40);
        s32 x = 9, y = 10;
        d.GetArcherRandomAttackPosition(x, y);
        if (r >= 4) {
            EXPECT_TRUE(x == 9 && y == 10);
            missed++;
        }
    }
    EXPECT_GT(missed, 0u);
}

TEST_F(FootprintTest, ConstructorsTakeFreeWalkableWorkCells) {
    const s32 cells[5][2] = {{8, 9}, {11, 9}, {8, 10}, {11, 10}, {10, 11}};
    for (s32 seed = 1; seed < 20; seed++) {
        const u32 r = Draw(seed, 5);
        s32 x = 9, y = 10;
        ASSERT_EQ(d.GetConstructingPosition(x, y), 1u);
        EXPECT_EQ(x, cells[r][0]);
        EXPECT_EQ(y, cells[r][1]);
    }
    // A working constructor on the drawn cell keeps it, though other cells are free; a
    // constructor doing something else, or another worker, does not.
    const u32 r = Draw(3, 5);
    L_MAPPOS *t = map.GetMapPos(cells[r][0], cells[r][1]);
    const u32 u = units.Pool.AddElement();
    L_UNIT *unit = units.GetPtr(u);
    unit->Type = L_UNIT_TYPE_CONSTRUCTOR;
    unit->Command = L_UNIT_COMMAND_WORKING;
    t->Unit = static_cast<u16>(u);
    struct Case {
        u8 type, command;
        u32 result;
    };
    for (const Case &c : {Case{9, 8, 0}, Case{9, 1, 1}, Case{0, 8, 1}}) {
        unit->Type = c.type;
        unit->Command = c.command;
        Draw(3, 5);
        s32 x = 9, y = 10;
        EXPECT_EQ(d.GetConstructingPosition(x, y), c.result) << int(c.type) << "/" << int(c.command);
        EXPECT_EQ(x, c.result ? cells[r][0] : 9);
    }
    // An unwalkable drawn cell, and a stored count above the real one.
    t->Unit = 0xFFFF;
    t->Flags = 0;
    Draw(3, 5);
    s32 x = 9, y = 10;
    EXPECT_EQ(d.GetConstructingPosition(x, y), 0u);
    t->Flags = 1;
    d.WorkCells = 50;
    u32 misses = 0;
    for (s32 seed = 1; seed < 20; seed++) {
        const u32 r50 = Draw(seed, 50);
        x = 9;
        y = 10;
        EXPECT_EQ(d.GetConstructingPosition(x, y), r50 < 5 ? 1u : 0u);
        misses += r50 >= 5;
    }
    EXPECT_GT(misses, 0u);
}

} // namespace
