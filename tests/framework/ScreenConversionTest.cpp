#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "GfxTestSupport.h"
#include "framework/QorFrameConvert.h"
#include "framework/QorvanMemory.h"

namespace {

using Screen = GfxFixture;

void GreyRamp() {
    for (int i = 0; i < 256; i++)
        QorvanGFX::SetPaletteEntry(static_cast<u8>(i), i, 255 - i, (i * 7) & 255);
    QorvanGFX::ShowPalette(false);
}

u16 Expected(u8 index) {
    const PalEntry &p = QorvanGFX::PalTable[index];
    return QorvanGFX::MakePixel565(p.red, p.green, p.blue);
}

// Every pixel of the surface (or of one of its buffers) equals the palette colour of the
// render pixel, and the bytes past each row's end are untouched.
void ExpectSurfaceShowsImage(const std::vector<u8> &page = MemoryScreen::Pixels) {
    const u8 *image = QorvanGFX::ChunkyAddress(0);
    const u32 w = QorvanGFX::ChunkyWidth(0), h = QorvanGFX::ChunkyHeight(0);
    int wrong = 0;
    for (u32 y = 0; y < h; y++) {
        for (u32 x = 0; x < w; x++)
            wrong += MemoryScreen::At(x, y, page) != Expected(image[y * w + x]);
        for (u32 b = w * 2; b < MemoryScreen::Pitch; b++)
            wrong += page[y * MemoryScreen::Pitch + b] != 0xEE;
    }
    EXPECT_EQ(wrong, 0);
}

void FillImage(u8 seed) {
    u8 *image = QorvanGFX::ChunkyAddress(0);
    const u32 size = static_cast<u32>(QorvanGFX::Chunky[0].DataSize());
    for (u32 i = 0; i < size; i++)
        image[i] = static_cast<u8>(i * 13 + seed);
}

} // namespace

TEST_F(Screen, OpeningMakesTheRenderImageAndShowsIt) {
    GreyRamp();
    ASSERT_TRUE(OpenScreen(62, 20)); // a width that is not a multiple of four
    EXPECT_EQ(MemoryScreen::Opens, 1);
    EXPECT_TRUE(QorvanGFX::GFXActive());
    EXPECT_EQ(QorvanGFX::DisplayOpenBefore, 1);
    EXPECT_EQ(QorvanGFX::ChunkyWidth(0), 62);
    EXPECT_EQ(QorvanGFX::ChunkyBitDepth(0), 8);
    EXPECT_EQ(QorvanGFX::UsedChunky(), 0u);
    EXPECT_NE(QorvanGFX::Font, nullptr);
    FillImage(1);
    QorvanGFX::RedrawDisplay();
    ExpectSurfaceShowsImage();
}

TEST_F(Screen, EqualBenchmarkRatesKeepTheShadow) {
    // The driven clock stands still, so both runs take 30 frames in no time.
    ASSERT_TRUE(OpenScreen(32, 8));
    EXPECT_NE(QorvanGFX::DirtyList, nullptr);
    int pauses = 0;
    for (u32 p : clock.pauses)
        pauses += p == 200;
    EXPECT_EQ(pauses, 0); // opening never deactivated the display
}

