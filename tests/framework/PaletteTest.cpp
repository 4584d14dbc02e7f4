/*
 * Checks QorvanGFX pixel packing and its reverse, how SetPixelFormat maps a surface to system and
 * internal formats, and palette entries scaled by Brightness. It also covers nearest-colour lookup
 * with and without its cache, pushing the palette into PalLookup with the named colours, and
 * backing up and copying palettes. Last come the QorRaster16 blitters that Prepare16BitBlend
 * selects. The pixel format and palette are global, so the tests that change the format set it
 * back to 5 at the end.
 */
#include <cstdlib>
#include <vector>

#include "GfxTestSupport.h"
#include "framework/QorRaster16.h"

namespace {

using Palette = GfxFixture;

void SetGrey(int index, int value) {
    QorvanGFX::SetPaletteEntry(static_cast<u8>(index), value, value, value);
}

} // namespace

TEST(PixelFormat, PixelFunctions) {
    EXPECT_EQ(QorvanGFX::MakePixel565(255, 255, 255), 0xFFFF);
    EXPECT_EQ(QorvanGFX::MakePixel555(255, 255, 255), 0x7FFF);
    // Red 0x12 >> 3 = 2 shifts to 0x1000, green 0x34 >> 2 = 13 shifts to 0x1A0, and blue 0x56 >> 3
    // = 10.
    EXPECT_EQ(QorvanGFX::MakePixel565(0x12, 0x34, 0x56), ((0x10 << 8) | (0x34 << 3) | (0x56 >> 3)));
    // The PC variant is the 565 value with its bytes swapped: 0xF800 becomes 0x00F8.
    EXPECT_EQ(QorvanGFX::MakePixel565PC(255, 0, 0), 0x00F8);
    u8 r, g, b;
    QorvanGFX::GetRGBFrom565(0xFFFF, &r, &g, &b);
    // Unpacking shifts the fields back without filling the low bits: 31 << 3 = 248 and 63 << 2 =
    // 252.
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{248, 252, 248}));
    QorvanGFX::GetRGBFrom555(0x7FFF, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{248, 248, 248}));
    QorvanGFX::GetRGBFrom565PC(QorvanGFX::MakePixel565PC(200, 100, 50), &r, &g, &b);
    // 200 and 100 survive the 5- and 6-bit fields; 50 loses its low three bits and comes back as
    // 48.
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{200, 100, 48}));
    EXPECT_EQ(QorvanGFX::Make32BitFrom565(0xFFFF), 0xF8FCF8u);
    EXPECT_EQ(QorvanGFX::Make32BitFrom555(0x7FFF), 0xF8F8F8u);
    // The three channels are packed as 0xRRGGBB.
    EXPECT_EQ(QorvanGFX::Make32BitPixel(1, 2, 3), 0x010203u);
}

TEST(PixelFormat, SurfacesMapToFormats) {
    struct Case {
        u8 r, g, b, bpp, format, internal, bits;
        u16 mask;
    } cases[] = {
        {5, 6, 5, 16, 5, 5, 16, 0x7BEF}, {5, 5, 5, 16, 1, 1, 16, 0x3DEF},  {5, 5, 5, 15, 5, 5, 16, 0x7BEF},
        {8, 8, 8, 24, 9, 5, 24, 0x7BEF}, {8, 8, 8, 32, 11, 5, 32, 0x7BEF}, {3, 3, 2, 8, 0, 5, 8, 0x7BEF},
    };
    for (const Case &c : cases) {
        QorvanGFX::SetPixelFormat(c.r, c.g, c.b, c.bpp);
        EXPECT_EQ(QorvanGFX::SystemPixelFormat, c.format);
        EXPECT_EQ(QorvanGFX::InternalPixelFormat, c.internal);
        EXPECT_EQ(QorvanGFX::SystemBitDepth, c.bits);
        EXPECT_EQ(QorvanGFX::SystemByteDepth, c.bits / 8);
        EXPECT_EQ(QorvanGFX::TransparentMask16, c.mask);
    }
    // Format 7 is byte-swapped 565: video RAM is marked flipped, there is no mask, and red comes
    // out as 0x00F8.
    QorvanGFX::SetPixelFormat(7);
    EXPECT_EQ(QorvanGFX::SystemFlippedVideoRam, 1);
    EXPECT_EQ(QorvanGFX::TransparentMask16, 0);
    EXPECT_EQ(QorvanGFX::Make16BitPixel(255, 0, 0), 0x00F8);
    QorvanGFX::SetPixelFormat(99); // keeps the bit counts, works through RGB 565
    EXPECT_EQ(QorvanGFX::SystemBitDepth, 16);
    EXPECT_EQ(QorvanGFX::Make16BitPixel(255, 0, 0), 0xF800);
    QorvanGFX::SetPixelFormat(5);
}

