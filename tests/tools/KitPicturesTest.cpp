// The kit's IFF writer against the game's picture reader, and the kit's palettes read back
// from the files it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/LBM.h"
#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanGFX.h"
#include "tools/mkdata/MkIff.h"
#include "tools/mkdata/MkPaletteIndex.h"
#include "tools/mkdata/MkPalettes.h"
#include "tools/mkdata/MkSplash.h"
#include "tools/mkdata/MkTextures.h"

namespace {
// Pixels with long runs, short runs and noise, so that both ByteRun1 forms and the
// 128-byte limits occur.
void TestPicture(GFX_BOB &b, u16 w, u16 h) {
    b.Construct(w, h);
    u32 seed = 12345u + w * 31u + h;
    for (u32 y = 0; y < h; y++)
        for (u32 x = 0; x < w; x++) {
            seed = seed * 1103515245u + 12345u;
            const u32 band = (x / 37 + y) % 4;
            b.pixels[y * w + x] = band == 0 ? 7 : band == 1 ? (u8)(x / 2) : (u8)(seed >> 24);
        }
}

bool SamePalette(const GFX_PALETTE &a, const GFX_PALETTE &b) {
    return memcmp(a.entries, b.entries, sizeof(a.entries)) == 0;
}

double Luminance(const GFX_RGB &c) { return 0.3 * c.red + 0.59 * c.green + 0.11 * c.blue; }
} // namespace

TEST(KitPictures, IffRoundTripsRawPackedAndScrambled) {
    const std::string dir = TestTmpDir();
    GFX_PALETTE palette;
    MkPalettes_Base(palette);
    for (u16 w : {1, 3, 5, 128, 129, 257, 300}) {
        GFX_BOB picture;
        TestPicture(picture, w, 9);
        for (int mode = 0; mode < 3; mode++) {
            const bool packed = mode != 0, scrambled = mode == 2;
            ASSERT_TRUE(MkIff_Write(dir.c_str(), "p.bbm", picture, palette, packed, scrambled));
            const std::string path = dir + "/p.bbm";
            GFX_BOB *back = LBM_CreateBobFromLBM(path.c_str(), scrambled ? 1 : 0);
            ASSERT_NE(back, nullptr) << w << " mode " << mode;
            ASSERT_EQ(back->width, w);
            ASSERT_EQ(back->height, 9);
            EXPECT_EQ(memcmp(back->pixels, picture.pixels, (size_t)w * 9), 0) << w << " mode " << mode;
            delete back;
            if (!scrambled) {
                GFX_PALETTE read;
                GFX_BOB into;
                into.Construct(w, 9);
                ASSERT_EQ(LBM_LoadLBMToBobAndPalette(path.c_str(), &into, &read), 1u);
                EXPECT_TRUE(SamePalette(read, palette));
                // Chunks are padded to even lengths, so the FORM length covers the file.
                const std::vector<u8> bytes = TestReadBytes(path);
                EXPECT_EQ(bytes.size() % 2, 0u);
                EXPECT_EQ(((u32)bytes[4] << 24 | bytes[5] << 16 | bytes[6] << 8 | bytes[7]) + 8,
                          bytes.size());
            }
        }
    }
    // Runs of every length around the limits pack and unpack to the same row.
    for (u32 run : {1u, 2u, 3u, 127u, 128u, 129u, 256u, 300u}) {
        std::vector<u8> row(run, 9);
        row.push_back(1);
        row.push_back(2);
        const std::vector<u8> packed = MkIff_PackRow(row.data(), (u32)row.size());
        std::vector<u8> out;
        for (size_t i = 0; i < packed.size();) {
            const s8 n = (s8)packed[i++];
            if (n >= 0) {
                out.insert(out.end(), packed.begin() + i, packed.begin() + i + n + 1);
                i += n + 1;
            } else {
                ASSERT_NE(n, -128);
                out.insert(out.end(), (size_t)(1 - n), packed[i++]);
            }
        }
        EXPECT_EQ(out, row) << run;
    }
    GFX_BOB empty;
    EXPECT_TRUE(MkIff_Encode(empty, palette, true).empty());
}