// The shadow stays unless a frame that changed nothing and one that changed every row take
// longer together than two full frames. Sending a frame counts: a shadow whose every-row
// frame is slower than a full frame stays when it saves sending the frames that changed
// nothing.
TEST_F(Screen, TheShadowStaysWhereItPaysForFramesThatChangedNothing) {
    struct Case {
        u32 full, shadow, send; // ms a frame
        bool kept;
    } cases[] = {
        {10, 20, 0, false}, // 20 + 20 > 2 x 10
        {20, 10, 0, true},  // 10 + 10 < 2 x 20
        {0, 4, 10, true},   // 4 + (4 + 10) < 2 x 10, though 4 + 10 > 10
        {0, 12, 10, false}, // 12 + (12 + 10) > 2 x 10
        {0, 5, 10, true},   // 5 + (5 + 10) = 2 x 10: equal times keep it
    };
    ASSERT_TRUE(OpenScreen(32, 8));
    for (const Case &c : cases) {
        MemoryScreen::FullCost = c.full;
        MemoryScreen::ShadowCost = c.shadow;
        MemoryScreen::SendCost = c.send;
        const int flips = MemoryScreen::Flips;
        QorvanGFX::InitDirtyList();
        EXPECT_EQ(QorvanGFX::DirtyList != nullptr, c.kept) << c.full << ", " << c.shadow << ", " << c.send;
        // Each run stops at 30 frames even before 400 ms (at 10 ms a frame: 40).
        EXPECT_LE(MemoryScreen::Flips - flips, 30 + 1 + 30 + 30);
    }
}

TEST_F(Screen, ShadowConvertsOnlyChangedGroups) {
    GreyRamp();
    ASSERT_TRUE(OpenScreen(62, 6));
    ASSERT_NE(QorvanGFX::DirtyList, nullptr);
    FillImage(3);
    QorvanGFX::RedrawDisplay();
    ExpectSurfaceShowsImage();
    EXPECT_EQ(QorvanGFX::ForceNoDirty, 0);

    // Scribble on the surface where the image does not change: a shadow conversion
    // leaves it, and converts the changed group and the row's tail.
    u8 *image = QorvanGFX::ChunkyAddress(0);
    MemoryScreen::Pixels[1 * MemoryScreen::Pitch + 2 * 10] = 0x55;
    image[2 * 62 + 5] ^= 0x40;
    image[4 * 62 + 61] ^= 0x40;
    QorvanGFX::RedrawDisplay();
    EXPECT_EQ(MemoryScreen::Pixels[1 * MemoryScreen::Pitch + 2 * 10], 0x55);
    EXPECT_EQ(MemoryScreen::At(5, 2), Expected(image[2 * 62 + 5]));
    EXPECT_EQ(MemoryScreen::At(61, 4), Expected(image[4 * 62 + 61]));

    // A palette change reaches every pixel on the next frame, changed or not.
    QorvanGFX::SetPaletteEntry(image[62 + 10], 1, 2, 3);
    QorvanGFX::ShowPalette(false);
    EXPECT_EQ(QorvanGFX::ForceNoDirty, 1);
    QorvanGFX::RedrawDisplay();
    ExpectSurfaceShowsImage();
}

// With the shadow a frame shows only the bands of rows it changed, each as wide as its
// changes, and nothing when it is the frame before; the screen still shows the whole image.
// Without the shadow, or after a palette change, every frame shows the whole image.
TEST_F(Screen, AFrameShowsOnlyWhatItChanged) {
    typedef std::vector<std::array<s32, 4>> Parts;
    GreyRamp();
    ASSERT_TRUE(OpenScreen(64, 96)); // bands of two rows
    ASSERT_NE(QorvanGFX::DirtyList, nullptr);
    const Parts whole = {{0, 0, 64, 96}};
    FillImage(3); // every row changes: every band, full width
    QorvanGFX::RedrawDisplay();
    ASSERT_EQ(MemoryScreen::Shown.size(), QorvanGFX::MAX_CHANGED);
    for (u32 band = 0; band < QorvanGFX::MAX_CHANGED; band++)
        EXPECT_EQ(MemoryScreen::Shown[band], (std::array<s32, 4>{0, s32(2 * band), 64, 2}));

    const int flips = MemoryScreen::Flips;
    QorvanGFX::RedrawDisplay();
    EXPECT_EQ(MemoryScreen::Flips, flips + 1);
    EXPECT_EQ(MemoryScreen::Shown, Parts());

    u8 *image = QorvanGFX::ChunkyAddress(0);
    image[50 * 64 + 10] ^= 0x40; // the group of columns 8..11 in the band of rows 50 and 51
    image[51 * 64 + 61] ^= 0x40; // the same band, columns 60..63
    image[95 * 64 + 0] ^= 0x40;  // the last band
    QorvanGFX::RedrawDisplay();
    EXPECT_EQ(MemoryScreen::Shown, (Parts{{8, 50, 56, 2}, {0, 94, 4, 2}}));
    ExpectSurfaceShowsImage();

    QorvanGFX::SetPaletteEntry(image[0], 1, 2, 3);
    QorvanGFX::ShowPalette(false);
    QorvanGFX::RedrawDisplay();
    EXPECT_EQ(MemoryScreen::Shown, whole);
    ExpectSurfaceShowsImage();

    QorvanGFX::FreeDirtyList();
    QorvanGFX::RedrawDisplay();
    EXPECT_EQ(MemoryScreen::Shown, whole);
}