TEST_F(Palette, EntriesScaleByBrightnessAndClamp) {
    // 200 x 1.5 = 300 clamps to 255, while 150 and 75 fit as they are.
    QorvanGFX::Brightness = 1.5f;
    QorvanGFX::SetPaletteEntry(5, 200, 100, 50);
    EXPECT_EQ(QorvanGFX::PaletteEntryRed(5), 255);
    EXPECT_EQ(QorvanGFX::PaletteEntryGreen(5), 150);
    EXPECT_EQ(QorvanGFX::PaletteEntryBlue(5), 75);
    QorvanGFX::Brightness = 0.5f;
    QorvanGFX::SetPaletteEntryGreen(5, 101); // 50.5 truncates
    // -20 x 0.5 = -10 clamps to 0.
    QorvanGFX::SetPaletteEntryBlue(5, -20);
    EXPECT_EQ(QorvanGFX::PaletteEntryGreen(5), 50);
    EXPECT_EQ(QorvanGFX::PaletteEntryBlue(5), 0);
    EXPECT_EQ(QorvanGFX::PaletteEntry(5)->alpha, 0);
}

TEST_F(Palette, NearestColourPrefersTheLowerIndexOnTies) {
    SetGrey(0, 0);
    SetGrey(10, 100);
    SetGrey(20, 120); // 110 is as far from 100 as from 120
    // All other entries are black, and the lower-index rule sends black requests to entry 0.
    for (int i = 1; i < 256; i++)
        if (i != 10 && i != 20)
            SetGrey(i, 0);
    // With the fourth argument 2, 110 is 10 from both greys, so the lower index 10 wins. At 111,
    // grey 120 is nearer.
    EXPECT_EQ(QorvanGFX::Make8BitPixel(110, 110, 110, 2), 10);
    EXPECT_EQ(QorvanGFX::Make8BitPixel(111, 111, 111, 2), 20);
    EXPECT_EQ(QorvanGFX::Make8BitPixel(1, 1, 1, 4), 0);
}

TEST_F(Palette, CacheAgreesWithTheExactSearchOnMultiplesOfEight) {
    // A fixed seed makes the random palette and the requests the same on every run.
    srand(7);
    for (int i = 0; i < 256; i++)
        QorvanGFX::SetPaletteEntry(static_cast<u8>(i), rand() % 256, rand() % 256, rand() % 256);
    for (int n = 0; n < 300; n++) {
        // Only multiples of eight are asked for, as the test name requires for agreement with the
        // cache.
        u8 r = static_cast<u8>((rand() % 32) * 8), g = static_cast<u8>((rand() % 32) * 8),
           b = static_cast<u8>((rand() % 32) * 8);
        // Argument 1 uses the cache and argument 2 the full search; the cache is built by these
        // calls, as the check below shows.
        EXPECT_EQ(QorvanGFX::Make8BitPixel(r, g, b, 1), QorvanGFX::Make8BitPixel(r, g, b, 2));
    }
    ASSERT_NE(QorvanGFX::CloseTable, nullptr);
    QorvanGFX::UpdatePaletteTables(nullptr); // a new palette drops the cache
    EXPECT_EQ(QorvanGFX::CloseTable, nullptr);
}

