// Blits into the target image: clipping at every edge in both depths against a plain
// reference, the mode table at 8 and 16 bits, areas, scaled and rotated blits.
#include <cmath>
#include <cstring>
#include <vector>

#include "GfxTestSupport.h"

namespace {

class Blits : public ImageTableFixture {
  protected:
    static u16 At(u32 id, u32 x, u32 y) { return Read(id)[y * QorvanGFX::Chunky[id].Width + x]; }
};

} // namespace

TEST_F(Blits, ClippedAtEveryEdgeInBothDepths) {
    // A 10 x 4 image with two key pixels and its hot spot at 2, 1 on a 12 x 6 target.
    const struct {
        s32 x, y;
    } places[] = {{-3, 1}, {2, 1}, {10, 2},  {4, -1}, {4, 5},  {-8, 1}, {14, 1},
                  {2, -4}, {2, 7}, {-6, -2}, {12, 6}, {13, 6}, {-7, 1}, {11, 4}};
    for (u8 depth : {8, 16}) {
        Pixels16 image(40);
        for (u32 i = 0; i < 40; i++)
            image[i] = static_cast<u16>(depth == 8 ? 1 + i : 0x100 + i);
        image[13] = image[27] = 0; // the key
        MakeImage(1, 10, 4, depth, image);
        QorvanGFX::Chunky[1].SetOffsets(2, 1);
        for (const auto &p : places) {
            SCOPED_TRACE(testing::Message() << depth << " bits at " << p.x << ", " << p.y);
            MakeImage(2, 12, 6, depth, Pixels16(72, 200));
            QorvanGFX::UseChunky(2);
            QorvanGFX::Blit(1, p.x, p.y, 0, QorvanGFX::COLOUR_WHITE, -1);
            Pixels16 want(72, 200);
            for (s32 sy = 0; sy < 4; sy++)
                for (s32 sx = 0; sx < 10; sx++) {
                    const s32 tx = p.x - 2 + sx, ty = p.y - 1 + sy;
                    if (tx >= 0 && ty >= 0 && tx < 12 && ty < 6 && image[sy * 10 + sx] != 0)
                        want[ty * 12 + tx] = image[sy * 10 + sx];
                }
            EXPECT_EQ(Read(2), want);
        }
    }
    // An image of another depth than the target is not drawn.
    MakeImage(3, 4, 4, 8, Pixels16(16, 9));
    MakeImage(2, 12, 6, 16, Pixels16(72, 200));
    QorvanGFX::UseChunky(2);
    QorvanGFX::Blit(3, 0, 0, 1, QorvanGFX::COLOUR_WHITE, -1);
    EXPECT_EQ(Read(2), Pixels16(72, 200));
}

TEST_F(Blits, ModesAtEightBits) {
    GreyPalette(); // the blend of a and b is (a + b) / 2
    const Pixels16 target = {100, 110, 120, 130, 140, 150};
    const struct {
        s16 mode;
        s32 percent;
        Pixels16 want;
    } cases[] = {
        {0, -1, {10, 110, 30, 40, 50, 60}},      {1, -1, {10, 0, 30, 40, 50, 60}},
        {2, -1, {7, 110, 7, 7, 7, 7}},           {4, -1, {53, 110, 63, 68, 73, 78}},
        {8, -1, {55, 110, 75, 85, 95, 105}},     {16, -1, {8, 110, 18, 23, 28, 33}},
        {16, 1, {10, 110, 30, 40, 50, 60}},      {16, 99, {7, 110, 7, 7, 7, 7}},
        {6, -1, {100, 110, 120, 130, 140, 150}}, {0x40, -1, {10, 110, 30, 40, 50, 60}},
    };
    MakeImage(1, 3, 2, 8, {10, 0, 30, 40, 50, 60});
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " percent " << c.percent);
        MakeImage(2, 3, 2, 8, target);
        QorvanGFX::UseChunky(2);
        QorvanGFX::Blit(1, 0, 0, c.mode, Col(7), c.percent);
        EXPECT_EQ(Read(2), c.want);
    }
    EXPECT_NE(QorvanGFX::TransTable, nullptr) << "made when a blend first needs it";
}