// On a screen that flips between two buffers, the one drawn into holds the frame before the
// last: each frame reaches it whole, however little changed since the last. One buffer
// keeps the shadow and is sent only the bands that changed.
TEST_F(Screen, EachBufferOfAFlippingScreenGetsTheWholeFrame) {
    GreyRamp();
    for (const bool pages : {false, true}) {
        SCOPED_TRACE(pages ? "two buffers" : "one buffer");
        MemoryScreen::TwoPages = pages;
        ASSERT_TRUE(OpenScreen(64, 96)); // bands of two rows
        EXPECT_EQ(QorvanGFX::PageFlipping, pages ? 1 : 0);
        EXPECT_EQ(QorvanGFX::DirtyList != nullptr, !pages);
        u8 *image = QorvanGFX::ChunkyAddress(0);
        // A new picture, two frames in a row that change different rows, and one that
        // changes nothing: each buffer gets two of them.
        const struct {
            const char *what;
            u32 row; // the row changed; ~0u: none
            s32 band;
        } frames[] = {
            {"a new picture", ~0u, -1}, {"row 10", 10, 10}, {"row 70", 70, 70}, {"nothing", ~0u, -1}};
        FillImage(3);
        for (const auto &f : frames) {
            SCOPED_TRACE(f.what);
            if (f.row != ~0u)
                for (u32 x = 0; x < 64; x++)
                    image[f.row * 64 + x] ^= 0x40;
            const std::vector<u8> &drawn = MemoryScreen::Drawn();
            QorvanGFX::RedrawDisplay();
            ExpectSurfaceShowsImage(drawn);
            if (!pages && f.band >= 0) {
                EXPECT_EQ(MemoryScreen::Shown, (std::vector<std::array<s32, 4>>{{0, f.band, 64, 2}}));
            }
        }
    }
}

