// Unit definitions: unit.dat written and read back byte for byte, refused whole on a wrong
// size or a zero divisor, and the sideways-bow table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "WorldTestFile.h"
#include "common/TestTmp.h"
#include "framework/QorvanEndian.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"

namespace {

// Fills every byte of the general block and of each unit record from a seeded generator, then
// repairs only the fields the loader checks. Each FrameCount becomes 1 to 30, so a random 47 gives
// 1 + 47 % 30 = 18. Speed is made odd and Defence gets bit 8 set, so neither can be 0. One seed
// always gives the same bytes.
void FillValidUnits(u32 seed) {
    // Each call advances seed by one linear congruential step and returns bits 16 to 23 of the new
    // value.
    auto next = [&seed]() { return static_cast<u8>((seed = seed * 1103515245u + 12345u) >> 16); };
    u8 *g = reinterpret_cast<u8 *>(&L_UNIT_GENERAL_DESCRIPTION);
    for (u32 i = 0; i < sizeof(L_UNIT_GENERAL_DESCRIPTION); i++)
        g[i] = next();
    for (auto &row : L_UNIT_GENERAL_DESCRIPTION.Animation)
        for (X_ANIMATION &a : row)
            a.FrameCount = static_cast<u16>(1 + a.FrameCount % 30);
    for (L_UNIT_DESCRIPTION_STRUCT &d : L_UNIT_DESCRIPTION) {
        u8 *p = reinterpret_cast<u8 *>(&d);
        for (u32 i = 0; i < sizeof(d); i++)
            p[i] = next();
        d.Speed = static_cast<u16>(d.Speed | 1);
        d.Defence = static_cast<u16>(d.Defence | 0x100);
        for (auto &row : d.Animation)
            for (X_ANIMATION &a : row)
                a.FrameCount = static_cast<u16>(1 + a.FrameCount % 30);
    }
}

// TearDown resets the global unit tables so that random contents never reach the next test. Saved
// writes the tables to a file in the temporary directory and returns its bytes. Load writes the
// given bytes to in.dat and returns the loader's result.
class UnitDefinitionTest : public ::testing::Test {
  protected:
    std::string dir = TestTmpDir();
    void TearDown() override { L_UNIT_DESCRIPTION_RESET(); }
    std::vector<u8> Saved(const char *name) {
        return WorldTestSaved(dir + "/" + name, L_UNIT_DESCRIPTION_SAVE);
    }
    u32 Load(const std::vector<u8> &bytes) {
        return WorldTestLoaded(dir + "/in.dat", bytes, L_UNIT_DESCRIPTION_LOAD);
    }
};

TEST_F(UnitDefinitionTest, FileRoundTripsByteForByte) {
    FillValidUnits(3);
    const std::vector<u8> first = Saved("a.dat");
    // The file is a 15120-byte general block followed by 35 records of 7898 bytes, 291550 bytes in
    // all. Record 20 starts at t20, and its fields are read back little-endian.
    ASSERT_EQ(first.size(), 15120u + 35u * 7898u);
    const u32 t20 = 15120 + 20 * 7898;
    EXPECT_EQ(QorvanEndian::GetWordLSB(&first[t20 + 10]), +L_UNIT_DESCRIPTION[20].Speed);
    EXPECT_EQ(QorvanEndian::GetLongLSB(&first[t20 + 18]), +L_UNIT_DESCRIPTION[20].OverlayAction);
    // Animations start 22 bytes into a record, each action takes 560 bytes (8 directions of 70)
    // and each frame takes 2 bytes. So action 3, direction 5, frame 7 lies at 22 + 1680 + 350 +
    // 14.
    EXPECT_EQ(QorvanEndian::GetWordLSB(&first[t20 + 22 + 560 * 3 + 70 * 5 + 2 * 7]),
              +L_UNIT_DESCRIPTION[20].Animation[3][5].Frame[7]);
    EXPECT_EQ(first[t20 + 7862 + 12 + 2 * 4], L_UNIT_DESCRIPTION[20].Sounds.Frame[4] & 0xFF);
    // The general block holds rows of 8 directions of 70 bytes each, with FrameCount 60 bytes into
    // an entry.
    EXPECT_EQ(QorvanEndian::GetWordLSB(&first[(8 * 26 + 7) * 70 + 60]),
              +L_UNIT_GENERAL_DESCRIPTION.Animation[26][7].FrameCount);

    // Resetting first means the second save can match only if the load restored every byte.
    L_UNIT_DESCRIPTION_RESET();
    ASSERT_EQ(Load(first), 1u) << L_UNIT_DESCRIPTION_Error();
    EXPECT_STREQ(L_UNIT_DESCRIPTION_Error(), "");
    EXPECT_EQ(Saved("b.dat"), first);
}

TEST_F(UnitDefinitionTest, WrongSizesAndZeroDivisorsAreRefused) {
    FillValidUnits(5);
    const std::vector<u8> good = Saved("good.dat");
    const u32 t7 = 15120 + 7 * 7898;
    struct Broken {
        const char *what;
        s32 sizeChange;
        u32 offset;
        u16 value;
        const char *reason;
    };
    const Broken broken[] = {
        {"a byte short", -1, 0, 0, "291549 bytes, expected 291550"},
        {"a type too many", 7898, 0, 0, "299448 bytes"},
        {"speed 0", 0, t7 + 10, 0, "unit type 7: speed 0"},
        {"defence 0", 0, t7 + 8, 0, "unit type 7: defence 0"},
        {"dying without frames", 0, t7 + 22 + 560 * 3 + 70 * 6 + 60, 0, "action 3 direction 6 has 0 frames"},
        {"31 frames", 0, t7 + 22 + 560 * 13 + 70 * 7 + 60, 31, "action 13 direction 7 has 31 frames"},
        {"a carried ware without frames", 0, (8 * 4 + 2) * 70 + 60, 0, "ware 4 direction 2"},
    };
    for (const Broken &b : broken) {
        std::vector<u8> bad = good;
        if (b.sizeChange)
            bad.resize(static_cast<size_t>(static_cast<s32>(bad.size()) + b.sizeChange), 0);
        else
            QorvanEndian::PutWordLSB(&bad[b.offset], b.value);
        EXPECT_EQ(Load(bad), 0u) << b.what;
        EXPECT_NE(std::string(L_UNIT_DESCRIPTION_Error()).find(b.reason), std::string::npos)
            << b.what << ": " << L_UNIT_DESCRIPTION_Error();
        // A refused file must leave the tables untouched, so a save made afterwards still equals
        // the good image.
        EXPECT_EQ(Saved("after.dat"), good) << b.what;
    }
    EXPECT_EQ(L_UNIT_DESCRIPTION_LOAD(nullptr), 0u);
}

TEST(UnitSinusTableTest, ABowOfZeroToNinePixels) {
    // Each entry is 9 times a sine, truncated toward zero, so the bow rises from 0 to its top of 9
    // at index 32 and is back at 0 by 63.
    L_UNIT_GENERAL_CREATE_SINUS_TABLE();
    EXPECT_EQ(L_UNIT_GENERAL_MOVEMENT_SINUS_TABLE[0], 0);
    EXPECT_EQ(L_UNIT_GENERAL_MOVEMENT_SINUS_TABLE[6], 2);  // 9 sin(0.2945) = 2.61
    EXPECT_EQ(L_UNIT_GENERAL_MOVEMENT_SINUS_TABLE[32], 9); // the top of the arc
    EXPECT_EQ(L_UNIT_GENERAL_MOVEMENT_SINUS_TABLE[31], 8); // 8.99: truncated
    EXPECT_EQ(L_UNIT_GENERAL_MOVEMENT_SINUS_TABLE[63], 0);
    // The written-out table is the formula, entry by entry.
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(L_UNIT_GENERAL_MOVEMENT_SINUS_TABLE[i],
                  static_cast<u16>(std::trunc(9.0 * std::sin(i * 0.0490873852109375))))
            << i;
}

} // namespace