TEST_F(Palette, PushesOnlyChangesAndNamedColoursFollow) {
    for (int i = 0; i < 256; i++)
        SetGrey(i, i);
    ASSERT_TRUE(OpenScreen(64, 32)); // opening pushes the whole palette
    EXPECT_EQ(QorvanGFX::COLOUR_WHITE.value & 0xFF, 255);
    EXPECT_EQ(QorvanGFX::COLOUR_BLACK.value & 0xFF, 0);
    const u16 *lookup = static_cast<const u16 *>(QorvanGFX::PalLookup);
    // 256 entries of two bytes each.
    EXPECT_EQ(QorvanGFX::PalLookupSize, 512u);
    EXPECT_EQ(lookup[200], QorvanGFX::MakePixel565(200, 200, 200));

    // The same palette again: nothing to push, no full frame forced.
    QorvanGFX::RedrawDisplay();
    EXPECT_EQ(QorvanGFX::ForceNoDirty, 0);
    QorvanGFX::ShowPalette(false);
    EXPECT_EQ(QorvanGFX::ForceNoDirty, 0);

    // A named colour is looked for again only when its own entry changed: red sits on
    // grey 85 of the grey ramp and stays there when a pure red appears elsewhere.
    const int redAt = QorvanGFX::COLOUR_RED.value & 0xFF;
    // Against grey g, red (255, 0, 0) differs by (255 - g)² + 2g², which is smallest at g = 85.
    EXPECT_EQ(redAt, 85);
    QorvanGFX::SetPaletteEntry(17, 255, 0, 0);
    QorvanGFX::ShowPalette(false);
    EXPECT_EQ(QorvanGFX::COLOUR_RED.value & 0xFF, redAt);
    // Entry 85 changes, so red is searched again and finds the exact red at 17.
    SetGrey(redAt, 84);
    QorvanGFX::ShowPalette(false);
    EXPECT_EQ(QorvanGFX::COLOUR_RED.value & 0xFF, 17);

    // White's entry turns dark: white moves to the entry now closest to it.
    QorvanGFX::SetPaletteEntry(255, 10, 10, 10);
    QorvanGFX::ShowPalette(false);
    // Grey 254 is now the closest entry to pure white.
    EXPECT_EQ(QorvanGFX::COLOUR_WHITE.value & 0xFF, 254);
    EXPECT_EQ(lookup[255], QorvanGFX::MakePixel565(10, 10, 10));
    EXPECT_EQ(QorvanGFX::ForceNoDirty, 1); // the next frame converts every pixel

    // Inactive graphics push nothing.
    QorvanGFX::GFXActiveState = 0;
    QorvanGFX::SetPaletteEntry(1, 255, 0, 0);
    QorvanGFX::ShowPalette(true);
    EXPECT_EQ(lookup[1], QorvanGFX::MakePixel565(1, 1, 1));
}

TEST_F(Palette, BackUpRestoreClearAndCopy) {
    SetGrey(3, 30);
    QorvanGFX::BackUpPalette();
    SetGrey(3, 90);
    QorvanGFX::RestorePalette();
    EXPECT_EQ(QorvanGFX::PaletteEntryRed(3), 30);
    PalEntry copy[256] = {};
    // The copied range includes entry 3, whose green is 30 from the restore above.
    QorvanGFX::PaletteCopy(copy, QorvanGFX::PalTable, 2, 2);
    EXPECT_EQ(copy[3].green, 30);
    QorvanGFX::PaletteClear(QorvanGFX::PalTable, 3, 1);
    EXPECT_EQ(QorvanGFX::PaletteEntryRed(3), 0);
    // 3² + 4² + 0² = 25; the alpha values 0 and 9 are not counted.
    EXPECT_EQ(QorvanGFX::PaletteDifference(PalEntry{1, 2, 3, 0}, PalEntry{4, 6, 3, 9}), 25u);
}

// The bit-field variants must give what the generic ones give through the pixel
// functions, on every operation.
TEST(Raster16, BitFieldVariantsMatchGeneric) {
    srand(11);
    const int n = 500;
    std::vector<u16> src(n), dst(n);
    std::vector<u8> alpha(n);
    for (int i = 0; i < n; i++) {
        src[i] = static_cast<u16>(rand());
        dst[i] = static_cast<u16>(rand());
        alpha[i] = static_cast<u8>(rand());
    }
    // The key pixel makes the cookie operations skip one pixel, and src[7] covers a source equal
    // to its destination.
    src[3] = 0x1234; // the key
    src[7] = dst[7];
    for (u8 format : {u8(5), u8(1)}) {
        QorvanGFX::SetPixelFormat(format);
        bool is565 = format == 5;
        for (s32 percent : {0, 30, 75, 100}) {
            QorCol colour;
            colour.value = QorvanGFX::Make16BitPixel(200, 40, 90);
            QorvanGFX::Prepare16BitBlend(colour, percent);
            // None of these percentages is 50, so the weighted path is always used.
            ASSERT_EQ(QorvanGFX::BlendHalf, 0);
            auto run = [&](bool generic, int op) {
                // Each call starts from a fresh copy of dst, so the generic and bit-field runs see
                // the same input.
                std::vector<u16> d = dst;
                switch (op) {
                case 0:
                    (generic ? QorRaster16::TransSolidGeneric
                     : is565 ? QorRaster16::TransSolid565
                             : QorRaster16::TransSolid555)(d.data(), src.data(), n);
                    break;
                case 1:
                    (generic ? QorRaster16::TransCookieGeneric
                     : is565 ? QorRaster16::TransCookie565
                             : QorRaster16::TransCookie555)(d.data(), src.data(), n, 0x1234);
                    break;
                case 2:
                    (generic ? QorRaster16::ColourSolidGeneric
                     : is565 ? QorRaster16::ColourSolid565
                             : QorRaster16::ColourSolid555)(d.data(), n);
                    break;
                case 3:
                    (generic ? QorRaster16::ColourCookieGeneric
                     : is565 ? QorRaster16::ColourCookie565
                             : QorRaster16::ColourCookie555)(d.data(), src.data(), n, 0x1234);
                    break;
                case 4:
                    (generic ? QorRaster16::AlphaBlendGeneric
                     : is565 ? QorRaster16::AlphaBlend565
                             : QorRaster16::AlphaBlend555)(d.data(), src.data(), alpha.data(), n, 10);
                    break;
                default:
                    (generic ? QorRaster16::AlphaColourGeneric
                     : is565 ? QorRaster16::AlphaColour565
                             : QorRaster16::AlphaColour555)(d.data(), alpha.data(), n, colour.value, 200, 40,
                                                            88, 0);
                    break;
                }
                return d;
            };
            for (int op = 0; op < 6; op++)
                EXPECT_EQ(run(true, op), run(false, op)) << "format " << int(format) << " op " << op;
        }
    }
    // The pixel format is global, so 565 is restored for the later tests.
    QorvanGFX::SetPixelFormat(5);
}