// The 16-bit conversion against the plain one lookup per pixel, over widths with every
// remainder of the pair and group steps, through palette changes of a few entries and of
// many (the pair table is rebuilt in part or whole), with and without the shadow.
TEST_F(Screen, SixteenBitConversionMatchesOneLookupPerPixel) {
    GreyRamp();
    ASSERT_TRUE(OpenScreen(8, 8));
    u8 *const savedShadow = QorvanGFX::DirtyList;
    const u32 h = 3;
    u32 seed = 1;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, static_cast<u8>(seed >> 16); };

    for (u32 w : {1u, 2u, 3u, 5u, 7u, 8u, 9u, 15u, 17u, 62u}) {
        ASSERT_TRUE(QorvanGFX::InitChunky(5, static_cast<u16>(w), h, 8));
        u8 *image = QorvanGFX::ChunkyAddress(5);
        for (u32 i = 0; i < w * h; i++)
            image[i] = next();
        const u32 pitch = w * 2 + 6;
        std::vector<u8> surface(pitch * h, 0xEE);
        std::vector<u8> shadow(image, image + w * h);
        // Every pixel shows lookup[index] unless `kept` says its old value must stay;
        // the bytes past a row's end are never written.
        auto expectLookup = [&](const char *step, const std::vector<u16> &kept) {
            const u16 *lut = static_cast<const u16 *>(QorvanGFX::PalLookup);
            int wrong = 0;
            for (u32 y = 0; y < h; y++) {
                for (u32 x = 0; x < w; x++) {
                    u16 want =
                        kept.empty() || kept[y * w + x] == 0xFFFF ? lut[image[y * w + x]] : kept[y * w + x];
                    wrong += (surface[y * pitch + 2 * x] | surface[y * pitch + 2 * x + 1] << 8) != want;
                }
                for (u32 b = w * 2; b < pitch; b++)
                    wrong += surface[y * pitch + b] != 0xEE;
            }
            EXPECT_EQ(wrong, 0) << "width " << w << ", " << step;
        };

        QorvanGFX::DumpChunkyBuffer8(5, surface.data(), pitch, false);
        expectLookup("full", {});

        // One entry changed is that of the first pair's first or second pixel: a column
        // or a row of the pair table.
        struct PaletteChange {
            const char *step;
            int entries;
            u32 pixel; // the first changed entry is that of this pixel
        } changes[] = {{"first pixel's entry", 1, 0},
                       {"second pixel's entry", 1, 1},
                       {"32 entries", 32, 0},
                       {"33 entries", 33, 0},
                       {"all entries", 256, 0}};
        for (const PaletteChange &c : changes) {
            for (int n = 0; n < c.entries; n++) {
                u8 index = c.entries == 256 ? static_cast<u8>(n) : n == 0 ? image[c.pixel % w] : next();
                QorvanGFX::SetPaletteEntry(index, next(), next(), next());
            }
            QorvanGFX::ShowPalette(false);
            QorvanGFX::DumpChunkyBuffer8(5, surface.data(), pitch, false);
            expectLookup(c.step, {});
        }

        // With the shadow: groups of four that did not change keep what the surface shows
        // (here a scribble), changed groups and the row's last pixels are converted, and
        // the shadow follows the image.
        QorvanGFX::DirtyList = shadow.data();
        std::vector<u16> kept(w * h, 0xFFFF);
        for (u32 y = 0; y < h; y++)
            for (u32 x = 0; x < w; x++) {
                surface[y * pitch + 2 * x] = 0x55;
                surface[y * pitch + 2 * x + 1] = 0x55;
                kept[y * w + x] = 0x5555;
            }
        for (u32 y = 0; y < h; y++) {
            const u32 x = (y * 5) % w; // one changed pixel a row
            image[y * w + x] ^= 0x81;
            // A whole group of four is converted; past the last whole group, one pixel.
            const bool tail = x >= w - w % 4;
            const u32 from = tail ? x : x - x % 4, to = tail ? x + 1 : from + 4;
            for (u32 g = from; g < to; g++)
                kept[y * w + g] = 0xFFFF;
        }
        QorvanGFX::DumpChunkyBuffer8(5, surface.data(), pitch, true);
        expectLookup("shadow", kept);
        EXPECT_EQ(0, memcmp(shadow.data(), image, w * h)) << "width " << w;
        QorvanGFX::DirtyList = savedShadow;
    }
}

