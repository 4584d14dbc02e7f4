// The display's colour tables and textures, built from tiny files in a scratch content
// folder: the player and blinking remaps, the palette's cycles and fixed entries, the
// minimap colours, texture pages (and pages of the wrong size), the light table file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "base/GFX_PALETTE.h"
#include "base/LBM.h"
#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "display/X_DISPLAY.h"
#include "framework/QorvanFile.h"

namespace {

// Writes the low `bytes` bytes of value with the most significant first; for example PutBE(out,
// 20, 4) appends 0, 0, 0, 20.
void PutBE(std::vector<u8> &out, u32 value, u32 bytes) {
    for (u32 i = bytes; i-- > 0;)
        out.push_back(static_cast<u8>(value >> (8 * i)));
}

// A raw (unpacked) IFF picture with a colour map; scrambled like the texture pages when
// asked.
void WriteIff(const std::string &path, u16 w, u16 h, u8 fill, const GFX_PALETTE &palette, bool scrambled) {
    std::vector<u8> body;
    // Each pixel is fill + x + y, truncated to a byte.
    for (u32 y = 0; y < h; y++) {
        for (u32 x = 0; x < w; x++)
            body.push_back(static_cast<u8>(fill + x + y));
        // An odd width gets one zero byte after each row, so every row has an even number of
        // bytes.
        if (w % 2)
            body.push_back(0);
    }
    // The four zero bytes after FORM hold the size and are filled in once the whole file is built.
    std::vector<u8> f = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'P', 'B', 'M', ' ', 'B', 'M', 'H', 'D'};
    // BMHD is 20 bytes: width and height, a zero x and y origin, 8 planes with no mask and no
    // compression, transparent colour 0, aspect 1:1, and page width and height.
    PutBE(f, 20, 4);
    PutBE(f, w, 2);
    PutBE(f, h, 2);
    PutBE(f, 0, 4);
    f.insert(f.end(), {8, 0, 0, 0});
    PutBE(f, 0, 2);
    f.insert(f.end(), {1, 1});
    PutBE(f, w, 2);
    PutBE(f, h, 2);
    f.insert(f.end(), {'C', 'M', 'A', 'P'});
    // Three bytes for each of the 256 palette entries.
    PutBE(f, 768, 4);
    for (const GFX_RGB &c : palette.entries)
        f.insert(f.end(), {c.red, c.green, c.blue});
    f.insert(f.end(), {'B', 'O', 'D', 'Y'});
    PutBE(f, static_cast<u32>(body.size()), 4);
    f.insert(f.end(), body.begin(), body.end());
    // The FORM size leaves out the 8 bytes of the FORM tag and the size field itself.
    const u32 size = static_cast<u32>(f.size() - 8);
    for (u32 i = 0; i < 4; i++)
        f[4 + i] = static_cast<u8>(size >> (8 * (3 - i)));
    if (scrambled)
        for (u8 &b : f)
            b ^= LBM_SCRAMBLE_KEY;
    FILE *out = fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    fwrite(f.data(), 1, f.size(), out);
    fclose(out);
}

class DisplayTables : public DisplayWorld {
  protected:
    std::string dir = TestTmpDir();
    std::string savedContent;
    GFX_PALETTE palette;

    void SetUp() override {
        DisplayWorld::SetUp();
        savedContent = QorvanFile::ContentPath;
        // The trailing slash is added to the folder so that content paths are joined straight onto
        // it.
        QorvanFile::SetContentPath((dir + "/").c_str());
        ASSERT_EQ(system(("mkdir -p '" + dir + "/data/gfx'").c_str()), 0);
        // Entry i is set to (i, 255 - i, i / 2); for example, entry 77 is (77, 178, 38), which the
        // brightness test checks at entry 230.
        for (u32 i = 0; i < 256; i++)
            palette.SetRGB(static_cast<u8>(i), static_cast<u8>(i), static_cast<u8>(255 - i),
                           static_cast<u8>(i / 2));
        // Only brightness 2 gets a palette file; the test that switches to brightness 4 depends on
        // that file being missing.
        WriteIff(dir + "/data/gfx/pal2.bbm", 16, 16, 0, palette, false);
    }
    void TearDown() override {
        QorvanFile::SetContentPath(savedContent.c_str());
        // A failed test leaves its scratch folder in place.
        if (!HasFailure())
            (void)!system(("rm -rf '" + dir + "'").c_str());
        // The base TearDown runs last, the reverse of SetUp's order.
        DisplayWorld::TearDown();
    }
    std::string Gfx(const char *name) const { return dir + "/data/gfx/" + name; }
};

