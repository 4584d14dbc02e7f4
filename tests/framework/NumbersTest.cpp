/*
 * Checks the numeric helpers from QorvanApp.h: Limit's clamping order, the small sign and parity
 * helpers, and the fast and exact distance functions against fixed results.
 */
#include <gtest/gtest.h>

#include "framework/QorvanApp.h"

TEST(NumbersTest, LimitTestsTheUpperBoundFirst) {
    // The bounds are reversed here, so 5 is both below 10 and above 0. The upper test wins, giving
    // 0.
    EXPECT_EQ(Limit(5, 10, 0), 0);
    EXPECT_EQ(Limit(5, 0, 10), 5);
    EXPECT_EQ(Limit(-3, 0, 10), 0);
    EXPECT_EQ(Limit(11, 0, 10), 10);
    EXPECT_EQ(Limit(5.0f, 10.0f, 0.0f), 0.0f);
    EXPECT_EQ(Limit(-0.5f, 0.0f, 1.0f), 0.0f);
}

TEST(NumbersTest, SmallHelpers) {
    EXPECT_EQ(Max(3, -4), 3);
    EXPECT_EQ(Min(3, -4), -4);
    EXPECT_EQ(Max(1.5f, 2.5f), 2.5f);
    EXPECT_EQ(Min(1.5f, 2.5f), 1.5f);
    EXPECT_EQ(Abs(-7), 7);
    EXPECT_EQ(Abs(-2.5f), 2.5f);
    EXPECT_EQ(Abs(INT32_MIN), INT32_MIN); // wraps as on the 32-bit machines
    // Zero counts as positive.
    EXPECT_EQ(Sign(0), 1);
    EXPECT_EQ(Sign(-9), -1);
    EXPECT_EQ(Sign(9), 1);
    EXPECT_EQ(Odd(7), 1);
    EXPECT_EQ(Odd(-3), 1);
    EXPECT_EQ(Odd(4), 0);
    EXPECT_EQ(Square(-12), 144);
}

TEST(NumbersTest, Distances) {
    struct Case {
        s32 x1, y1, x2, y2, fast, exact;
    } cases[] = {
        {0, 0, 100, 0, 97, 100}, {0, 0, 100, 100, 136, 141}, {100, 100, 0, 0, 136, 141},
        {5, 5, 5, 5, 0, 0},      {0, 0, 3, 4, 5, 5},         {-10, 0, 0, -100, 100, 100},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QorvanApp::Distance(c.x1, c.y1, c.x2, c.y2), c.fast) << c.x2 << "," << c.y2;
        EXPECT_EQ(QorvanApp::DistanceExact(c.x1, c.y1, c.x2, c.y2), c.exact) << c.x2 << "," << c.y2;
    }
    // 2.25 has an exact root, so the equality holds.
    EXPECT_EQ(QorvanApp::SquareRoot(2.25), 1.5);
}
