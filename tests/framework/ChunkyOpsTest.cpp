// Operations on whole images: proportions, flips, tints, copies, scaling, the trim to
// the shape and grabbing with alpha maps.
#include <cstring>
#include <vector>

#include "GfxTestSupport.h"

namespace {

// 565 fields of a pixel.
void Fields(u16 p, s32 &r, s32 &g, s32 &b) {
    r = p >> 11;
    g = (p >> 5) & 63;
    b = p & 31;
}

class ChunkyOps : public ImageTableFixture {};

} // namespace

TEST_F(ChunkyOps, ProportionsAndFlips) {
    MakeImage(1, 100, 50, 8, {});
    EXPECT_EQ(QorvanGFX::ChunkyScaledWidth(1, 25), 50);
    EXPECT_EQ(QorvanGFX::ChunkyScaledWidth(1, 60), 100);
    EXPECT_EQ(QorvanGFX::ChunkyScaledWidth(1, 0), 0);
    EXPECT_EQ(QorvanGFX::ChunkyScaledHeight(1, 30), 15);
    EXPECT_EQ(QorvanGFX::ChunkyScaledHeight(1, 100), 50);
    EXPECT_EQ(QorvanGFX::ChunkyScaledHeight(2, 10), 0);

    const struct {
        u8 flags;
        Pixels16 want;
    } flips[] = {
        {1, {3, 2, 1, 6, 5, 4}}, {2, {4, 5, 6, 1, 2, 3}}, {3, {6, 5, 4, 3, 2, 1}}, {0, {1, 2, 3, 4, 5, 6}}};
    for (const auto &f : flips)
        for (u8 depth : {8, 16}) {
            MakeImage(1, 3, 2, depth, {1, 2, 3, 4, 5, 6});
            QorvanGFX::ChunkyFlip(1, f.flags);
            EXPECT_EQ(Read(1), f.want) << +f.flags << " at " << +depth;
        }
    MakeImage(1, 10, 20, 16, {});
    QorvanGFX::Chunky[1].SetOffsets(3, 4);
    QorvanGFX::ChunkyFlip(1, 3);
    EXPECT_EQ(QorvanGFX::Chunky[1].HotX, 7);
    EXPECT_EQ(QorvanGFX::Chunky[1].HotY, 16);
}

TEST_F(ChunkyOps, TintShadesTheImageAndKeepsTheTarget) {
    GreyPalette();
    MakeImage(9, 4, 4, 8, {});
    QorvanGFX::UseChunky(9);
    MakeImage(1, 3, 1, 8, {10, 0, 200});
    QorvanGFX::Chunky[1].SetOffsets(1, 0);
    QorvanGFX::ChunkyTint(1, Col(30), 70); // 8 bits: always half and half
    EXPECT_EQ(Read(1), (Pixels16{20, 0, 115}));
    EXPECT_EQ(QorvanGFX::UsedChunky(), 9u);

    // 16 bits: the colour's share is the percent.
    QorvanGFX::RenderBitDepth = 16;
    const u16 image = 0x8410, colour = 0xFFFF; // mid grey towards white
    s32 ir, ig, ib, cr, cg, cb;
    Fields(image, ir, ig, ib);
    Fields(colour, cr, cg, cb);
    s32 previousRed = -1;
    for (s32 percent : {0, 25, 50, 75, 100}) {
        MakeImage(1, 1, 1, 16, {image});
        QorvanGFX::ChunkyTint(1, Col(colour), percent);
        s32 r, g, b;
        Fields(Read(1)[0], r, g, b);
        const f64 share = percent / 100.0;
        EXPECT_NEAR(r, ir + (cr - ir) * share, 1.01) << percent;
        EXPECT_NEAR(g, ig + (cg - ig) * share, 1.01) << percent;
        EXPECT_NEAR(b, ib + (cb - ib) * share, 1.01) << percent;
        EXPECT_GT(r, previousRed) << "more colour with every step";
        previousRed = r;
    }
    MakeImage(1, 1, 1, 16, {image});
    QorvanGFX::ChunkyTint(1, Col(colour), 50);
    EXPECT_EQ(Read(1)[0], ((image >> 1) & 0x7BEF) + ((colour >> 1) & 0x7BEF))
        << "50: the exact halfway pixel";
}