TEST_F(Blits, ModesAtSixteenBits) {
    QorvanGFX::RenderBitDepth = 16;
    // Red, the key, blue onto green; white as the colour; 50 percent halves exactly.
    const struct {
        s16 mode;
        Pixels16 want;
    } cases[] = {
        {0, {0xF800, 0x07E0, 0x001F}},
        {2, {0xFFFF, 0x07E0, 0xFFFF}},
        {4, {0x7FCF, 0x07E0, 0x7FCF}},
        {8, {0x7BE0, 0x07E0, 0x03EF}},
        {16, {0xF3EF, 0x07E0, 0x7BFE}},
        // Through the alpha map 255, 0, 128: copied, kept, mixed.
        {0x40, {0xF800, 0x07E0, 0x03EF}},
    };
    MakeImage(1, 3, 1, 16, {0xF800, 0, 0x001F});
    ASSERT_TRUE(QorvanGFX::Chunky[1].InitAlpha(3, 1));
    const u8 alpha[3] = {255, 0, 128};
    memcpy(QorvanGFX::Chunky[1].AlphaMap, alpha, 3);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        MakeImage(2, 3, 1, 16, Pixels16(3, 0x07E0));
        QorvanGFX::UseChunky(2);
        QorvanGFX::Blit(1, 0, 0, c.mode, Col(0xFFFF), -1);
        EXPECT_EQ(Read(2), c.want);
    }
    // A tint's percent counts from the other side: at 2 a plain copy, at 98 a silhouette in
    // the colour; at 3 and 97 still a tint, neither of them.
    const Pixels16 copy = {0xF800, 0x07E0, 0x001F}, silhouette = {0xFFFF, 0x07E0, 0xFFFF};
    for (s32 percent : {2, 3, 97, 98}) {
        SCOPED_TRACE(testing::Message() << "tint at " << percent);
        MakeImage(2, 3, 1, 16, Pixels16(3, 0x07E0));
        QorvanGFX::UseChunky(2);
        QorvanGFX::Blit(1, 0, 0, 16, Col(0xFFFF), percent);
        if (percent == 2) {
            EXPECT_EQ(Read(2), copy);
        } else if (percent == 98) {
            EXPECT_EQ(Read(2), silhouette);
        } else {
            EXPECT_NE(Read(2), copy);
            EXPECT_NE(Read(2), silhouette);
        }
    }
}

TEST_F(Blits, AreasAreClippedToBothImages) {
    Pixels16 image(40);
    for (u32 i = 0; i < 40; i++)
        image[i] = static_cast<u16>(1 + i);
    MakeImage(1, 10, 4, 8, image);
    QorvanGFX::Chunky[1].SetOffsets(5, 5); // not used by areas
    const struct {
        s32 sx, sy, w, h, x, y;
    } cases[] = {{8, 2, 5, 5, 1, 1}, {-2, -1, 4, 3, 5, 2}, {0, 0, 10, 4, -3, 4}, {3, 1, 0, 2, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << ", " << c.sy);
        MakeImage(2, 8, 6, 8, Pixels16(48, 200));
        QorvanGFX::UseChunky(2);
        QorvanGFX::BlitArea(1, c.sx, c.sy, c.w, c.h, c.x, c.y, 1, QorvanGFX::COLOUR_WHITE, -1);
        Pixels16 want(48, 200);
        for (s32 j = 0; j < c.h; j++)
            for (s32 i = 0; i < c.w; i++) {
                const s32 sx = c.sx + i, sy = c.sy + j, tx = c.x + i, ty = c.y + j;
                if (sx >= 0 && sy >= 0 && sx < 10 && sy < 4 && tx >= 0 && ty >= 0 && tx < 8 && ty < 6)
                    want[ty * 8 + tx] = image[sy * 10 + sx];
            }
        EXPECT_EQ(Read(2), want);
    }
}

