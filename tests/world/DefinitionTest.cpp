/*
 * These tests cover the static world definitions. They check a fresh animation, the frame-to-sound
 * lookup in a sound set, and the texture-coordinate table that X_PATTERN::Construct fills. They
 * also check that map-element and pattern-description files load from disk. The file tests save a
 * map-element table, reload it, and then corrupt copies of the file one byte at a time. Each
 * broken copy must be refused while the table already in memory stays as it was. The fixture's
 * TearDown clears both global tables so their contents do not carry into other tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WorldTestFile.h"
#include "common/TestTmp.h"
#include "world/L_MAPPOS.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/X_PATTERN.h"
#include "world/X_SOUND_SET.h"

namespace {

TEST(DefinitionTest, FreshAnimationAndSoundSet) {
    X_ANIMATION a;
    // Unary + promotes the small field to int, so gtest prints numbers and not characters.
    EXPECT_EQ(+a.FrameCount, 0);
    for (int i = 0; i < 30; i++)
        EXPECT_EQ(+a.Frame[i], 0xFFFF);
    EXPECT_EQ(+a.XOffset, 0);
    X_SOUND_SET s;
    // The lookup returns 255 when no pair has this frame. A fresh set matches neither 0xFFFF nor
    // 0.
    EXPECT_EQ(s.CheckForValidFrame(0xFFFF), 255);
    EXPECT_EQ(s.CheckForValidFrame(0), 255);
    s.Sound[0] = 4;
    s.Frame[0] = 3;
    s.Sound[1] = 9;
    s.Frame[1] = 7;
    EXPECT_EQ(s.CheckForValidFrame(7), 9);
    EXPECT_EQ(s.CheckForValidFrame(3), 4);
    EXPECT_EQ(s.CheckForValidFrame(9), 255);
    s.Frame[1] = 0xFFFF; // the list ends before a later pair
    s.Sound[2] = 5;
    s.Frame[2] = 7;
    EXPECT_EQ(s.CheckForValidFrame(7), 255);
}

TEST(DefinitionTest, TextureCoordinatesOfTheTerrainTiles) {
    X_PATTERN p;
    p.Construct();
    // Tile 9 (row 1, column 1), order 0: (32.0, 32.0) and (63.0, 63.996).
    EXPECT_EQ(X_PATTERN_STATIC_LIST[9][0][0][0], 32u << 8);
    EXPECT_EQ(X_PATTERN_STATIC_LIST[9][0][0][1], 32u << 8);
    EXPECT_EQ(X_PATTERN_STATIC_LIST[9][0][1][0], 63u << 8);
    EXPECT_EQ(X_PATTERN_STATIC_LIST[9][0][1][1], (63u << 8) + 255);
    // Tile 63, order 3: corner 0 (uR, vT), corner 2 (uL, vT).
    EXPECT_EQ(X_PATTERN_STATIC_LIST[63][3][0][0], (7u * 32 + 31) << 8);
    EXPECT_EQ(X_PATTERN_STATIC_LIST[63][3][0][1], 7u * 32 << 8);
    EXPECT_EQ(X_PATTERN_STATIC_LIST[63][3][2][0], 7u * 32 << 8);
    // Order 2 is order 0 turned half round.
    for (int c = 0; c < 4; c++)
        EXPECT_EQ(X_PATTERN_STATIC_LIST[20][2][c][0], X_PATTERN_STATIC_LIST[20][0][c ^ 1][0]);
}

class DefinitionFileTest : public ::testing::Test {
  protected:
    std::string dir = TestTmpDir();
    void TearDown() override {
        X_MAPELEMENT_RESET();
        memset(X_PATTERN_DESCRIPTION, 0, sizeof(X_PATTERN_DESCRIPTION));
    }
};

TEST_F(DefinitionFileTest, MapElementsRoundTripAndBrokenFilesAreRefused) {
    X_MAPELEMENT_RESET();
    X_MAPELEMENTS[5].Animation.Frame[0] = 300;
    X_MAPELEMENTS[5].Animation.FrameCount = 1;
    X_MAPELEMENTS[5].Animation.YOffset = -12;
    X_MAPELEMENTS[5].IsTree = 1;
    X_MAPELEMENTS[5].ReadyToFell = 1;
    X_MAPELEMENTS[5].AfterFelling = 9;
    X_MAPELEMENTS[9].OpenGround = 1;
    std::string path = dir + "/mapelem.dat";
    void *f = WorldTestOpen(path, QORFILE_WRITE);
    ASSERT_EQ(X_MAPELEMENT_SAVE(f), 1u);
    QorvanFile::FileClose(f);
    const std::vector<u8> good = WorldTestReadBytes(path);
    // 25146 is 254 records of 99 bytes each, which is why the offsets below are element * 99 +
    // field.
    ASSERT_EQ(good.size(), 25146u);
    // -12 is stored as four little-endian bytes, F4 FF FF FF, at field offsets 66 to 69.
    EXPECT_EQ(good[5 * 99 + 66], 0xF4); // y offset -12, little-endian
    EXPECT_EQ(good[5 * 99 + 69], 0xFF);

    X_MAPELEMENT_RESET();
    f = WorldTestOpen(path, QORFILE_READ);
    ASSERT_EQ(X_MAPELEMENT_LOAD(f), 1u);
    QorvanFile::FileClose(f);
    EXPECT_EQ(+X_MAPELEMENTS[5].Animation.Frame[0], 300);
    EXPECT_EQ(+X_MAPELEMENTS[5].Animation.YOffset, -12);
    EXPECT_EQ(X_MAPELEMENTS[5].AfterFelling, 9);

    // The tile queries look up X_MAPELEMENTS through MapElement. CanPlantTree also depends on
    // Flags: the same tile answers 0 once Flags is 0.
    L_MAPPOS t;
    t.Init(0);
    t.Flags = 1;
    EXPECT_EQ(t.IsAnyTree(), 0u);
    EXPECT_EQ(t.CanPlantTree(), 1u); // pattern 0 of an all-zero table: terrain kind 0
    t.MapElement = 5;
    EXPECT_EQ(t.IsAnyTree(), 1u);
    EXPECT_EQ(t.IsValidTreeToLumber(), 1u);
    // Element 5 is a tree, so nothing can be planted there. Element 9 is open ground, so planting
    // is allowed.
    EXPECT_EQ(t.CanPlantTree(), 0u);
    t.MapElement = 9;
    EXPECT_EQ(t.CanPlantTree(), 1u);
    t.Flags = 0;
    EXPECT_EQ(t.CanPlantTree(), 0u);

    struct Case {
        const char *what;
        size_t offset;
        u8 value;
        size_t cut;
    } cases[] = {
        {"one byte short", 0, 0, 25145},
        {"frame count above 30", 7 * 99 + 60, 31, 0},
        {"element after felling outside the table", 8 * 99 + 94, 254, 0},
        {"the last element grows into none", 253 * 99 + 86, 1, 0},
    };
    for (const Case &c : cases) {
        // Each case either truncates a copy of the good file or changes one byte in it.
        std::vector<u8> bad = good;
        if (c.cut)
            bad.resize(c.cut);
        else
            bad[c.offset] = c.value;
        WorldTestWriteBytes(path, bad);
        // 77 is a marker value. If it is still there after the failed load, nothing from the bad
        // file reached the table.
        X_MAPELEMENTS[5].IsTree = 77;
        f = WorldTestOpen(path, QORFILE_READ);
        EXPECT_EQ(X_MAPELEMENT_LOAD(f), 0u) << c.what;
        QorvanFile::FileClose(f);
        EXPECT_EQ(+X_MAPELEMENTS[5].IsTree, 77u) << c.what;
    }
    EXPECT_EQ(X_MAPELEMENT_LOAD(nullptr), 0u);
}

TEST_F(DefinitionFileTest, PatternDescriptionsAreReadWholeOrNotAtAll) {
    // Writing i * 13 into every byte lets memcmp catch any byte that lands in the wrong place.
    std::vector<u8> bytes(1536);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = static_cast<u8>(i * 13);
    std::string path = dir + "/pattern.dat";
    WorldTestWriteBytes(path, bytes);
    X_PATTERN p;
    void *f = WorldTestOpen(path, QORFILE_READ);
    // Load returns the number of bytes it read, and 0 on failure.
    EXPECT_EQ(p.Load(f), 1536u);
    QorvanFile::FileClose(f);
    EXPECT_EQ(memcmp(X_PATTERN_DESCRIPTION, bytes.data(), 1536), 0);

    std::vector<u8> shortFile(bytes.begin(), bytes.begin() + 1535);
    // The first byte is changed so that a partial read would show up. The check below finds the
    // value from the earlier full load.
    shortFile[0] = 99;
    WorldTestWriteBytes(path, shortFile);
    f = WorldTestOpen(path, QORFILE_READ);
    EXPECT_EQ(p.Load(f), 0u);
    QorvanFile::FileClose(f);
    EXPECT_EQ(X_PATTERN_DESCRIPTION[0].MapColor, bytes[0]);
}

} // namespace