TEST_F(ChunkyOps, CopiesAreExact) {
    // A transparent border stays: a copy keeps the size and the hot spot.
    MakeImage(1, 4, 3, 8, {0, 0, 0, 0, 0, 5, 6, 0, 0, 0, 0, 0});
    QorvanGFX::Chunky[1].SetOffsets(2, 1);
    QorvanGFX::ChunkyCopy(1, 2, 0);
    EXPECT_EQ(Read(2), Read(1));
    EXPECT_EQ(QorvanGFX::Chunky[2].HotX, 2);
    EXPECT_EQ(QorvanGFX::Chunky[2].HotY, 1);
    // Into an image of the same width: the rows asked for, in place.
    MakeImage(3, 4, 5, 8, Pixels16(20, 9));
    u8 *before = QorvanGFX::Chunky[3].Data;
    QorvanGFX::ChunkyCopy(1, 3, 2);
    EXPECT_EQ(QorvanGFX::Chunky[3].Data, before);
    EXPECT_EQ(Read(3), (Pixels16{0, 0, 0, 0, 0, 5, 6, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
    // Into an image of the same width but another depth: made anew, never overrun.
    MakeImage(4, 4, 3, 16, Pixels16(12, 0x1111));
    MakeImage(5, 4, 3, 8, Pixels16(12, 3));
    QorvanGFX::ChunkyCopy(4, 5, 0);
    EXPECT_EQ(QorvanGFX::ChunkyBitDepth(5), 16);
    EXPECT_EQ(Read(5), Pixels16(12, 0x1111));
    QorvanGFX::ChunkyCopy(5, 5, 0); // onto itself: nothing
    EXPECT_EQ(Read(5), Pixels16(12, 0x1111));
}

TEST_F(ChunkyOps, ScalingKeepsProportionsAndHotSpots) {
    GreyPalette();
    Pixels16 image(16);
    for (u32 i = 0; i < 16; i++)
        image[i] = static_cast<u16>(1 + i);
    MakeImage(1, 4, 4, 8, image);
    QorvanGFX::Chunky[1].SetOffsets(2, 3);
    const struct {
        u16 w, h;
        u16 wantW, wantH;
        Pixels16 want;
    } cases[] = {
        {2, 2, 2, 2, {1, 3, 9, 11}},
        {2, 0, 2, 2, {1, 3, 9, 11}},
        {0, 8, 8, 8, {}},
        {4, 2, 4, 2, {1, 2, 3, 4, 9, 10, 11, 12}},
        {4, 4, 4, 4, image},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        QorvanGFX::ChunkyScale(1, 2, c.w, c.h, 0x08);
        EXPECT_EQ(QorvanGFX::ChunkyWidth(2), c.wantW);
        EXPECT_EQ(QorvanGFX::ChunkyHeight(2), c.wantH);
        if (!c.want.empty()) {
            EXPECT_EQ(Read(2), c.want);
        }
        EXPECT_EQ(QorvanGFX::Chunky[2].HotX, 2 * c.wantW / 4);
        EXPECT_EQ(QorvanGFX::Chunky[2].HotY, 3 * c.wantH / 4);
    }
    EXPECT_EQ(Read(2)[0], 1u);
    // A 2 x 2 image doubled: every pixel four times.
    MakeImage(3, 2, 2, 16, {0x1111, 0x2222, 0x3333, 0x4444});
    QorvanGFX::ChunkyScale(3, 4, 4, 4, 0);
    EXPECT_EQ(Read(4), (Pixels16{0x1111, 0x1111, 0x2222, 0x2222, 0x1111, 0x1111, 0x2222, 0x2222, 0x3333,
                                 0x3333, 0x4444, 0x4444, 0x3333, 0x3333, 0x4444, 0x4444}));
    // An existing destination keeps its size: cleared to the key, the picture centred.
    MakeImage(5, 4, 4, 8, Pixels16(16, 77));
    QorvanGFX::ChunkyScale(1, 5, 2, 2, 0);
    EXPECT_EQ(Read(5), (Pixels16{0, 0, 0, 0, 0, 1, 3, 0, 0, 9, 11, 0, 0, 0, 0, 0}));
    // Smoothing averages the pixels a destination pixel covers (key pixels left out),
    // except in the last two columns and rows, which take one pixel.
    Pixels16 smooth(64, 40);
    smooth[0] = 0;
    smooth[1] = 56;
    smooth[8] = 72;
    smooth[9] = 88;
    smooth[6 * 8 + 6] = 8;
    smooth[7 * 8 + 7] = 200;
    MakeImage(6, 8, 8, 8, smooth);
    QorvanGFX::ChunkyScale(6, 7, 4, 4, 0x04);
    EXPECT_EQ(Read(7)[0], 72) << "(56 + 72 + 88) / 3";
    EXPECT_EQ(Read(7)[15], 8);
    // Never into itself.
    QorvanGFX::ChunkyScale(6, 6, 4, 4, 0);
    EXPECT_EQ(QorvanGFX::ChunkyWidth(6), 8);
}

TEST_F(ChunkyOps, ShapeClipAndGrab) {
    // A 6 x 5 image whose shape is the 2 x 3 block at 2, 1.
    Pixels16 shape(30, 0);
    for (u32 y = 1; y <= 3; y++)
        for (u32 x = 2; x <= 3; x++)
            shape[y * 6 + x] = static_cast<u16>(10 * y + x);
    MakeImage(1, 6, 5, 8, shape);
    const struct {
        QorRect in;
        bool ok;
        QorRect out;
    } clips[] = {
        {QorRect(0, 0, 6, 5), true, QorRect(2, 1, 4, 4)},
        {QorRect(3, 0, 6, 2), true, QorRect(3, 1, 4, 2)},
        {QorRect(0, 4, 6, 5), true, QorRect(5, 4, 6, 5)},
        {QorRect(-1, 0, 6, 5), false, QorRect(-1, 0, 6, 5)},
        {QorRect(0, 0, 7, 5), false, QorRect(0, 0, 7, 5)},
        {QorRect(2, 2, 2, 4), false, QorRect(2, 2, 2, 4)},
    };
    for (const auto &c : clips) {
        QorRect r = c.in;
        EXPECT_EQ(QorvanGFX::CalcShapeClip(1, r), c.ok);
        EXPECT_TRUE(r == c.out) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }

    // Grabbed trimmed, the hot spot puts the shape back where it was.
    ASSERT_TRUE(QorvanGFX::GrabChunky(2, 1, 0, 0, 6, 5, 0, 10, QorvanGFX::COLOUR_BLACK));
    EXPECT_EQ(QorvanGFX::ChunkyWidth(2), 2);
    EXPECT_EQ(QorvanGFX::ChunkyHeight(2), 3);
    EXPECT_EQ(QorvanGFX::Chunky[2].HotX, -2);
    EXPECT_EQ(QorvanGFX::Chunky[2].HotY, -1);
    MakeImage(3, 6, 5, 8, Pixels16(30, 0));
    QorvanGFX::UseChunky(3);
    QorvanGFX::Blit(2, 0, 0, 0, QorvanGFX::COLOUR_WHITE, -1);
    EXPECT_EQ(Read(3), shape);
    // Kept as given, past the source's edge, and into its own source.
    ASSERT_TRUE(QorvanGFX::GrabChunky(1, 1, 4, 3, 4, 4, 0x01, 10, QorvanGFX::COLOUR_BLACK));
    EXPECT_EQ(Read(1), (Pixels16{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    MakeImage(1, 6, 5, 8, shape);
    ASSERT_TRUE(QorvanGFX::GrabChunky(1, 1, 3, 1, 2, 2, 0x01, 10, QorvanGFX::COLOUR_BLACK));
    EXPECT_EQ(Read(1), (Pixels16{13, 0, 23, 0}));
    EXPECT_FALSE(QorvanGFX::GrabChunky(2, 1, 5, 5, 4, 4, 0, 10, QorvanGFX::COLOUR_BLACK))
        << "leaves the image";
    EXPECT_FALSE(QorvanGFX::GrabChunky(500, 1, 0, 0, 1, 1, 0x01, 10, QorvanGFX::COLOUR_BLACK));
    EXPECT_FALSE(QorvanGFX::GrabChunky(2, 1, 0, 0, 1, 1, 0x08, 10, QorvanGFX::COLOUR_BLACK))
        << "alpha maps come from 16-bit pixels";
    EXPECT_EQ(QorvanGFX::UsedChunky(), 3u);
}

TEST_F(ChunkyOps, GrabbedAlphaMaps) {
    QorvanGFX::RenderBitDepth = 16;
    // A 5 x 5 block with a lone pixel apart, on a 12 x 7 image.
    Pixels16 image(84, 0);
    for (u32 y = 1; y <= 5; y++)
        for (u32 x = 1; x <= 5; x++)
            image[y * 12 + x] = 0xFFFF;
    image[3 * 12 + 9] = 0x0000 + 0x0841; // dark grey
    MakeImage(1, 12, 7, 16, image);
    ASSERT_TRUE(QorvanGFX::GrabChunky(2, 1, 0, 0, 12, 7, 0x01 | 0x08, 10, QorvanGFX::COLOUR_BLACK));
    const u8 *alpha = QorvanGFX::Chunky[2].AlphaMap;
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha[3 * 12 + 3], 255) << "inside the shape";
    EXPECT_EQ(alpha[3 * 12 + 9], 53) << "a lone pixel: its own weight and one f of 2 + 8 + 4f";
    EXPECT_EQ(alpha[0 * 12 + 11], 0) << "far from the shape";
    EXPECT_GT(alpha[0 * 12 + 3], 0) << "next to the shape: soft";
    EXPECT_LT(alpha[0 * 12 + 3], 128);

    // Brightness only, onto an image of the rectangle's size.
    ASSERT_TRUE(QorvanGFX::GrabChunky(2, 1, 0, 0, 12, 7, 0x01 | 0x04, 10, QorvanGFX::COLOUR_BLACK));
    EXPECT_EQ(QorvanGFX::Chunky[2].AlphaMap[3 * 12 + 3], 255);
    EXPECT_EQ(QorvanGFX::Chunky[2].AlphaMap[3 * 12 + 9], static_cast<u8>((8 + 8 + 8) * 0.3448275862068966));
    EXPECT_EQ(QorvanGFX::Chunky[2].AlphaMap[0], 0);
    EXPECT_FALSE(QorvanGFX::GrabChunky(2, 1, 0, 0, 5, 5, 0x01 | 0x04, 10, QorvanGFX::COLOUR_BLACK))
        << "the destination must have the rectangle's size";

    // Glow: key pixels clear, the soft edge of the shape mixed towards the colour.
    ASSERT_TRUE(QorvanGFX::GrabChunky(3, 1, 0, 0, 12, 7, 0x10, 10, QorvanGFX::COLOUR_BLACK));
    const ChunkyObject &glow = QorvanGFX::Chunky[3];
    EXPECT_EQ(glow.AlphaMap[0], 0);
    const u16 edge = reinterpret_cast<const u16 *>(glow.Data)[1 * 12 + 1];
    const u8 edgeAlpha = glow.AlphaMap[1 * 12 + 1];
    EXPECT_GT(edgeAlpha, 0);
    EXPECT_LT(edgeAlpha, 255);
    EXPECT_LT(edge, 0xFFFF) << "darkened towards black";
    EXPECT_EQ(reinterpret_cast<const u16 *>(glow.Data)[3 * 12 + 3], 0xFFFF) << "the inside keeps its colour";
}
