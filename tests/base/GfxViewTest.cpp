/*
 * Checks the GFX_VIEW drawing primitives on a GuardedView, whose guard bytes around the view and
 * past every row show any write outside the pixel block. Most tests are tables of std::function
 * cases, and each one draws on a fresh view. PixelsOf lists the pixels of one colour row by row,
 * so each expected string is ordered by y and then by x. The checks cover exact pixel sets,
 * clipping of out-of-range calls, clamping of a rectangle, the 3D bevel, lines with and without a
 * clip rectangle, seed fill and the shape of ellipses and circles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "GuardedView.h"
#include "base/GFX_VIEW.h"

namespace {
// The arguments are left, top, right, bottom. For HorLine, Bar and Draw3DFrame the right and
// bottom edges are exclusive, and for Fill and LineWithClip they are inclusive, as the tests below
// show.
SYS_RECT R(s32 l, s32 t, s32 r, s32 b) { return SYS_RECT{l, t, r, b}; }

// Pixels of the view that hold the given colour, as "x,y " pairs.
std::string PixelsOf(const GuardedView &g, u8 colour) {
    // y runs in the outer loop, so the coordinates come out row by row. For example, a bar at
    // columns 4..5 and rows 3..4 gives "4,3 5,3 4,4 5,4 ".
    std::string s;
    for (s32 y = 0; y < g.view.height; y++)
        for (s32 x = 0; x < g.view.width; x++)
            if (g.At(x, y) == colour)
                s += std::to_string(x) + "," + std::to_string(y) + " ";
    return s;
}

// Remap table that maps each colour c to c+1, with 255 wrapping to 0 through the u8 cast. On a
// blank view remapping produces colour 1, never 7, so the remap cases check only the guards.
u8 Darken[256];
// A namespace-scope object whose constructor fills Darken before any test runs.
struct DarkenInit {
    DarkenInit() {
        for (int i = 0; i < 256; i++)
            Darken[i] = (u8)(i + 1);
    }
} darkenInit;
} // namespace

TEST(GfxView, LinesBarsAndFramesDrawExactlyTheirPixels) {
    struct Case {
        const char *name;
        std::function<void(GFX_VIEW &)> draw;
        const char *pixels; // pixels of colour 7
    };
    // HorLine takes (x1, x2, y, colour) and VerLine takes (y1, y2, x, colour), and both stop
    // before the second coordinate. DrawFrame outlines the rectangle up to right-1 and bottom-1.
    const Case cases[] = {
        {"HorLine x1..x2-1", [](GFX_VIEW &v) { v.HorLine(1, 4, 2, 7); }, "1,2 2,2 3,2 "},
        {"HorLine empty", [](GFX_VIEW &v) { v.HorLine(4, 4, 2, 7); }, ""},
        {"VerLine y1..y2-1", [](GFX_VIEW &v) { v.VerLine(0, 2, 5, 7); }, "5,0 5,1 "},
        {"Bar",
         [](GFX_VIEW &v) {
             SYS_RECT r = R(4, 3, 6, 5);
             v.Bar(r, 7);
         },
         "4,3 5,3 4,4 5,4 "},
        {"DrawFrame", [](GFX_VIEW &v) { v.DrawFrame(R(1, 1, 4, 4), 7); }, "1,1 2,1 3,1 1,2 3,2 1,3 2,3 3,3 "},
        {"PutPixel", [](GFX_VIEW &v) { v.PutPixel(5, 4, 7); }, "5,4 "},
        {"PutClippedPixel", [](GFX_VIEW &v) { v.PutClippedPixel(0, 5, 7); }, "0,5 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh view for each case keeps earlier drawing from affecting the pixel list.
        GuardedView g(6, 6);
        c.draw(g.view);
        EXPECT_EQ(PixelsOf(g, 7), c.pixels);
        EXPECT_TRUE(g.GuardsIntact());
    }
}

TEST(GfxView, EveryPrimitiveStaysInsideTheView) {
    // Callers are meant to keep these in range; out-of-range calls must still not write
    // outside the pixel block (guard bytes around the view and past every row).
    struct Case {
        const char *name;
        std::function<void(GFX_VIEW &)> draw;
        const char *pixels; // what does land inside
    };
    // Each case gives coordinates beyond the 6 x 6 view, and the expected string is what must
    // still land inside it. DrawFrame(-1,-1,7,7) puts all four edges just outside the view, so
    // nothing is drawn.
    const Case cases[] = {
        {"HorLine past the right edge", [](GFX_VIEW &v) { v.HorLine(4, 60000, 1, 7); }, "4,1 5,1 "},
        {"HorLine below the view", [](GFX_VIEW &v) { v.HorLine(0, 6, 6, 7); }, ""},
        {"VerLine past the bottom", [](GFX_VIEW &v) { v.VerLine(4, 65535, 0, 7); }, "0,4 0,5 "},
        {"VerLine right of the view", [](GFX_VIEW &v) { v.VerLine(0, 6, 6, 7); }, ""},
        {"HorRemapLine past the edge", [](GFX_VIEW &v) { v.HorRemapLine(5, 9, 0, Darken); }, ""},
        {"VerRemapLine past the edge", [](GFX_VIEW &v) { v.VerRemapLine(0, 9, 9, Darken); }, ""},
        {"BarRemap over the edges", [](GFX_VIEW &v) { v.BarRemap(R(-3, -3, 9, 9), Darken); }, ""},
        {"Bar from negative left and top",
         [](GFX_VIEW &v) {
             SYS_RECT r = R(-2, -9, 1, 1);
             v.Bar(r, 7);
         },
         "0,0 "},
        {"Bar far outside",
         [](GFX_VIEW &v) {
             SYS_RECT r = R(-100000, 50, 100000, 90);
             v.Bar(r, 7);
         },
         ""},
        {"DrawFrame over every edge", [](GFX_VIEW &v) { v.DrawFrame(R(-1, -1, 7, 7), 7); }, ""},
        {"DrawFrame cut at the right", [](GFX_VIEW &v) { v.DrawFrame(R(4, 0, 8, 2), 7); },
         "4,0 5,0 4,1 5,1 "},
        {"Draw3DFrame over every edge", [](GFX_VIEW &v) { v.Draw3DFrame(R(-1, -1, 7, 7), 7, 7); }, nullptr},
        {"PutPixel outside",
         [](GFX_VIEW &v) {
             v.PutPixel(6, 0, 7);
             v.PutPixel(0, 6, 7);
             v.PutPixel(~0u, 0, 7);
         },
         ""},
        {"PutClippedPixel outside",
         [](GFX_VIEW &v) {
             v.PutClippedPixel(-1, 0, 7);
             v.PutClippedPixel(0, -1, 7);
         },
         ""},
        {"Line across and beyond", [](GFX_VIEW &v) { v.Line(~0u - 3, 2, 9, 2, 7); },
         "0,2 1,2 2,2 3,2 4,2 5,2 "},
        {"Ellipse larger than the view", [](GFX_VIEW &v) { v.Ellipse(3, 3, 40, 3, 7); }, nullptr},
        {"Circle around a corner", [](GFX_VIEW &v) { v.DrawCircle(0, 0, 3, 7); }, nullptr},
        {"Fill with a rectangle larger than the view",
         [](GFX_VIEW &v) { EXPECT_EQ(v.Fill(2, 2, R(-50, -50, 50, 50), 7), 1u); }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GuardedView g(6, 6);
        c.draw(g.view);
        // A null pixel string means that only the guards are checked for that case.
        if (c.pixels) {
            EXPECT_EQ(PixelsOf(g, 7), c.pixels) << g.Dump();
        }
        EXPECT_TRUE(g.GuardsIntact()) << g.Dump();
    }
    // A view without pixels ignores everything.
    GFX_VIEW none{4, 4, 4, nullptr};
    SYS_RECT r = R(0, 0, 4, 4);
    none.Bar(r, 1);
    none.HorLine(0, 4, 0, 1);
    none.Draw3DFrame(r, 1, 2);
    EXPECT_EQ(none.Fill(1, 1, r, 1), 0u);
    EXPECT_EQ(none.GetPixel(0, 0), 0);
}

TEST(GfxView, BarClampsTheCallersRectangle) {
    GuardedView g(6, 5);
    // Bar writes its clamped right and bottom (here 6 and 5, the view size) back into the caller's
    // rectangle, but leaves a negative left or top unchanged.
    SYS_RECT r = R(3, 2, 40, 9);
    g.view.Bar(r, 7);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 5);
    EXPECT_EQ(PixelsOf(g, 7), "3,2 4,2 5,2 3,3 4,3 5,3 3,4 4,4 5,4 ");
    SYS_RECT neg = R(-2, -3, 2, 1);
    g.view.Bar(neg, 8);
    EXPECT_EQ(neg.left, -2); // left and top stay as given
    EXPECT_EQ(neg.top, -3);
    EXPECT_TRUE(g.GuardsIntact());
}

TEST(GfxView, Draw3DFrame) {
    GuardedView g(12, 12);
    // The outer bevel puts the light colour on the top and left edges and the dark colour on the
    // right and bottom edges. A second bevel one pixel in uses the dark colour at column right-2
    // and row bottom-2, and the interior stays blank.
    g.view.Draw3DFrame(R(0, 0, 10, 10), 1, 2);
    EXPECT_EQ(g.At(9, 0), 2);
    EXPECT_EQ(g.At(0, 9), 2);
    EXPECT_EQ(g.At(0, 0), 1);
    EXPECT_EQ(g.At(1, 1), 1);
    EXPECT_EQ(g.At(8, 1), 2); // inner dark column right-2
    EXPECT_EQ(g.At(1, 8), 2); // inner dark row bottom-2
    EXPECT_EQ(g.At(2, 2), 0);
    EXPECT_EQ(g.At(10, 0), 0);
    EXPECT_EQ(g.At(0, 10), 0);

    // Thin rectangles: the bevel never leaves the rectangle.
    const SYS_RECT thin[] = {R(3, 3, 4, 4), R(0, 0, 1, 1), R(11, 11, 12, 12),
                             R(2, 5, 7, 6), R(5, 2, 6, 9), R(4, 4, 4, 4)};
    for (const SYS_RECT &r : thin) {
        GuardedView t(12, 12);
        t.view.Draw3DFrame(r, 1, 2);
        for (s32 y = 0; y < 12; y++)
            for (s32 x = 0; x < 12; x++)
                if (!(x >= r.left && x < r.right && y >= r.top && y < r.bottom)) {
                    EXPECT_EQ(t.At(x, y), 0) << "outside " << x << "," << y;
                }
        EXPECT_TRUE(t.GuardsIntact());
    }
    GuardedView one(4, 4);
    one.view.Draw3DFrame(R(1, 1, 2, 2), 1, 2);
    // In a 1 x 1 rectangle the dark colour is drawn last, so it overwrites the light one.
    EXPECT_EQ(one.At(1, 1), 2); // dark wins where they meet
}

TEST(GfxView, LineIncludesBothEndsAndClipsPerPixel) {
    GuardedView g(8, 8);
    g.view.Line(1, 1, 5, 3, 7);
    EXPECT_EQ(g.At(1, 1), 7);
    EXPECT_EQ(g.At(5, 3), 7);
    EXPECT_EQ(PixelsOf(g, 7).size() > 0, true);
    int count = 0;
    for (s32 x = 0; x < 8; x++)
        for (s32 y = 0; y < 8; y++)
            count += g.At(x, y) == 7;
    // From (1,1) to (5,3) the longer axis spans 5 columns, so exactly 5 pixels are plotted, both
    // ends included.
    EXPECT_EQ(count, 5); // one pixel per column of the longer axis

    GuardedView dot(4, 4);
    dot.view.Line(2, 2, 2, 2, 7);
    EXPECT_EQ(PixelsOf(dot, 7), "2,2 ");

    GuardedView diag(4, 4);
    diag.view.Line(3, 3, 0, 0, 7);
    // Reversed end points draw the same diagonal.
    EXPECT_EQ(PixelsOf(diag, 7), "0,0 1,1 2,2 3,3 ");
}

TEST(GfxView, PointSectorAndLineWithClip) {
    const SYS_RECT r = R(2, 2, 5, 5);
    struct {
        s32 x, y;
        u32 code;
    } sectors[] = {{0, 0, 5}, {2, 2, 0}, {5, 5, 0},  {3, 0, 4}, {6, 3, 2},
                   {1, 3, 1}, {3, 6, 8}, {6, 6, 10}, {0, 9, 9}};
    for (auto &s : sectors)
        EXPECT_EQ(GFX_VIEW::GetPointSector(s.x, s.y, r), s.code) << s.x << "," << s.y;

    GuardedView g(8, 8);
    g.view.LineWithClip(-10, 3, 20, 3, 7, r); // clipped to columns 2..5 (edges inside)
    EXPECT_EQ(PixelsOf(g, 7), "2,3 3,3 4,3 5,3 ");
    g.view.LineWithClip(0, 0, 1, 7, 8, r); // entirely left of the rectangle
    EXPECT_EQ(PixelsOf(g, 8), "");
    // Unlike Line, which plots a single dot, LineWithClip draws nothing when both end points are
    // the same.
    g.view.LineWithClip(3, 3, 3, 3, 8, r); // coincident end points: nothing
    EXPECT_EQ(PixelsOf(g, 8), "");
    g.view.LineWithClip(0, 0, 7, 7, 9, r); // diagonal through the corners
    EXPECT_EQ(PixelsOf(g, 9), "2,2 3,3 4,4 5,5 ");
    // Extreme end points must clip without overflow, and the guards stay intact.
    g.view.LineWithClip(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2, 9, r);
    EXPECT_TRUE(g.GuardsIntact());
}

TEST(GfxView, SeedFill) {
    // A closed frame; filling inside stops at it, filling outside goes around it.
    GuardedView g(10, 8);
    g.view.DrawFrame(R(2, 1, 7, 6), 3);
    const SYS_RECT all = R(0, 0, 9, 7);
    // Fill returns 1 when it fills. The fill spreads from the seed until it reaches a different
    // colour, so only the 3 x 3 interior of the frame changes.
    EXPECT_EQ(g.view.Fill(4, 3, all, 5), 1u);
    for (s32 y = 0; y < 8; y++)
        for (s32 x = 0; x < 10; x++) {
            const bool inner = x >= 3 && x <= 5 && y >= 2 && y <= 4;
            const bool frame =
                (x == 2 || x == 6) && y >= 1 && y <= 5 ? true : (y == 1 || y == 5) && x >= 2 && x <= 6;
            EXPECT_EQ(g.At(x, y), inner ? 5 : frame ? 3 : 0) << x << "," << y;
        }
    // Refusals: the seed already has the colour, or lies outside the rectangle.
    EXPECT_EQ(g.view.Fill(4, 3, all, 5), 0u);
    // The seed (0,0) lies outside the rectangle, which starts at (1,1), so Fill returns 0 and the
    // pixel stays 0.
    EXPECT_EQ(g.view.Fill(0, 0, R(1, 1, 9, 7), 6), 0u);
    EXPECT_EQ(g.At(0, 0), 0);
    // The rectangle bounds the area (edges inside).
    EXPECT_EQ(g.view.Fill(0, 0, R(0, 0, 1, 7), 6), 1u);
    EXPECT_EQ(PixelsOf(g, 6), "0,0 1,0 0,1 1,1 0,2 1,2 0,3 1,3 0,4 1,4 0,5 1,5 0,6 1,6 0,7 1,7 ");
    EXPECT_TRUE(g.GuardsIntact());
}

TEST(GfxView, SeedFillOfAMazeOverflowsTheStackSafely) {
    // Many short vertical walls make many segments; a full stack only drops pushes.
    GuardedView g(600, 200);
    // Wall pixels on every odd column in alternating rows create a very large number of short
    // spans. Fill must still return 1 and stay inside the view even when its internal stack fills
    // up.
    for (s32 x = 1; x < 600; x += 2)
        for (s32 y = (x / 2) % 2; y < 200; y += 2)
            g.view.PutPixel(x, y, 1);
    EXPECT_EQ(g.view.Fill(0, 0, R(0, 0, 599, 199), 9), 1u);
    EXPECT_EQ(g.At(0, 0), 9);
    EXPECT_TRUE(g.GuardsIntact());
}

TEST(GfxView, EllipseAndCircle) {
    // The outline reaches exactly rx and ry from the centre, is symmetric about both axes
    // and closed (one 8-connected piece).
    struct {
        u16 rx, ry;
    } cases[] = {{1, 1}, {2, 2}, {5, 5}, {13, 13}, {8, 3}, {3, 8}, {20, 1}, {1, 15}, {4, 0}, {0, 4}, {0, 0}};
    for (auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.rx) + " x " + std::to_string(c.ry));
        const s32 cx = 22, cy = 18;
        GuardedView g(45, 37);
        if (c.rx == c.ry)
            g.view.DrawCircle(cx, cy, c.rx, 7);
        else
            g.view.Ellipse(cx, cy, c.rx, c.ry, 7);
        s32 minX = 99, maxX = -1, minY = 99, maxY = -1, count = 0;
        for (s32 y = 0; y < 37; y++)
            for (s32 x = 0; x < 45; x++) {
                if (g.At(x, y) != 7)
                    continue;
                count++;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
                // Mirroring through the centre with 2*cx-x and 2*cy-y checks symmetry about both
                // axes.
                EXPECT_EQ(g.At(2 * cx - x, y), 7);
                EXPECT_EQ(g.At(x, 2 * cy - y), 7);
            }
        // One 8-connected piece: walk it from its first pixel and reach every plotted pixel.
        std::vector<std::pair<s32, s32>> todo;
        std::vector<bool> seen(45 * 37);
        // The loop condition stops the scan at the first plotted pixel, which becomes the only
        // seed for the connectivity walk.
        for (s32 i = 0; i < 45 * 37 && todo.empty(); i++)
            if (g.At(i % 45, i / 45) == 7)
                todo.push_back({i % 45, i / 45}), seen[i] = true;
        s32 reached = 0;
        while (!todo.empty()) {
            auto [px, py] = todo.back();
            todo.pop_back();
            reached++;
            for (s32 dy = -1; dy <= 1; dy++)
                for (s32 dx = -1; dx <= 1; dx++) {
                    const s32 nx = px + dx, ny = py + dy;
                    if (nx >= 0 && ny >= 0 && nx < 45 && ny < 37 && !seen[ny * 45 + nx] && g.At(nx, ny) == 7)
                        seen[ny * 45 + nx] = true, todo.push_back({nx, ny});
                }
        }
        // If the walk reaches fewer pixels than were counted, the outline has a gap.
        EXPECT_EQ(reached, count) << g.Dump();
        EXPECT_EQ(minX, cx - c.rx);
        EXPECT_EQ(maxX, cx + c.rx);
        EXPECT_EQ(minY, cy - c.ry);
        EXPECT_EQ(maxY, cy + c.ry);
        EXPECT_GT(count, 0);
        // The centre stays blank unless one radius is 0. In that case the outline is a line
        // through the centre.
        EXPECT_EQ(g.At(cx, cy), c.rx && c.ry ? 0 : 7);
    }
    GuardedView wide(21, 9);
    // Radii of 65535 must not overflow the computation or write outside the view.
    wide.view.Ellipse(10, 4, 65535, 65535, 8); // huge radii: no overflow, nothing outside
    wide.view.DrawCircle(0, 0, 3, 8);          // around a corner
    EXPECT_TRUE(wide.GuardsIntact());
}