// The vector path of the whole-frame conversion against the portable one, pixel for
// pixel, on 16- and 32-bit surfaces: every index through lookups of arbitrary words (each
// byte of an entry has a plane of its own), widths with every kind of remainder of the
// 64-pixel step, and rows that start anywhere: the image at any byte, the surface at any
// byte for the vector path (the portable one stores 32-bit pixels as words, as SDL's
// surfaces align them). Nothing is written past a row's pixels.
TEST_F(Screen, VectorConversionMatchesThePortableOnePixelForPixel) {
#if defined(__x86_64__)
    __builtin_cpu_init();
    const bool vbmi = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                      __builtin_cpu_supports("avx512vbmi");
    EXPECT_EQ(QorFrameConvert::HasVectorPath(), vbmi);
#endif
    EXPECT_EQ(QorFrameConvert::UsesVectorPath(), QorFrameConvert::HasVectorPath());
    ASSERT_TRUE(OpenScreen(8, 8));
    u32 seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    const u32 h = 3;

    for (u32 depth : {16u, 32u}) {
        QorvanGFX::SystemBitDepth = static_cast<u8>(depth);
        QorvanGFX::UpdatePaletteTables(nullptr);
        ASSERT_EQ(QorvanGFX::PalLookupSize, depth * 256 / 8);
        u8 *lut = static_cast<u8 *>(QorvanGFX::PalLookup);
        for (u32 i = 0; i < QorvanGFX::PalLookupSize; i++)
            lut[i] = static_cast<u8>(next());
        const u32 bytes = depth / 8;
        for (u32 w : {1u, 2u, 31u, 32u, 33u, 63u, 64u, 65u, 96u, 127u, 128u, 129u, 200u}) {
            SCOPED_TRACE(testing::Message() << depth << " bits, width " << w);
            ASSERT_TRUE(QorvanGFX::InitChunky(5, static_cast<u16>(w), h, 8));
            u8 *image = QorvanGFX::ChunkyAddress(5);
            // A walk through all 256 indices, from a place that differs by width.
            const u32 start = next();
            for (u32 i = 0; i < w * h; i++)
                image[i] = static_cast<u8>(start + 167 * i);

            // Through the frame conversion, each path in turn; 16-bit rows at odd bytes.
            const u32 pitch = w * bytes + (bytes == 2 ? 5 : 12);
            std::vector<u8> portable(pitch * h + 1, 0xEE), vector(portable);
            u8 *const at = portable.data() + (bytes == 2 ? 1 : 0);
            QorFrameConvert::UseVectorPath(false);
            QorvanGFX::DumpChunkyBuffer8(5, at, pitch, false);
            QorFrameConvert::UseVectorPath(true);
            QorvanGFX::DumpChunkyBuffer8(5, vector.data() + (at - portable.data()), pitch, false);
            EXPECT_TRUE(portable == vector);
            int wrong = 0;
            for (u32 y = 0; y < h; y++)
                for (u32 x = 0; x < w; x++)
                    wrong += memcmp(at + y * pitch + x * bytes, lut + image[y * w + x] * bytes, bytes) != 0;
            EXPECT_EQ(wrong, 0);

            // The vector path alone, from an image at an odd byte onto a surface at another.
            if (!QorFrameConvert::UsesVectorPath())
                continue;
            std::vector<u8> source(w * h + 3), moved(pitch * h + 3, 0xEE);
            memcpy(source.data() + 3, image, w * h);
            const bool done = bytes == 2
                                  ? QorFrameConvert::Frame16(source.data() + 3, w, h, moved.data() + 3, pitch,
                                                             reinterpret_cast<const u16 *>(lut))
                                  : QorFrameConvert::Frame32(source.data() + 3, w, h, moved.data() + 3, pitch,
                                                             reinterpret_cast<const u32 *>(lut));
            EXPECT_TRUE(done);
            EXPECT_TRUE(std::equal(moved.begin() + 3, moved.end(), at)) << "image and surface at odd bytes";
        }
    }
    QorvanGFX::SystemBitDepth = 16;
    QorvanGFX::UpdatePaletteTables(nullptr);
}