TEST_F(Blits, ScaleTablesAndScaledBlits) {
    const struct {
        u32 size;
        f64 ratio;
        std::vector<u32> want;
    } tables[] = {{4, 0.5, {0, 0, 1, 1}}, {4, 1.5, {0, 1, 3, 4}}, {3, 2.0, {0, 2, 4}}};
    for (const auto &t : tables) {
        ASSERT_TRUE(QorvanGFX::UpdateScaleTables(t.size, 2, t.ratio, 1.0));
        EXPECT_EQ(std::vector<u32>(QorvanGFX::xscaletable, QorvanGFX::xscaletable + t.size), t.want);
        EXPECT_GE(QorvanGFX::xscaletable_size, t.size + 2);
    }

    // The scaled path reads the source rectangle from its own position.
    Pixels16 image(64);
    for (u32 i = 0; i < 64; i++)
        image[i] = static_cast<u16>(1 + i);
    MakeImage(1, 8, 8, 8, image);
    MakeImage(2, 8, 8, 8, Pixels16(64, 200));
    QorvanGFX::UseChunky(2);
    QorvanGFX::BlitScale(1, QorRect(4, 4, 8, 8), QorRect(0, 0, 8, 8), 0);
    Pixels16 want(64);
    for (u32 y = 0; y < 8; y++)
        for (u32 x = 0; x < 8; x++)
            want[y * 8 + x] = image[(4 + y / 2) * 8 + 4 + x / 2];
    EXPECT_EQ(Read(2), want);
    // With 0x10 key pixels of the source are not written.
    image[4 * 8 + 4] = 0;
    MakeImage(1, 8, 8, 8, image);
    MakeImage(2, 8, 8, 8, Pixels16(64, 200));
    QorvanGFX::BlitScale(1, QorRect(4, 4, 8, 8), QorRect(0, 0, 8, 8), 0x10);
    for (u32 i : {0u, 1u, 8u, 9u})
        want[i] = 200;
    EXPECT_EQ(Read(2), want);
    image[4 * 8 + 4] = 4 * 8 + 5;
    MakeImage(1, 8, 8, 8, image);

    // Source pixels outside the image are not read; what they would give stays.
    MakeImage(2, 8, 8, 8, Pixels16(64, 200));
    QorvanGFX::BlitScale(1, QorRect(-4, -4, 4, 4), QorRect(0, 0, 8, 8), 0);
    for (u32 y = 0; y < 8; y++)
        for (u32 x = 0; x < 8; x++)
            EXPECT_EQ(At(2, x, y), x < 4 || y < 4 ? 200 : image[(y - 4) * 8 + x - 4]) << x << "," << y;

    // Identical rectangles: an unscaled area, opaque unless 0x10 keeps the key.
    image[9] = 0;
    MakeImage(1, 8, 8, 8, image);
    for (s16 mode : {0, 0x10}) {
        MakeImage(2, 8, 8, 8, Pixels16(64, 200));
        QorvanGFX::BlitScale(1, QorRect(1, 1, 3, 3), QorRect(1, 1, 3, 3), mode);
        EXPECT_EQ(At(2, 1, 1), mode ? 200 : 0);
        EXPECT_EQ(At(2, 2, 2), image[18]);
        EXPECT_EQ(At(2, 3, 3), 200);
    }

    // A destination rectangle past the target's edges is clipped.
    MakeImage(2, 8, 8, 16, Pixels16(64, 200));
    MakeImage(3, 2, 2, 16, {0x1111, 0x2222, 0x3333, 0x4444});
    QorvanGFX::BlitScale(3, QorRect(0, 0, 2, 2), QorRect(-3, 5, 9, 17), 0);
    EXPECT_EQ(At(2, 0, 4), 200);
    EXPECT_EQ(At(2, 0, 5), 0x1111);
    EXPECT_EQ(At(2, 7, 7), 0x2222);
}

TEST_F(Blits, RotatedImagesHaveNoHolesAndStayInside) {
    MakeImage(1, 6, 4, 16, Pixels16(24, 0x1234));
    MakeImage(2, 20, 20, 16, Pixels16(400, 0));
    QorvanGFX::UseChunky(2);
    QorvanGFX::BlitRotate(1, 10, 10, 0, 0x7FFF, 0x7FFF, 0);
    for (u32 y = 0; y < 20; y++)
        for (u32 x = 0; x < 20; x++)
            EXPECT_EQ(At(2, x, y), x >= 7 && x < 13 && y >= 8 && y < 12 ? 0x1234 : 0) << x << "," << y;

    // Turned by 30 degrees: every target pixel whose centre lies well inside the turned
    // rectangle is drawn.
    MakeImage(1, 12, 8, 16, Pixels16(96, 0x1234));
    MakeImage(2, 20, 20, 16, Pixels16(400, 0));
    QorvanGFX::BlitRotate(1, 10, 10, 30, 0x7FFF, 0x7FFF, 0);
    const f64 a = (360.0 - 30) * 0.01745277777777778;
    for (u32 y = 0; y < 20; y++)
        for (u32 x = 0; x < 20; x++) {
            const f64 dx = x + 0.5 - 10, dy = y + 0.5 - 10;
            const f64 u = dx * std::cos(a) + dy * std::sin(a) + 6,
                      v = -dx * std::sin(a) + dy * std::cos(a) + 4;
            if (u > 0.75 && v > 0.75 && u < 11.25 && v < 7.25) {
                EXPECT_EQ(At(2, x, y), 0x1234) << "hole at " << x << "," << y;
            }
        }
    // Across the corner: only the target is written; 8-bit images are not rotated.
    QorvanGFX::BlitRotate(1, 0, 19, 45, 0x7FFF, 0x7FFF, 0);
    MakeImage(3, 4, 4, 8, Pixels16(16, 9));
    MakeImage(4, 8, 8, 8, Pixels16(64, 1));
    QorvanGFX::UseChunky(4);
    QorvanGFX::BlitRotate(3, 4, 4, 10, 0x7FFF, 0x7FFF, 0);
    EXPECT_EQ(Read(4), Pixels16(64, 1));
}