TEST(Raster16, PrepareSelectsVariantsAndHalfMode) {
    QorCol colour;
    colour.value = 0xFFFF;
    QorvanGFX::SetPixelFormat(5);
    QorvanGFX::Prepare16BitBlend(colour, 50);
    EXPECT_EQ(QorvanGFX::BlendHalf, 1);
    // Half of 255, truncated.
    EXPECT_EQ(QorvanGFX::BlendWeight, 127);
    EXPECT_EQ(QorvanGFX::RasterBlit16_ColourSolid, &QorRaster16::ColourSolid565);
    // Half mode averages the two pixels through the mask.
    u16 d[2] = {0x0000, 0xF800};
    QorvanGFX::RasterBlit16_ColourSolid(d, 2);
    // Black averaged with white: 0 + (0xFFFF >> 1 & 0x7BEF) = 0x7BEF.
    EXPECT_EQ(d[0], 0x7BEF);
    EXPECT_EQ(d[1], static_cast<u16>((0xF800 >> 1 & 0x7BEF) + 0x7BEF));
    // 100 % keeps the destination whole in the weighted path.
    QorvanGFX::Prepare16BitBlend(colour, 100);
    EXPECT_EQ(QorvanGFX::BlendHalf, 0);
    u16 e[1] = {0xF800};
    QorvanGFX::RasterBlit16_ColourSolid(e, 1);
    EXPECT_EQ(e[0], 0xF000);      // 31 x 255 >> 8 = 30
    QorvanGFX::SetPixelFormat(7); // byte-swapped: no mask, generic functions
    QorvanGFX::Prepare16BitBlend(colour, 50);
    EXPECT_EQ(QorvanGFX::BlendHalf, 0);
    EXPECT_EQ(QorvanGFX::RasterBlit16_ColourSolid, &QorRaster16::ColourSolidGeneric);
    QorvanGFX::SetPixelFormat(1);
    // A 555 surface gets the 555 variants.
    QorvanGFX::Prepare16BitBlend(colour, 49);
    EXPECT_EQ(QorvanGFX::RasterBlit16_TransSolid, &QorRaster16::TransSolid555);
    QorvanGFX::SetPixelFormat(5);
}

TEST(Raster16, AlphaThresholds) {
    QorvanGFX::SetPixelFormat(5);
    u16 colour = 0xFFFF;
    u16 d[4] = {0x0000, 0x0000, 0x0000, 0xFFFF};
    // Each alpha tests one rule: 252 takes the colour, 3 keeps the destination, 128 blends
    // halfway, and 200 blends white into white.
    const u8 a[4] = {252, 3, 128, 200};
    QorRaster16::AlphaColour565(d, a, 4, colour, 255, 255, 255, 0);
    EXPECT_EQ(d[0], 0xFFFF);                      // 252 and above: the colour
    EXPECT_EQ(d[1], 0x0000);                      // below 4: kept
    // Red and blue: 31 x 128 >> 8 = 15; green: 63 x 128 >> 8 = 31.
    EXPECT_EQ(d[2], (15 << 11) | (31 << 5) | 15); // 31 x 128 >> 8, 63 x 128 >> 8
    EXPECT_EQ(d[3], 0xFFFF);
}
