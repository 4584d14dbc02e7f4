#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/QorvanApp.h"

namespace {

std::vector<f64> Draw(QorRandom &r, int n) {
    std::vector<f64> v;
    for (int i = 0; i < n; i++)
        v.push_back(r.RanMar());
    return v;
}

std::vector<f64> Sequence(s32 seed, int n = 50) {
    QorRandom r;
    r.Randomize(seed);
    return Draw(r, n);
}

} // namespace

// The generator's published check: seeds 1802 and 9373, 20,000 draws, then six values
// that must come out exactly, which the float state can only do if every step rounds
// as it should.
TEST(RandomTest, RanmarPublishedCheckValues) {
    QorRandom r;
    r.RandomizeIJKL(1802, 9373);
    for (int i = 0; i < 20000; i++)
        r.RanMar();
    const f64 expected[6] = {6533892.0, 14220222.0, 7275067.0, 6172232.0, 8354498.0, 10633180.0};
    for (f64 e : expected)
        EXPECT_EQ(r.RanMar() * 4096.0 * 4096.0, e);
}

// The game seeds every world with 666; network peers and save games rely on exactly
// this sequence.
TEST(RandomTest, GameSeedSequenceIsPinned) {
    QorRandom r;
    r.Randomize(666);
    const f64 expected[4] = {8635824.0, 2853786.0, 8702178.0, 4508239.0};
    for (f64 e : expected)
        EXPECT_EQ(r.RanMar() * 16777216.0, e);

    QorvanApp::Randomize(666);
    const u32 values[8] = {514735, 170098, 518690, 268711, 940999, 326223, 769493, 534436};
    for (u32 e : values)
        EXPECT_EQ(QorvanApp::RandomValue(1000000), e);
}

TEST(RandomTest, SeedsFoldIntoRange) {
    QorRandom direct;
    direct.RandomizeIJKL(666, 32000 - 666);
    EXPECT_EQ(Draw(direct, 50), Sequence(666));

    EXPECT_EQ(Sequence(1), Sequence(32001));
    EXPECT_EQ(Sequence(31999), Sequence(-1));
    EXPECT_EQ(Sequence(32000), Sequence(64000));
    EXPECT_EQ(Sequence(0), Sequence(-32000));
    EXPECT_EQ(Sequence(12345), Sequence(12345 + 5 * 32000));
    // The extremes fold without overflow.
    EXPECT_EQ(Sequence(INT32_MIN), Sequence(INT32_MIN % 32000 + 32000));
    EXPECT_EQ(Sequence(INT32_MAX), Sequence((INT32_MAX - 1) % 32000 + 1));

    const s32 distinct[] = {0, 1, 31999, 32000};
    for (s32 a : distinct) {
        for (s32 b : distinct) {
            if (a != b) {
                EXPECT_NE(Sequence(a), Sequence(b)) << a << " vs " << b;
            }
        }
    }
}

TEST(RandomTest, ValuesStayInRange) {
    QorRandom r;
    r.Randomize(7);
    for (int i = 0; i < 100000; i++) {
        f64 u = r.RanMar();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }

    QorvanApp::Randomize(7);
    for (int i = 0; i < 2000; i++) {
        ASSERT_EQ(QorvanApp::RandomValue(1), 0u);
        ASSERT_LT(QorvanApp::RandomValue(6), 6u);
        s32 v = QorvanApp::Rand();
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 32767);
        s32 w = QorvanApp::RRand(3, 9);
        ASSERT_GE(w, 3);
        ASSERT_LE(w, 9);
    }
    EXPECT_EQ(QorvanApp::RRand(5, 5), 5);
}

// "One of 0 things" gives 0, not n - 1 wrapped to 0xFFFFFFFF; the draw still advances
// the sequence like any other.
TEST(RandomTest, RandomValueOfZeroIsZeroAndAdvances) {
    QorvanApp::Randomize(42);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(QorvanApp::RandomValue(0), 0u);

    QorvanApp::Randomize(42);
    QorvanApp::RandomValue(0);
    u32 afterZero = QorvanApp::RandomValue(1000);
    QorvanApp::Randomize(42);
    QorvanApp::RandomValue(1000);
    EXPECT_EQ(QorvanApp::RandomValue(1000), afterZero);
}

TEST(RandomTest, StackSavesAtMostFourStates) {
    QorvanApp::Randomize(5);
    QorvanApp::RandomStackPos = 0;
    std::vector<u32> next;
    for (int i = 0; i < 4; i++) {
        QorvanApp::RandomPush();
        QorRandom copy = QorvanApp::Random;
        next.push_back(static_cast<u32>(copy.RanMar() * 16777216.0));
        QorvanApp::RandomValue(10);
    }
    EXPECT_EQ(QorvanApp::RandomStackPos, 4);
    QorvanApp::RandomPush(); // a fifth push saves nothing
    EXPECT_EQ(QorvanApp::RandomStackPos, 4);

    for (int i = 3; i >= 0; i--) {
        QorvanApp::RandomPop();
        QorRandom copy = QorvanApp::Random;
        EXPECT_EQ(static_cast<u32>(copy.RanMar() * 16777216.0), next[i]);
    }
    EXPECT_EQ(QorvanApp::RandomStackPos, 0);

    // Popping an empty stack leaves the generator alone.
    QorRandom before = QorvanApp::Random;
    QorvanApp::RandomPop();
    EXPECT_EQ(QorvanApp::RandomStackPos, 0);
    EXPECT_EQ(memcmp(&before, &QorvanApp::Random, sizeof before), 0);
}