// The shadow conversion on both paths, onto 16- and 32-bit surfaces: a row converts the span
// from its first change to its last, widened to whole groups of four (the last width % 4
// pixels of a row count one by one), and leaves the rest of the surface as it was (here a
// scribble); the shadow follows the image, and each changed row is noted with its span. Rows
// change nowhere, at either end, at both ends, in the middle or everywhere, over widths with
// every kind of remainder of the groups and of the vector path's 64-pixel step, and onto a
// 16-bit surface at an odd byte. Both paths give the same surface, shadow and notes.
TEST_F(Screen, ShadowConversionConvertsEachRowsChangedSpanOnEveryPath) {
    ASSERT_TRUE(OpenScreen(8, 8));
    u8 *const savedShadow = QorvanGFX::DirtyList;
    u32 seed = 11;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    typedef std::vector<std::array<s32, 4>> Parts;

    for (u32 depth : {16u, 32u}) {
        QorvanGFX::SystemBitDepth = static_cast<u8>(depth);
        QorvanGFX::UpdatePaletteTables(nullptr);
        u8 *lut = static_cast<u8 *>(QorvanGFX::PalLookup);
        for (u32 i = 0; i < QorvanGFX::PalLookupSize; i++)
            lut[i] = static_cast<u8>(next());
        const u32 bytes = depth / 8;
        for (u32 w : {1u, 3u, 4u, 6u, 62u, 64u, 65u, 130u, 203u}) {
            SCOPED_TRACE(testing::Message() << depth << " bits, width " << w);
            // The columns each row changes.
            const std::vector<std::vector<u32>> rows = {
                {}, {0}, {w - 1}, {0, w - 1}, {w / 2}, {w / 3, w / 3 + 1, 2 * w / 3}, {}};
            const u32 h = static_cast<u32>(rows.size()) + 1; // and a last row of all columns
            ASSERT_TRUE(QorvanGFX::InitChunky(5, static_cast<u16>(w), static_cast<u16>(h), 8));
            u8 *image = QorvanGFX::ChunkyAddress(5);
            for (u32 i = 0; i < w * h; i++)
                image[i] = static_cast<u8>(next());
            const std::vector<u8> before(image, image + w * h);
            Parts notes;
            for (u32 y = 0; y < h; y++) {
                std::set<u32> columns;
                for (u32 x : y < rows.size() ? rows[y] : std::vector<u32>())
                    if (x < w)
                        columns.insert(x);
                for (u32 x = 0; y == rows.size() && x < w; x++)
                    columns.insert(x);
                for (u32 x : columns)
                    image[y * w + x] = static_cast<u8>(before[y * w + x] ^ 0x81);
                if (columns.empty())
                    continue;
                const u32 first = *columns.begin(), last = *columns.rbegin();
                const u32 groups = w - w % 4;
                const u32 left = first < groups ? first - first % 4 : first;
                const u32 right = last < groups ? last - last % 4 + 4 : last + 1;
                notes.push_back({s32(left), s32(y), s32(right - left), 1});
            }

            // 16-bit rows at odd bytes; 32-bit pixels aligned as SDL aligns them.
            const u32 pitch = w * bytes + (bytes == 2 ? 5 : 12), start = bytes == 2 ? 1 : 0;
            std::vector<u8> scribbled(pitch * h + 1, 0xEE);
            for (u32 y = 0; y < h; y++)
                memset(&scribbled[start + y * pitch], 0x55, w * bytes);
            std::vector<u8> expected(scribbled);
            for (const auto &n : notes)
                for (s32 x = n[0]; x < n[0] + n[2]; x++)
                    memcpy(&expected[start + n[1] * pitch + x * bytes], lut + image[n[1] * w + x] * bytes,
                           bytes);

            for (bool vector : {false, true}) {
                SCOPED_TRACE(vector ? "vector path" : "portable path");
                QorFrameConvert::UseVectorPath(vector);
                std::vector<u8> surface(scribbled), shadow(before);
                QorvanGFX::DirtyList = shadow.data();
                QorvanGFX::DumpChunkyBuffer8(5, surface.data() + start, pitch, true);
                EXPECT_TRUE(surface == expected);
                EXPECT_TRUE(std::equal(shadow.begin(), shadow.end(), image));
                Parts noted;
                for (u32 i = 0; i < QorvanGFX::ChangedCount; i++)
                    noted.push_back({QorvanGFX::Changed[i][0], QorvanGFX::Changed[i][1],
                                     QorvanGFX::Changed[i][2], QorvanGFX::Changed[i][3]});
                EXPECT_EQ(noted, notes);
                // The next frame changed nothing: nothing is converted or noted.
                QorvanGFX::DumpChunkyBuffer8(5, surface.data() + start, pitch, true);
                EXPECT_TRUE(surface == expected);
                EXPECT_EQ(QorvanGFX::ChangedCount, 0u);
            }
        }
    }
    QorFrameConvert::UseVectorPath(true);
    QorvanGFX::DirtyList = savedShadow;
    QorvanGFX::SystemBitDepth = 16;
    QorvanGFX::UpdatePaletteTables(nullptr);
}