TEST_F(DisplayTables, PlayerRemapsTakeTheMissionsColoursUnlessTheFirstIsUnset) {
    // Player 2's mission colours; player 3's row is marked unset in its first byte.
    for (u8 j = 0; j < 8; j++) {
        game.PlayerRemap[2][j] = static_cast<u8>(140 + j);
        game.PlayerRemap[3][j] = static_cast<u8>(150 + j);
    }
    // SetUp already marked every row unset; this puts the mark back after the loop overwrote
    // player 3's first byte.
    game.PlayerRemap[3][0] = 0xFF;
    X_DISPLAY display;
    ASSERT_EQ(display.Construct(2), 1u);
    for (u32 p = 0; p < 8; p++) {
        const u8 *remap = display.PlayerRemap[p];
        for (u32 i = 0; i < 256; i++) {
            u8 want = static_cast<u8>(i);
            // Only indices 24 to 31 are remapped. For player 2, index 26 becomes 140 + 2 = 142;
            // the other players take their default row.
            if (i >= 24 && i < 32)
                want = p == 2 ? static_cast<u8>(140 + i - 24) : X_DISPLAY_PLAYER_DEFAULT_REMAP[p][i - 24];
            ASSERT_EQ(remap[i], want) << "player " << p << " index " << i;
        }
        // The blinking remaps: the upper half of the ramp, and its lightest colour.
        for (u32 j = 0; j < 8; j++) {
            // The first blinking remap maps j 0 to 3 onto ramp entries 28 to 31 and j 4 to 7 onto
            // entry 31. For example, j = 1 gives remap[29].
            EXPECT_EQ(display.AlternateRemap[p][0][24 + j], remap[24 + (j < 4 ? 4 + j : 7)]);
            EXPECT_EQ(display.AlternateRemap[p][1][24 + j], remap[31]);
        }
        // Indices outside the ramp stay unchanged in the blinking remaps too.
        EXPECT_EQ(display.AlternateRemap[p][0][100], 100);
    }
    EXPECT_EQ(display.PlayerRemap[6][27], 0); // players 6 and 7: transparent by default
    EXPECT_EQ(display.PlayerRemap[3][24], 16);
    // Each interface remap points at a whole light table row; for example, InterfaceRemap[1] is
    // LightTable + 256 * 20.
    const u8 rows[5] = {4, 20, 7, 18, 30};
    for (u32 i = 0; i < 5; i++)
        EXPECT_EQ(display.InterfaceRemap[i], display.LightTable + 256 * rows[i]);
}

TEST_F(DisplayTables, TablesAreAlignedAndDoNotOverlap) {
    X_DISPLAY display;
    ASSERT_EQ(display.Construct(0), 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(display.LightTable) % 65536, 0u);
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(display.TexturePage[i]) % 65536, 0u);
        EXPECT_EQ(display.TexturePage[i], display.TexturePage[0] + 65536 * i);
    }
    const u8 *block = static_cast<const u8 *>(display.LightBlock);
    for (u32 p = 0; p < 8; p++) {
        const u8 *r = display.PlayerRemap[p];
        // Each player remap must lie inside the light block but outside the light table itself.
        EXPECT_TRUE(r + 256 <= display.LightTable || r >= display.LightTable + X_DISPLAY::LIGHT_TABLE_SIZE);
        EXPECT_TRUE(r >= block && r + 256 <= block + X_DISPLAY::LIGHT_BLOCK_SIZE);
    }
    const u8 *pages = static_cast<const u8 *>(display.TextureBlock);
    EXPECT_LE(display.TexturePage[3] + 65536, pages + X_DISPLAY::TEXTURE_BLOCK_SIZE);
}

