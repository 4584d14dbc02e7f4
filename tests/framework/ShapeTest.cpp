// Pixels, lines, boxes, ellipses and filled boxes in the target image: which pixels
// they set, at any coordinates, and nothing outside the target.
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "GfxTestSupport.h"

namespace {

// Pixels as (x, y) pairs. Because std::set orders them, two sets compare equal only when they hold
// the same pixels, whatever order the drawing produced.
typedef std::set<std::pair<s32, s32>> PixelSet;

// Changed counts any pixel that is not 100, so the tests draw with colours other than 100. A pixel
// drawn in 100 could not be told from the fill.
class Shapes : public ImageTableFixture {
  protected:
    // A fresh 16 x 12 target of the given depth filled with 100.
    void Target(u8 depth = 8) {
        ASSERT_TRUE(QorvanGFX::InitChunky(1, 16, 12, depth));
        QorvanGFX::ClearChunky(1, Col(100), 0);
        QorvanGFX::UseChunky(1);
    }
    // The pixels that are no longer 100.
    PixelSet Changed() {
        PixelSet out;
        for (s32 y = 0; y < 12; y++)
            for (s32 x = 0; x < 16; x++)
                if (QorvanGFX::Point(x, y).value != 100)
                    out.insert({x, y});
        return out;
    }
};

} // namespace