TEST_F(Screen, OtherSurfaceDepths) {
    GreyRamp();
    ASSERT_TRUE(OpenScreen(10, 3));
    FillImage(9);
    const u8 *image = QorvanGFX::ChunkyAddress(0);
    const u32 w = 10, h = 3;

    QorvanGFX::SystemBitDepth = 32;
    QorvanGFX::UpdatePaletteTables(nullptr);
    std::vector<u32> s32(w * h, 0);
    QorvanGFX::DumpChunkyBuffer8(0, reinterpret_cast<u8 *>(s32.data()), w * 4, false);
    for (u32 i = 0; i < w * h; i++) {
        const PalEntry &p = QorvanGFX::PalTable[image[i]];
        EXPECT_EQ(s32[i], QorvanGFX::Make32BitPixel(p.red, p.green, p.blue));
    }

    QorvanGFX::SystemBitDepth = 24;
    std::vector<u8> s24(w * h * 3, 0);
    QorvanGFX::DumpChunkyBuffer8(0, s24.data(), w * 3, false);
    EXPECT_EQ(s24[3 * 7 + 2], QorvanGFX::PalTable[image[7]].red);
    EXPECT_EQ(s24[3 * 7 + 0], QorvanGFX::PalTable[image[7]].blue);

    QorvanGFX::SystemBitDepth = 8;
    std::vector<u8> s8(16 * h, 0xAA);
    QorvanGFX::DumpChunkyBuffer8(0, s8.data(), 16, false);
    EXPECT_EQ(0, memcmp(&s8[16 * 2], image + 2 * w, w));
    EXPECT_EQ(s8[16 * 2 + 10], 0xAA);
    QorvanGFX::SystemBitDepth = 16;
}

TEST_F(Screen, SixteenBitRenderImages) {
    ASSERT_TRUE(OpenScreen(4, 2));
    ASSERT_TRUE(QorvanGFX::InitChunky(7, 4, 2, 16));
    u16 *px = reinterpret_cast<u16 *>(QorvanGFX::ChunkyAddress(7));
    for (int i = 0; i < 8; i++)
        px[i] = static_cast<u16>(0x1234 + i);
    std::vector<u16> out(8, 0);
    QorvanGFX::DumpChunkyBuffer16(7, reinterpret_cast<u8 *>(out.data()), 8, false);
    EXPECT_EQ(out[5], 0x1239);
    QorvanGFX::SystemFlippedVideoRam = 1;
    QorvanGFX::DumpChunkyBuffer16(7, reinterpret_cast<u8 *>(out.data()), 8, false);
    EXPECT_EQ(out[5], 0x3912);
    QorvanGFX::SystemFlippedVideoRam = 0;
    QorvanGFX::SystemBitDepth = 32;
    std::vector<u32> wide(8, 0);
    QorvanGFX::DumpChunkyBuffer16(7, reinterpret_cast<u8 *>(wide.data()), 16, false);
    EXPECT_EQ(wide[5], QorvanGFX::Make32BitFrom565(0x1239));
    QorvanGFX::SystemBitDepth = 16;
}