TEST(KitPictures, PalettesReadBackWithTheGamesReader) {
    const std::string dir = TestTmpDir();
    ASSERT_TRUE(MkPalettes_Write(dir.c_str()));
    const std::vector<u8> first = TestReadBytes(dir + "/data/gfx/pal3.bbm");
    ASSERT_TRUE(MkPalettes_Write(dir.c_str()));
    EXPECT_EQ(TestReadBytes(dir + "/data/gfx/pal3.bbm"), first); // deterministic

    GFX_PALETTE level[MkPalettes_LevelCount];
    for (u32 l = 0; l < MkPalettes_LevelCount; l++) {
        const std::string path = dir + "/data/gfx/pal" + std::to_string(l) + ".bbm";
        ASSERT_EQ(LBM_GetPaletteFromLBM(path.c_str(), &level[l]), 1u) << path;
        GFX_PALETTE want;
        MkPalettes_Level(want, l);
        EXPECT_TRUE(SamePalette(level[l], want)) << l;
        GFX_BOB *swatch = LBM_CreateBobFromLBM(path.c_str(), 0);
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->GetColor(127, 127), 255);
        EXPECT_EQ(swatch->GetColor(8 * 5, 8 * 3), 3 * 16 + 5);
        delete swatch;
    }
    // Level 2 is the base palette; the others darken or brighten every entry in order.
    GFX_PALETTE base;
    MkPalettes_Base(base);
    EXPECT_TRUE(SamePalette(level[2], base));
    for (u32 i = 1; i <= 254; i++)
        for (u32 l = 1; l < MkPalettes_LevelCount; l++)
            EXPECT_LE(Luminance(level[l - 1].entries[i]), Luminance(level[l].entries[i]))
                << i << " level " << l;

    // The sprite colours the interface uses are what the kit's header promises.
    EXPECT_EQ(base.entries[MkPal::Grey(5)].green, 85);
    EXPECT_EQ(base.entries[MkPal::Wood(0)].red, 40);
    EXPECT_EQ(base.entries[MkPal::Wood(15)].blue, 150);
    EXPECT_EQ(base.entries[MkPal::Gold(7)].green, 232);
    EXPECT_EQ(base.entries[MkPal::Paper(3)].blue, 180);
    EXPECT_EQ(base.entries[MkPal::Unexplored].red + base.entries[MkPal::Unexplored].blue, 0);
    EXPECT_EQ(base.entries[MkPal::MapCursor].green, 255);

    // Each player ramp (where the default player remap sends 24..31) runs dark to light,
    // and the players' middle colours are far apart.
    for (u32 p = 0; p < 6; p++)
        for (u32 k = 1; k < 8; k++)
            EXPECT_LT(Luminance(base.entries[MkPal::PlayerRampBase[p] + k - 1]),
                      Luminance(base.entries[MkPal::PlayerRampBase[p] + k]))
                << "player " << p;
    for (u32 a = 0; a < 6; a++)
        for (u32 b = a + 1; b < 6; b++) {
            const GFX_RGB &x = base.entries[MkPal::PlayerRampBase[a] + 4],
                          &y = base.entries[MkPal::PlayerRampBase[b] + 4];
            const s32 dr = x.red - y.red, dg = x.green - y.green, db = x.blue - y.blue;
            EXPECT_GT(dr * dr + dg * dg + db * db, 60 * 60) << a << " " << b;
        }

    // The game adds its four cycles; every ramp colour outside them is still its own
    // nearest colour, so shading tables built by nearest colour keep the ramps.
    GFX_PALETTE game(base);
    for (const MkPal::Cycle &c : MkPal::Cycles)
        ASSERT_NE(game.CreateColorCycling(c.first, c.count, c.delay), GFX_PALETTE::NoCycle);
    for (u32 i = 16; i <= 223; i++) {
        const u8 best = game.FindBestColor(game.entries[i]);
        EXPECT_TRUE(best == i || memcmp(&game.entries[best], &game.entries[i], 3) == 0) << i;
    }
    EXPECT_EQ(game.FindBestColor(game.entries[MkPal::Waves(3)]) != MkPal::Waves(3), true);

    // The menu palettes: lobby marks in 220..225, the briefing's ink in 223.
    GFX_PALETTE setup, won, briefing;
    ASSERT_EQ(LBM_GetPaletteFromLBM((dir + "/data/gfx/setup.bbm").c_str(), &setup), 1u);
    ASSERT_EQ(LBM_GetPaletteFromLBM((dir + "/data/gfx/setup2.bbm").c_str(), &won), 1u);
    ASSERT_EQ(LBM_GetPaletteFromLBM((dir + "/data/gfx/map.bbm").c_str(), &briefing), 1u);
    EXPECT_EQ(memcmp(setup.entries + 1, base.entries + 1, 219 * 3), 0);
    EXPECT_EQ(setup.entries[MkPal::LobbyMark(1)].red, game.entries[MkPal::MapPlayer(1)].red);
    // The lobby's six player marks are six colours a player tells apart.
    for (u32 a = 220; a <= 225; a++)
        for (u32 b = a + 1; b <= 225; b++)
            EXPECT_NE(memcmp(&setup.entries[a], &setup.entries[b], 3), 0)
                << "lobby marks " << a << " and " << b;
    EXPECT_FALSE(SamePalette(won, setup));
    EXPECT_EQ(briefing.entries[MkPal::BriefingText].red, 60);
}