TEST_F(Shapes, LinesIncludeBothEndsAndAreClipped) {
    PixelSet row3, diagonal;
    for (s32 i = 0; i < 16; i++)
        row3.insert({i, 3});
    for (s32 i = 0; i < 12; i++)
        diagonal.insert({i, i});
    // Each row gives a line and the exact pixels it must set. Swapping the ends gives the same
    // set, with (0,0)-(3,1) stepping down at x = 2. A zero-length line sets one pixel. Ends far
    // outside, even at the s32 limits, must clip to the 16-pixel row or the diagonal
    // (0,0)..(11,11). The last two rows lie wholly off the target.
    const struct {
        s32 x1, y1, x2, y2;
        PixelSet want;
    } lines[] = {
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {3, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {2, 5, 2, 2, {{2, 2}, {2, 3}, {2, 4}, {2, 5}}},
        {4, 4, 4, 4, {{4, 4}}},
        {-1000000000, 3, 1000000000, 3, row3},
        {-5, -5, 20, 20, diagonal},
        {-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647, diagonal},
        {20, 0, 30, 11, {}},
        {5, -1, 5, -9, {}},
    };
    for (const auto &l : lines) {
        SCOPED_TRACE(testing::Message() << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2);
        Target();
        QorvanGFX::Line(l.x1, l.y1, l.x2, l.y2, Col(7), 0);
        EXPECT_EQ(Changed(), l.want);
    }
    // A box is its four edges.
    Target();
    // With corners (1,1) and (4,3), the top and bottom rows run 4 pixels each and the sides add
    // only y = 2, 10 pixels in all.
    QorvanGFX::Box(1, 1, 4, 3, Col(7), 0);
    EXPECT_EQ(Changed(),
              (PixelSet{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {4, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}));
    // Mode 4 blends half and half: through the blend table at 8 bits, halves at 16.
    GreyPalette();
    Target();
    // With the grey palette, colour 20 over the fill 100 is expected to give their mean, (20 +
    // 100) / 2 = 60.
    QorvanGFX::Line(0, 0, 1, 0, Col(20), 4);
    EXPECT_EQ(QorvanGFX::Point(1, 0).value, 60);
    QorvanGFX::RenderBitDepth = 16;
    Target(16);
    QorvanGFX::ClearChunky(1, Col(0xF800), 0);
    // Both ends at (0,0), so exactly one pixel is blended onto the 0xF800 fill.
    QorvanGFX::Line(0, 0, 0, 0, Col(0x001F), 4);
    EXPECT_EQ(QorvanGFX::Point(0, 0).value, 0x780F);
}

TEST_F(Shapes, EllipsesAreSymmetricOutlines) {
    Target();
    QorvanGFX::DrawCircle(8, 6, 5, 3, Col(7));
    const PixelSet got = Changed();
    // The ends of the two axes: the centre (8,6) plus or minus 5 across and 3 down.
    for (auto p : {std::make_pair(3, 6), std::make_pair(13, 6), std::make_pair(8, 3), std::make_pair(8, 9)})
        EXPECT_EQ(got.count(p), 1u) << p.first << "," << p.second;
    // Every drawn pixel needs its mirror about x = 8 (16 - x) and about y = 6 (12 - y). Its scaled
    // distance from the centre must lie within 0.25 of 1, which allows for the rounding of a pixel
    // outline.
    for (const auto &p : got) {
        EXPECT_EQ(got.count({16 - p.first, p.second}), 1u) << "mirrored left-right";
        EXPECT_EQ(got.count({p.first, 12 - p.second}), 1u) << "mirrored top-bottom";
        const f64 dx = (p.first - 8) / 5.0, dy = (p.second - 6) / 3.0;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.0, 0.25) << p.first << "," << p.second;
    }
    // Around a centre far off the target, with the largest radii: nothing to draw.
    Target();
    // Even the nearest edge, -100000 + 65535 = -34465, stays off the target, so nothing may be
    // written.
    QorvanGFX::DrawCircle(-100000, -100000, 65535, 65535, Col(7));
    // A horizontal radius of 0 collapses the ellipse to x = 8, running from y = 6 - 2 to 6 + 2.
    QorvanGFX::DrawCircle(8, 6, 0, 2, Col(7));
    EXPECT_EQ(Changed(), (PixelSet{{8, 4}, {8, 5}, {8, 6}, {8, 7}, {8, 8}}));
    // A circle larger than the target crosses it and writes only inside.
    Target();
    // The arc passes through points such as (14,0) inside the target, so something must be drawn.
    QorvanGFX::DrawCircle(0, 0, 14, 14, Col(7));
    EXPECT_FALSE(Changed().empty());
}

TEST_F(Shapes, FilledBoxes) {
    GreyPalette();
    PixelSet sixBySix, wholeRow;
    for (s32 y = 5; y <= 10; y++)
        for (s32 x = 5; x <= 10; x++)
            sixBySix.insert({x, y});
    for (s32 x = 0; x < 16; x++)
        wholeRow.insert({x, 2});
    // Corners in either order fill the same 6 x 6 square. Flags 3 sets nothing, and boxes wholly
    // off the target set nothing. x from -3 to 100 clips to all 16 pixels of row 2. The last row
    // shades the single far-corner pixel.
    const struct {
        s32 x1, y1, x2, y2;
        u8 flags;
        PixelSet want;
    } boxes[] = {
        {10, 10, 5, 5, 2, sixBySix}, {5, 5, 10, 10, 3, {}},        {-10, -10, -5, -5, 2, {}},
        {16, 0, 30, 5, 2, {}},       {-3, 2, 100, 2, 2, wholeRow}, {15, 11, 15, 11, 4, {{15, 11}}},
    };
    for (const auto &b : boxes) {
        SCOPED_TRACE(testing::Message()
                     << b.x1 << "," << b.y1 << " " << b.x2 << "," << b.y2 << " flags " << +b.flags);
        Target();
        QorvanGFX::BoxFill(b.x1, b.y1, b.x2, b.y2, Col(20), b.flags, 0);
        EXPECT_EQ(Changed(), b.want);
    }
    // Reads the pixel left by the last table row, 20 blended over 100.
    EXPECT_EQ(QorvanGFX::Point(15, 11).value, 60) << "shade: the blend of the colour and the pixel";
    QorvanGFX::RenderBitDepth = 16;
    Target(16);
    QorvanGFX::ClearChunky(1, Col(0xF800), 0);
    // The corners are inclusive, so (1,0) is blended while (2,0), one past the second corner,
    // keeps the clear colour.
    QorvanGFX::BoxFill(0, 0, 1, 0, Col(0x001F), 4, 50);
    EXPECT_EQ(QorvanGFX::Point(1, 0).value, 0x780F);
    EXPECT_EQ(QorvanGFX::Point(2, 0).value, 0xF800);
}

TEST_F(Shapes, PixelsInsideOnly) {
    Target();
    // x = 16 and y = 12 are one past the last pixel, so these three plots must change nothing.
    QorvanGFX::Plot(-1, 0, Col(7));
    QorvanGFX::Plot(16, 0, Col(7));
    QorvanGFX::Plot(0, 12, Col(7));
    QorvanGFX::Plot8(3, 4, 9);
    // At 8 bits only the low byte of the colour is stored, and 0x1207 reads back as 7.
    QorvanGFX::Plot(2, 2, Col(0x1207));
    EXPECT_EQ(Changed(), (PixelSet{{3, 4}, {2, 2}}));
    EXPECT_EQ(QorvanGFX::Point8(3, 4), 9);
    EXPECT_EQ(QorvanGFX::Point(2, 2).value, 7);
    EXPECT_EQ(QorvanGFX::Point(99, 0).value, 0);
    Target(16);
    QorvanGFX::Plot(1, 1, Col(0x1207));
    // At 16 bits Plot8 writes nothing, so (2,1) keeps the fill, and Point8 reads 0.
    QorvanGFX::Plot8(2, 1, 9); // 8-bit pixels only
    EXPECT_EQ(QorvanGFX::Point(1, 1).value, 0x1207);
    EXPECT_EQ(QorvanGFX::Point(2, 1).value, 100);
    EXPECT_EQ(QorvanGFX::Point8(1, 1), 0);
}