TEST_F(Screen, ModeChangesBeforeAndAfterOpening) {
    QorvanGFX::ScreenWidth = 1280;
    QorvanGFX::ScreenHeight = 1024;
    // Before the first open the mode is only stored.
    EXPECT_TRUE(QorvanGFX::SetScreenMode(1024, 768, 8, 2));
    EXPECT_EQ(MemoryScreen::Opens, 0);
    EXPECT_EQ(QorvanGFX::DisplayMode, 2);
    EXPECT_EQ(QorvanGFX::WindowX, 128);
    EXPECT_EQ(QorvanGFX::WindowY, 128);
    ASSERT_TRUE(OpenScreen(40, 20));
    GreyRamp();
    FillImage(5);
    std::vector<u8> frame(QorvanGFX::ChunkyAddress(0), QorvanGFX::ChunkyAddress(0) + 800);

    // The same mode again does nothing, not even the 200 ms of a deactivation.
    clock.pauses.clear();
    EXPECT_TRUE(QorvanGFX::SetScreenMode(40, 20, 8, 0));
    EXPECT_TRUE(QorvanGFX::SetScreenMode(40, 20, 8, 1));
    EXPECT_EQ(MemoryScreen::Opens, 1);
    EXPECT_TRUE(clock.pauses.empty());

    // Toggling twice returns to the window and keeps the frame.
    EXPECT_TRUE(QorvanGFX::SetScreenMode(40, 20, 8, 4));
    EXPECT_EQ(QorvanGFX::DisplayMode, 2);
    EXPECT_TRUE(QorvanGFX::SetScreenMode(40, 20, 8, 4));
    EXPECT_EQ(QorvanGFX::DisplayMode, 1);
    EXPECT_EQ(MemoryScreen::Opens, 3);
    EXPECT_EQ(std::vector<u8>(QorvanGFX::ChunkyAddress(0), QorvanGFX::ChunkyAddress(0) + 800), frame);
    EXPECT_EQ(clock.pauses, (std::vector<u32>{200, 200}));

    // A new size makes a new render image; a failed reopen reports failure.
    EXPECT_TRUE(QorvanGFX::SetScreenMode(48, 10, 8, 0));
    EXPECT_EQ(QorvanGFX::ChunkyWidth(0), 48);
    MemoryScreen::RefuseOpen = true;
    EXPECT_FALSE(QorvanGFX::SetScreenMode(40, 20, 8, 0));
    EXPECT_FALSE(QorvanGFX::GFXActive());
}

TEST_F(Screen, RefreshPeriods) {
    struct Case {
        s32 fps, period;
        u16 limit;
    } cases[] = {{25, 38, 25}, {28, 33, 28},        {40, 23, 40},       {56, 16, 56},
                 {0, 2000, 2}, {0x6666, 0x6666, 0}, {0x7777, 0x7777, 0}};
    for (const Case &c : cases) {
        QorvanGFX::SetAppRefresh(c.fps);
        EXPECT_EQ(QorvanGFX::CallBackTime, c.period) << c.fps;
        EXPECT_EQ(QorvanGFX::FPSLimit, c.limit) << c.fps;
    }
    QorvanGFX::SetAppRefresh(15);
}

TEST_F(Screen, NothingIsPresentedWhileInactive) {
    ASSERT_TRUE(OpenScreen(8, 8));
    int flips = MemoryScreen::Flips;
    QorvanOS::AppActive = 0;
    QorvanGFX::RedrawDisplay();
    QorvanOS::AppActive = 1;
    QorvanGFX::GFXActiveState = 0;
    QorvanGFX::RedrawDisplay();
    EXPECT_EQ(MemoryScreen::Flips, flips);
    QorvanGFX::GFXActiveState = 1;
    QorvanGFX::RedrawDisplay();
    EXPECT_EQ(MemoryScreen::Flips, flips + 1);
}