TEST(KitPictures, TexturePagesReadBackScrambled) {
    const std::string dir = TestTmpDir();
    ASSERT_TRUE(MkTextures_Write(dir.c_str()));
    for (u32 n = 0; n < MkTextures_PageCount; n++) {
        const std::string path = dir + "/data/gfx/text" + std::to_string(n) + ".dat";
        EXPECT_EQ(LBM_CreateBobFromLBM(path.c_str(), 0), nullptr); // scrambled: no chunks in sight
        GFX_BOB *page = LBM_CreateBobFromLBM(path.c_str(), 1);
        ASSERT_NE(page, nullptr) << path;
        ASSERT_EQ(page->width, 256);
        ASSERT_EQ(page->height, 256);
        GFX_BOB want;
        MkTextures_Page(want, n);
        EXPECT_EQ(memcmp(page->pixels, want.pixels, 65536), 0) << n;
        // Every terrain tile is covered; only the street images let the ground show through.
        for (u32 tile = 0; tile < 64; tile++) {
            u32 zeros = 0, waves = 0;
            for (u32 y = 0; y < 32; y++)
                for (u32 x = 0; x < 32; x++) {
                    const u8 t = page->GetColor((u16)((tile % 8) * 32 + x), (u16)((tile / 8) * 32 + y));
                    zeros += t == 0;
                    waves += t >= MkPal::Waves(0) && t <= MkPal::Waves(7);
                }
            const bool street = n == 3 && tile >= 56 && tile <= 62, scratch = n == 3 && tile == 54;
            if (street) {
                EXPECT_GT(zeros, 0u) << "street " << tile;
            } else if (!scratch) {
                EXPECT_EQ(zeros, 0u) << "page " << n << " tile " << tile;
            }
            if (n == 0 && tile == 44) { // open water moves with the wave cycle
                EXPECT_EQ(waves, 32u * 32u);
            }
        }
        delete page;
    }
}

TEST(KitPictures, SplashIsATitlePictureTheGameLoads) {
    const std::string dir = TestTmpDir();
    ASSERT_TRUE(MkSplash_Write(dir.c_str()));
    const std::vector<u8> file = TestReadBytes(dir + "/data/splash.tga");
    ASSERT_EQ(file.size(), 18u + 768u + 800u * 600u);
    EXPECT_EQ(std::vector<u8>(file.begin(), file.begin() + 8), (std::vector<u8>{0, 1, 1, 0, 0, 0, 1, 24}));
    ASSERT_TRUE(MkSplash_Write(dir.c_str()));
    EXPECT_EQ(TestReadBytes(dir + "/data/splash.tga"), file) << "the same bytes every run";

    // Loaded as the quit screen loads it: image 5, the palette taken over.
    ASSERT_EQ(QorvanGFX::Chunky, nullptr);
    QorvanGFX::Chunky = new ChunkyObject[QorvanGFX::MaxChunkies];
    const std::string content = QorvanFile::GetContentPath() ? QorvanFile::GetContentPath() : "";
    QorvanFile::SetContentPath((dir + "/").c_str());
    const bool loaded = QorvanGFX::LoadChunky(5, "data/splash.tga", 1);
    QorvanFile::SetContentPath(content.c_str());
    MkCanvas drawn(MkSplash_Width, MkSplash_Height);
    ASSERT_TRUE(MkSplash_Draw(drawn));
    if (loaded) {
        const ChunkyObject &image = QorvanGFX::Chunky[5];
        EXPECT_EQ(image.Width, 800);
        EXPECT_EQ(image.Height, 600);
        EXPECT_EQ(memcmp(image.Data, drawn.View().pixels, 800 * 600), 0) << "rows the right way up";
        GFX_PALETTE palette;
        MkPalettes_Base(palette);
        for (u32 i = 0; i < 256; i++)
            EXPECT_TRUE(QorvanGFX::PalTable[i].red == palette.entries[i].red &&
                        QorvanGFX::PalTable[i].blue == palette.entries[i].blue)
                << i;
    }
    QorvanGFX::FreeAllChunkies();
    ASSERT_TRUE(loaded);
    // A whole picture: no transparent pixel, and more than a handful of colours.
    bool used[256] = {};
    for (u32 i = 0; i < 800u * 600u; i++)
        used[drawn.View().pixels[i]] = true;
    EXPECT_FALSE(used[MkPal::Transparent]);
    EXPECT_GT(std::count(used, used + 256, true), 40);
    if (!HasFailure()) {
        EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
    }
}
