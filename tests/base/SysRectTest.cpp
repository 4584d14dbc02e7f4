/*
 * Checks SYS_RECT's arithmetic with tables of cases: a size is added to the left and top corner, a
 * point on any edge counts as inside, and rectangles that only touch do not overlap.
 */
#include <gtest/gtest.h>

#include "base/SYS_RECT.h"

static SYS_RECT R(s32 l, s32 t, s32 r, s32 b) { return SYS_RECT{l, t, r, b}; }

static bool Same(const SYS_RECT &a, const SYS_RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(SysRect, AssignSizeMoveGrow) {
    SYS_RECT r;
    // Assign takes a corner and a size: (10, 20) with 5 by 6 gives right 15 and bottom 26.
    r.Assign(10, 20, 5, 6);
    EXPECT_TRUE(Same(r, R(10, 20, 15, 26)));
    r.Size(2, 3);
    EXPECT_TRUE(Same(r, R(10, 20, 12, 23)));
    r.Move(-4, 5);
    EXPECT_TRUE(Same(r, R(6, 25, 8, 28)));
    r.MoveTo(100, 200);
    EXPECT_TRUE(Same(r, R(100, 200, 102, 203)));
    // Grow moves each edge outward by its amount, so 3 widens both sides (100 to 97, 102 to 105)
    // and -1 narrows both vertically (200 to 201, 203 to 202).
    r.Grow(3, -1);
    EXPECT_TRUE(Same(r, R(97, 201, 105, 202)));
}

TEST(SysRect, CheckPositionCountsEveryEdgeInside) {
    SYS_RECT r;
    r.Assign(10, 20, 5, 5);
    struct {
        s32 x, y;
        u32 inside;
    } cases[] = {{15, 25, 1}, {10, 20, 1}, {15, 20, 1}, {10, 25, 1}, {12, 22, 1},
                 {9, 22, 0},  {16, 22, 0}, {12, 19, 0}, {12, 26, 0}};
    for (auto &c : cases)
        EXPECT_EQ(r.CheckPosition(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(SysRect, OverlapAndIntersect) {
    struct {
        SYS_RECT a, b;
        u32 overlap;
        SYS_RECT result;
    } cases[] = {
        {R(0, 0, 10, 10), R(10, 0, 20, 10), 0, R(10, 0, 20, 10)}, // touching only
        {R(0, 0, 10, 10), R(0, 10, 10, 20), 0, R(0, 10, 10, 20)},
        {R(0, 0, 10, 10), R(5, 5, 20, 20), 1, R(5, 5, 10, 10)},
        {R(5, 5, 20, 20), R(0, 0, 10, 10), 1, R(5, 5, 10, 10)},
        {R(0, 0, 10, 10), R(2, 3, 4, 5), 1, R(2, 3, 4, 5)},   // inside
        {R(0, 0, 10, 10), R(8, 8, 4, 4), 1, R(8, 8, 10, 10)}, // other turned around: |w|, |h|
        {R(0, 0, 10, 10), R(30, 30, 40, 40), 0, R(30, 30, 40, 40)},
    };
    for (auto &c : cases) {
        // The turned-around rectangle is checked through Intersect only.
        if (c.b.right > c.b.left) {
            EXPECT_EQ(c.a.IsOverlapping(c.b), c.overlap);
        }
        // Filled with -1 so the check shows that Intersect writes out even when nothing overlaps,
        // where it then holds the second rectangle.
        SYS_RECT out = R(-1, -1, -1, -1);
        EXPECT_EQ(c.a.Intersect(c.b, out), c.overlap);
        EXPECT_TRUE(Same(out, c.result))
            << out.left << "," << out.top << "," << out.right << "," << out.bottom;
    }
}