TEST_F(DisplayTables, EveryBrightnessChangeKeepsFourCyclesAndTheFixedEntries) {
    // Player 1's minimap entry, 230, is expected to take file entry 77's colour. Every other
    // player keeps the 0xFF set in SetUp.
    game.PlayerMapColor[1] = 77;
    X_DISPLAY display;
    ASSERT_EQ(display.Construct(2), 1u);
    display.ChangeGamma(2);
    // The second call with the same brightness checks that the cycles are replaced rather than
    // added, so cycleCount stays at 4.
    display.ChangeGamma(2);
    const GFX_PALETTE &p = *display.Palette;
    ASSERT_EQ(p.cycleCount, 4);
    // Each row is {first, count, delay}; for example, the first cycle covers entries 240 to 247.
    const u16 want[4][3] = {{240, 8, 0}, {248, 3, 2}, {224, 5, 0}, {237, 3, 2}};
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(p.cycles[i].first, want[i][0]);
        EXPECT_EQ(p.cycles[i].count, want[i][1]);
        EXPECT_EQ(p.cycles[i].delay, want[i][2]);
    }
    for (u8 e : {0, 255}) {
        // The file would give entry 0 the colour (0, 255, 0); the display overrides entries 0 and
        // 255.
        EXPECT_EQ(p.entries[e].red, 255);
        EXPECT_EQ(p.entries[e].green, 255);
        EXPECT_EQ(p.entries[e].blue, 0);
    }
    // Player 1 shows colour 77 on the minimap; the others keep the file's entries.
    EXPECT_EQ(p.entries[230].red, 77);
    EXPECT_EQ(p.entries[230].green, 255 - 77);
    EXPECT_EQ(p.entries[229].red, 229);
    EXPECT_EQ(p.entries[236].red, 236);
    EXPECT_EQ(display.Brightness, 2);
    // A missing palette file still gets its cycles and fixed entries.
    display.ChangeGamma(4);
    EXPECT_EQ(display.Palette->cycleCount, 4);
    EXPECT_EQ(display.Palette->entries[255].red, 255);
}

TEST_F(DisplayTables, TexturePagesLoadScrambledAndOtherSizesAreRefused) {
    // No text2.dat is written, so page 2 covers the missing case and page 1 the wrong-sized one.
    WriteIff(Gfx("text0.dat"), 256, 256, 9, palette, true);
    WriteIff(Gfx("text1.dat"), 128, 128, 9, palette, true); // not a page: refused
    WriteIff(Gfx("text3.dat"), 256, 256, 40, palette, true);
    X_DISPLAY display;
    ASSERT_EQ(display.Construct(2), 1u);
    EXPECT_EQ(display.TexturePage[0][0], 9);
    // The texel at row 3, column 200 holds 9 + 200 + 3 = 212.
    EXPECT_EQ(display.TexturePage[0][3 * 256 + 200], static_cast<u8>(9 + 200 + 3));
    // 40 + 255 + 255 = 550, which truncates to the byte 38.
    EXPECT_EQ(display.TexturePage[3][255 * 256 + 255], static_cast<u8>(40 + 510));
    for (u32 i : {1u, 2u}) // refused and missing: left as they were
        for (u32 t = 0; t < 65536; t += 97)
            ASSERT_EQ(display.TexturePage[i][t], 0) << i;
}

TEST_F(DisplayTables, TheLightTableFileIsReadWholeOrNotAtAll) {
    std::vector<u8> table(X_DISPLAY::LIGHT_TABLE_SIZE);
    for (u32 i = 0; i < table.size(); i++)
        table[i] = static_cast<u8>(i * 7 / 3);
    FILE *f = fopen(Gfx("gouraud.dat").c_str(), "wb");
    fwrite(table.data(), 1, table.size(), f);
    fclose(f);
    X_DISPLAY display;
    ASSERT_EQ(display.Construct(2), 1u);
    EXPECT_EQ(std::vector<u8>(display.LightTable, display.LightTable + table.size()), table);

    // Saved and read back, byte for byte.
    ASSERT_EQ(remove(Gfx("gouraud.dat").c_str()), 0);
    EXPECT_EQ(display.SaveGouraud(), 1u);
    EXPECT_EQ(TestReadBytes(Gfx("gouraud.dat")), table);

    // A short file is not taken.
    f = fopen(Gfx("gouraud.dat").c_str(), "wb");
    fwrite(table.data(), 1, 100, f);
    fclose(f);
    // The table holds 0 at index 0, so the marker 99 survives only if the 100-byte file is not
    // loaded.
    display.LightTable[0] = 99;
    display.LoadGouraud();
    EXPECT_EQ(display.LightTable[0], 99);
}

} // namespace
