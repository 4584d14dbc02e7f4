// Picture files: the splash picture's TGA form, write -> load round trips of TGA, BMP
// and QNP, a hand-built PCX, dithering, the loader choice by name, a table of malformed
// files that must be refused without touching the image or the palette, and the blend
// table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "GfxTestSupport.h"
#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "framework/QorvanCompress.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"

namespace {

typedef std::vector<u8> Bytes;

// Writes the n low bytes of v at offset at, least significant first. b must already reach at + n,
// because indexing does not grow it. For example, PutLE(b, 12, 800, 2) stores 0x20 and then 0x03.
void PutLE(Bytes &b, size_t at, u32 v, int n) {
    for (int i = 0; i < n; i++)
        b[at + i] = static_cast<u8>(v >> (8 * i));
}

// Works like PutLE but writes the most significant byte first, the order the QNP header uses for
// its sizes. PutBE(b, 6, 800, 2) stores 0x03 and then 0x20.
void PutBE(Bytes &b, size_t at, u32 v, int n) {
    for (int i = 0; i < n; i++)
        b[at + i] = static_cast<u8>(v >> (8 * (n - 1 - i)));
}

// Gives a fixed pixel byte that varies along both axes, so flipped or shifted rows show up. For
// example, Pattern(2, 3) is 14 + 39 + 6 / 5 = 54, and the cast wraps the result mod 256.
u8 Pattern(u32 x, u32 y) { return static_cast<u8>(x * 7 + y * 13 + (x * y) / 5); }

// An 8-bit TGA as the splash picture is stored: a 256-entry colour map of blue, green,
// red, then the rows from the bottom up.
Bytes MappedTga(u16 w, u16 h, u16 mapLength = 256) {
    // Builds the standard 18-byte TGA header, all zero except the fields set below: colour-map
    // type 1, image type 1 (uncompressed colour-mapped), map length at 5, map entries of 24 bits,
    // width at 12, height at 14 and 8 bits per pixel.
    Bytes b(18, 0);
    b[1] = 1;
    b[2] = 1;
    PutLE(b, 5, mapLength, 2);
    b[7] = 24;
    PutLE(b, 12, w, 2);
    PutLE(b, 14, h, 2);
    b[16] = 8;
    // Entry i is stored as blue i/2, green 255 - i, red i, so each channel of a loaded palette can
    // be checked. For example, entry 128 gives red 128, green 127 and blue 64.
    for (u32 i = 0; i < mapLength; i++)
        b.insert(b.end(), {static_cast<u8>(i / 2), static_cast<u8>(255 - i), static_cast<u8>(i)});
    // Byte 17 stays 0, which marks a bottom origin, so the last image row is written first. The
    // row counter counts down from h - 1 to 0.
    for (u32 row = h; row-- > 0;)
        for (u32 x = 0; x < w; x++)
            b.push_back(Pattern(x, row));
    return b;
}

// A 5 x 3 PCX: a run crossing into the next row, an escaped literal, an empty run.
Bytes HandPcx() {
    // Builds a 128-byte PCX header with manufacturer 10, version 5, encoding 1 (run-length) and 8
    // bits per pixel. Xmin and Ymin stay 0.
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    // Xmax 4 and Ymax 2 give a width of 4 - 0 + 1 = 5 and a height of 3.
    PutLE(b, 8, 4, 2);
    PutLE(b, 10, 2, 2);
    // 0xC7 repeats 9 seven times, filling row 0 and two pixels of row 1, and 5 is a literal. 0xC1
    // 0xC5 is a run of one 0xC5, the way to store a byte whose top two bits are set. 0xC0 0x33 is
    // a run of zero, and 1 to 6 finish the 15 pixels. 77 lies after the pixel data, and 12 marks
    // the 256-colour palette.
    b.insert(b.end(), {0xC7, 9, 5, 0xC1, 0xC5, 0xC0, 0x33, 1, 2, 3, 4, 5, 6, 77, 12});
    // Appends 768 palette bytes, with entry i as red i, green 10 and blue 255 - i, so entry 200
    // reads back as red 200 and blue 55.
    for (u32 i = 0; i < 256; i++)
        b.insert(b.end(), {static_cast<u8>(i), 10, static_cast<u8>(255 - i)});
    return b;
}

// Each test runs with the content path pointed at a fresh temporary folder, so names given to
// LoadChunky and SaveChunky find the files Write creates there.
class ImageFiles : public ImageTableFixture {
  protected:
    // dir is that folder. savedContent keeps the previous content path, or an empty string if none
    // was set, so TearDown can restore it.
    std::string dir, savedContent;

    void SetUp() override {
        ImageTableFixture::SetUp();
        dir = TestTmpDir();
        const char *content = QorvanFile::GetContentPath();
        savedContent = content ? content : "";
        QorvanFile::SetContentPath((dir + "/").c_str());
    }
    void TearDown() override {
        QorvanFile::SetContentPath(savedContent.c_str());
        // MaxDepthQNP is a global that one test lowers, so it is set back to 24 to keep later
        // tests unaffected.
        QorvanGFX::MaxDepthQNP = 24;
        ImageTableFixture::TearDown();
        // The folder is kept after a failed check so the files behind the failure can be looked
        // at.
        if (!HasFailure())
            system(("rm -rf '" + dir + "'").c_str());
    }
    // Replaces any earlier file of that name. A failed ASSERT here ends only this helper, not the
    // calling test.
    void Write(const std::string &name, const Bytes &bytes) {
        FILE *f = fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // Image id of the given depth with the test pattern in every byte.
    void PatternImage(u32 id, u16 w, u16 h, u8 depth) {
        ASSERT_TRUE(QorvanGFX::InitChunky(id, w, h, depth));
        const ChunkyObject &c = QorvanGFX::Chunky[id];
        // Fills all c.Size bytes, so every byte of every pixel is set at any depth. Passing i / 3
        // makes the bytes of a 24-bit pixel differ.
        for (u32 i = 0; i < static_cast<u32>(c.Size); i++)
            c.Data[i] = Pattern(i, i / 3);
    }
};

} // namespace

TEST_F(ImageFiles, SplashPictureLoadsWithItsPaletteTheRightWayUp) {
    Write("splash.tga", MappedTga(800, 600));
    GreyPalette();
    ASSERT_TRUE(QorvanGFX::LoadChunky(5, "SPLASH.TGA", 0)); // the lower-case file is opened
    EXPECT_EQ(QorvanGFX::PalTable[9].red, 9) << "flag 0 leaves the palette alone";
    ASSERT_TRUE(QorvanGFX::LoadChunky(5, "splash.tga", 0x01 | 0x04)); // 8-bit files stay 8-bit
    const ChunkyObject &c = QorvanGFX::Chunky[5];
    ASSERT_EQ(c.Width, 800);
    ASSERT_EQ(c.Height, 600);
    EXPECT_EQ(c.BitDepth(), 8);
    // Compares every pixel with Pattern at the same x and y, and stops at the first mismatch
    // instead of reporting up to 480000 failures.
    bool same = true;
    for (u32 y = 0; y < 600 && same; y++)
        for (u32 x = 0; x < 800 && same; x++)
            same = c.Data[y * 800 + x] == Pattern(x, y);
    EXPECT_TRUE(same) << "the first row of the image is the last row of the file";
    // Checks four entries spread over the map against the blue, green, red order MappedTga stored.
    for (u32 i : {0u, 1u, 128u, 255u}) {
        EXPECT_EQ(QorvanGFX::PalTable[i].red, i);
        EXPECT_EQ(QorvanGFX::PalTable[i].green, 255 - i);
        EXPECT_EQ(QorvanGFX::PalTable[i].blue, i / 2);
        EXPECT_EQ(QorvanGFX::PalTable[i].alpha, 0);
    }
}

TEST_F(ImageFiles, TgaBmpAndQnpRoundTrip) {
    GreyPalette();
    // Adds a non-grey entry that the 8-bit files carry, so a load with flag 0x01 can be seen to
    // restore it after it is cleared.
    QorvanGFX::PalTable[3] = PalEntry{1, 2, 3, 0};
    // Each case gives a file name, the format number for SaveChunky, a width, a depth, the
    // LoadChunky flags and the SaveChunky level. Odd widths such as 13, 3 and 33 exercise row
    // padding.
    const struct {
        const char *name;
        u8 format;
        u16 width;
        u8 depth, loadFlags;
        s32 level;
    } cases[] = {
        {"a.tga", 2, 13, 8, 0x01, 0},  {"b.tga", 2, 6, 24, 0x08, 0}, {"c.tga", 2, 6, 24, 0x20, 0},
        {"d.bmp", 0, 3, 8, 0x01, 0},   {"e.bmp", 0, 4, 8, 0x01, 0},  {"f.bmp", 0, 4, 24, 0x08, 0},
        {"g.qnp", 1, 40, 8, 0x01, 0},  {"h.qnp", 1, 40, 16, 0, 0},   {"i.qnp", 1, 40, 16, 0, 9},
        {"j.qnp", 1, 33, 24, 0x08, 0},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.name);
        PatternImage(10, t.width, 7, t.depth);
        ASSERT_TRUE(QorvanGFX::SaveChunky(10, t.name, t.format, t.level));
        // Clears the entry before loading and restores it afterwards, so every case starts from
        // the same palette.
        const PalEntry saved = QorvanGFX::PalTable[3];
        QorvanGFX::PalTable[3] = PalEntry{};
        ASSERT_TRUE(QorvanGFX::LoadChunky(11, t.name, t.loadFlags));
        EXPECT_EQ(QorvanGFX::ChunkyWidth(11), t.width);
        EXPECT_EQ(QorvanGFX::ChunkyHeight(11), 7);
        EXPECT_EQ(QorvanGFX::ChunkyBitDepth(11), t.depth);
        EXPECT_EQ(Pixels(11), Pixels(10));
        if (t.loadFlags & 0x01) {
            EXPECT_EQ(QorvanGFX::PalTable[3].blue, 3) << "palette taken from the file";
        }
        QorvanGFX::PalTable[3] = saved;
    }

    // 8-bit QNP: run-tag code when it gains, the pixels themselves when not.
    PatternImage(10, 64, 64, 8);
    // Sets the first 2000 of the 4096 bytes to one value, a long run that the packer can shorten.
    memset(QorvanGFX::Chunky[10].Data, 4, 2000);
    ASSERT_TRUE(QorvanGFX::SaveChunky(10, "runs.qnp", 1, 0));
    Bytes file = TestReadBytes(dir + "/runs.qnp");
    // Bytes 0-3 hold the tag, byte 11 the packed flag and bytes 12-15 the stored length, most
    // significant byte first, as the qnp builder below lays them out.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 6), (Bytes{'Q', 'N', 'P', '1', 1, 1}));
    EXPECT_EQ(file[11], 1);
    // A stored length below the 64 x 64 = 4096 raw bytes shows the data was packed.
    EXPECT_LT(QorvanEndian::GetLongMSB(&file[12]), 4096u);
    ASSERT_TRUE(QorvanGFX::LoadChunky(11, "runs.qnp", 0));
    EXPECT_EQ(Pixels(11), Pixels(10));

    // A 24-bit QNP packed with 16 bits kept loses the low 3, 2 and 3 bits.
    QorvanGFX::SetMaxDepthQNP(2);
    // A request of 2 is raised to 9.
    EXPECT_EQ(QorvanGFX::MaxDepthQNP, 9);
    QorvanGFX::SetMaxDepthQNP(16);
    PatternImage(10, 50, 9, 24);
    // Each row is 50 x 3 = 150 bytes and the values repeat every 150 bytes, so all nine rows are
    // identical.
    for (u32 i = 0; i < 50 * 9 * 3; i++)
        QorvanGFX::Chunky[10].Data[i] = static_cast<u8>(i % 150 + 7); // every row alike: zlib gains
    ASSERT_TRUE(QorvanGFX::SaveChunky(10, "lossy.qnp", 1, 9));
    EXPECT_EQ(TestReadBytes(dir + "/lossy.qnp")[11], 1);
    ASSERT_TRUE(QorvanGFX::LoadChunky(11, "lossy.qnp", 0x08));
    Bytes want = Pixels(10);
    // Keeping 16 bits leaves 5 bits of red, 6 of green and 5 of blue. Each loaded byte is
    // therefore the saved one masked in turn by 0xF8, 0xFC and 0xF8, so a red of 155 comes back as
    // 152.
    const u8 mask[3] = {0xF8, 0xFC, 0xF8};
    for (size_t i = 0; i < want.size(); i++)
        want[i] &= mask[i % 3];
    EXPECT_EQ(Pixels(11), want);

    // BMP files: 8-bit rows are padded to four bytes; packed 8-bit rows are read as
    // well; a 24-bit file with padded rows is refused.
    PatternImage(10, 3, 2, 8);
    ASSERT_TRUE(QorvanGFX::SaveChunky(10, "pad.bmp", 0, 0));
    file = TestReadBytes(dir + "/pad.bmp");
    // 1078 bytes is the 14-byte file header, the 40-byte info header and the 1024-byte palette.
    // Each 3-pixel row takes 4 bytes, so two rows add 8.
    ASSERT_EQ(file.size(), 1078u + 8u);
    EXPECT_EQ(QorvanEndian::GetLongLSB(&file[34]), 8u);
    Bytes packed(file.begin(), file.begin() + 1078);
    // The copy declares an image size of 6 and gets the two 3-byte rows unpadded, bottom row
    // first.
    PutLE(packed, 34, 6, 4);
    for (u32 row = 2; row-- > 0;)
        packed.insert(packed.end(), QorvanGFX::Chunky[10].Data + row * 3,
                      QorvanGFX::Chunky[10].Data + row * 3 + 3);
    Write("packed.bmp", packed);
    ASSERT_TRUE(QorvanGFX::LoadChunky(11, "packed.bmp", 0));
    EXPECT_EQ(Pixels(11), Pixels(10));
    PatternImage(10, 3, 2, 24);
    ASSERT_TRUE(QorvanGFX::SaveChunky(10, "wide.bmp", 0, 0));
    // Rows of 9 bytes are padded to 12 in this file, and the load must fail even though SaveChunky
    // wrote it.
    EXPECT_FALSE(QorvanGFX::LoadChunky(11, "wide.bmp", 0x08));

    // Saving: no file for an unknown format or a missing image; PCX is not written.
    EXPECT_FALSE(QorvanGFX::SaveChunky(10, "x.pcx", 3, 0));
    // No image 99 is made in this test, so nothing can be saved from it.
    EXPECT_FALSE(QorvanGFX::SaveChunky(99, "y.tga", 2, 0));
    EXPECT_TRUE(TestReadBytes(dir + "/x.pcx").empty());
    EXPECT_TRUE(TestReadBytes(dir + "/y.tga").empty());
    EXPECT_FALSE(QorvanGFX::SaveChunkyPCX(10, nullptr));
}

TEST_F(ImageFiles, TopDownTgaFilesOfOtherProgramsLoadTheRightWayUp) {
    // A 5 x 3 picture whose rows differ, made into TGA files by ffmpeg (which sets the
    // descriptor's top-origin bit); each must load as the same rows stored bottom-up do.
    Bytes rgb;
    // Row y has red 40 + 90y (40, 130, 220), green 50x and blue 200, so the rows differ only in
    // red.
    for (u32 y = 0; y < 3; y++)
        for (u32 x = 0; x < 5; x++)
            rgb.insert(rgb.end(), {static_cast<u8>(40 + 90 * y), static_cast<u8>(50 * x), 200});
    Write("picture.rgb", rgb);
    const struct {
        const char *format;
        u8 bits, loadFlags;
    } cases[] = {{"pal8", 8, 0x01}, {"rgb555le", 16, 0x20}, {"bgr24", 24, 0x20}, {"bgra", 32, 0x20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        const std::string name = std::string(c.format) + ".tga";
        // Needs ffmpeg on the path. The timeout keeps a hung run from stalling the suite, and a
        // non-zero exit fails the case.
        ASSERT_EQ(
            system(("timeout 30 ffmpeg -nostdin -hide_banner -loglevel error -y -f rawvideo -pix_fmt rgb24 "
                    "-s 5x3 -i '" +
                    dir + "/picture.rgb' -pix_fmt " + c.format + " -rle 0 '" + dir + "/" + name + "'")
                       .c_str()),
            0);
        const Bytes file = TestReadBytes(dir + "/" + name);
        ASSERT_GE(file.size(), 18u);
        ASSERT_EQ(file[16], c.bits);
        ASSERT_TRUE(file[17] & 0x20) << "ffmpeg writes its rows from the top";

        // The same file with its rows stored bottom-up and bit 5 clear.
        const size_t map = file[1] ? QorvanEndian::GetWordLSB(&file[5]) * ((file[7] + 7) / 8) : 0;
        // Pixels start after the header, the image id (whose length is in byte 0) and the map. A
        // row is 5 pixels of bits/8 bytes, which is 15 for bgr24 and 10 for rgb555le.
        const size_t start = 18 + file[0] + map, row = 5 * (c.bits / 8);
        ASSERT_GE(file.size(), start + 3 * row);
        Bytes flipped(file.begin(), file.begin() + start);
        flipped[17] &= ~0x20;
        // Copies the rows in reverse order, r = 2, 1, 0, giving the same picture stored bottom-up.
        for (u32 r = 3; r-- > 0;)
            flipped.insert(flipped.end(), file.begin() + start + r * row,
                           file.begin() + start + (r + 1) * row);
        Write("flipped.tga", flipped);

        ASSERT_TRUE(QorvanGFX::LoadChunky(11, name.c_str(), c.loadFlags));
        ASSERT_TRUE(QorvanGFX::LoadChunky(12, "flipped.tga", c.loadFlags));
        EXPECT_EQ(QorvanGFX::ChunkyBitDepth(11), c.bits);
        EXPECT_EQ(Pixels(11), Pixels(12));
        // Uses the loaded image's bytes per pixel, so pitch is the row length in memory rather
        // than in the file.
        const u32 pitch = 5 * QorvanGFX::Chunky[11].BytesPerPixel;
        const u8 *top = QorvanGFX::Chunky[11].Data, *bottom = top + 2 * pitch;
        // Confirms the rows differ, so the equality above cannot pass on identical rows.
        EXPECT_NE(memcmp(top, bottom, pitch), 0);
        if (c.bits == 24) {
            // Red 40 above, 220 below, as drawn.
            EXPECT_EQ(top[0], 40);
            EXPECT_EQ(bottom[0], 220);
        }
    }

    // The game's own 16-bit files (bottom-up, 5 bits a colour) load back.
    PatternImage(10, 6, 4, 16);
    ASSERT_TRUE(QorvanGFX::SaveChunky(10, "own16.tga", 2, 0));
    ASSERT_TRUE(QorvanGFX::LoadChunky(11, "own16.tga", 0x20));
    ASSERT_EQ(QorvanGFX::ChunkyBitDepth(11), 16);
    for (u32 i = 0; i < 6 * 4; i++) {
        u8 r0, g0, b0, r1, g1, b1;
        QorvanGFX::Get16BitRGB(reinterpret_cast<const u16 *>(QorvanGFX::Chunky[10].Data)[i], &r0, &g0, &b0);
        QorvanGFX::Get16BitRGB(reinterpret_cast<const u16 *>(QorvanGFX::Chunky[11].Data)[i], &r1, &g1, &b1);
        // The file keeps 5 bits per colour, so each 8-bit component from Get16BitRGB comes back
        // with its low 3 bits cleared.
        EXPECT_EQ(r1, r0 & 0xF8) << i;
        EXPECT_EQ(g1, g0 & 0xF8) << i;
        EXPECT_EQ(b1, b0 & 0xF8) << i;
    }
}

TEST_F(ImageFiles, PcxAndTheLoaderChoice) {
    Write("hand.pcx", HandPcx());
    ASSERT_TRUE(QorvanGFX::LoadChunky(3, "hand.pcx", 0x01));
    // The 15 bytes decoded from HandPcx's run-length data, row by row.
    EXPECT_EQ(Pixels(3), (Bytes{9, 9, 9, 9, 9, 9, 9, 5, 0xC5, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(QorvanGFX::ChunkyWidth(3), 5);
    EXPECT_EQ(QorvanGFX::PalTable[200].red, 200);
    EXPECT_EQ(QorvanGFX::PalTable[200].blue, 55);

    // The loader goes by what the name contains, folders included.
    PatternImage(10, 8, 2, 8);
    // Creates a folder whose name contains .bmp, so the file inside it has no extension of its
    // own.
    mkdir((dir + "/old.bmp").c_str(), 0755);
    ASSERT_TRUE(QorvanGFX::SaveChunky(10, "old.bmp/picture", 0, 0));
    // The name contains ".bmp" only in its folder part, yet the file loads as BMP.
    ASSERT_TRUE(QorvanGFX::LoadChunky(4, "old.bmp/picture", 0));
    EXPECT_EQ(Pixels(4), Pixels(10));
    ASSERT_TRUE(QorvanGFX::SaveChunky(10, "pic.png", 0, 0));
    // A BMP saved under a .png name is refused.
    EXPECT_FALSE(QorvanGFX::LoadChunky(4, "pic.png", 0));
    ASSERT_TRUE(QorvanGFX::SaveChunky(10, "pic.jpeg", 0, 0));
    EXPECT_FALSE(QorvanGFX::LoadChunky(4, "pic.jpeg", 0));
    EXPECT_FALSE(QorvanGFX::LoadChunky(4, "missing.tga", 0));
    EXPECT_FALSE(QorvanGFX::LoadChunky(500, "hand.pcx", 0));
    EXPECT_FALSE(QorvanGFX::LoadChunky(4, "", 0));
}

TEST_F(ImageFiles, TrueColourIsDitheredToTheImageDepth) {
    // Between entries 1 and 2, which are equally near: a mix of both, never another.
    for (u32 i = 0; i < 256; i++)
        QorvanGFX::PalTable[i] = PalEntry{255, 0, 255, 0};
    // Only entries 0, 1 and 2 are not magenta, so any other index would be a far worse match for
    // grey.
    QorvanGFX::PalTable[0] = PalEntry{0, 0, 0, 0};
    QorvanGFX::PalTable[1] = PalEntry{100, 100, 100, 0};
    QorvanGFX::PalTable[2] = PalEntry{140, 140, 140, 0};
    // Builds a 16 x 2 uncompressed 24-bit TGA with every byte 120: grey 120, 20 away from each of
    // entries 1 and 2.
    Bytes tga(18, 0);
    tga[2] = 2;
    PutLE(tga, 12, 16, 2);
    PutLE(tga, 14, 2, 2);
    tga[16] = 24;
    tga.insert(tga.end(), 16 * 2 * 3, 120);
    Write("flat.tga", tga);
    ASSERT_TRUE(QorvanGFX::LoadChunky(6, "flat.tga", 0x02));
    const Bytes got = Pixels(6);
    u32 ones = 0, twos = 0;
    for (u8 p : got) {
        ones += p == 1;
        twos += p == 2;
    }
    // All 32 pixels must be 1 or 2, with at least 12 of each, so the dither really mixes the two.
    EXPECT_EQ(ones + twos, got.size());
    EXPECT_GE(ones, 12u);
    EXPECT_GE(twos, 12u);

    // 16 bits: a red between two 565 levels alternates between them; the colour key
    // is written as it is and clears the carried error.
    ChunkyObject::ColourKey.value = 0xFFFF;
    u8 row[5 * 3] = {4, 0, 0, 4, 0, 0, 4, 0, 0, 4, 0, 0, 4, 0, 0};
    u16 out[5];
    QorvanGFX::ScanLineToBuffer(reinterpret_cast<u8 *>(out), row, 5, 16, 0);
    // 0x0800 is the lowest red level, with red in bits 11-15. A red of 4 lies halfway between
    // levels 0 and 8.
    EXPECT_EQ(std::vector<u16>(out, out + 5), (std::vector<u16>{0, 0, 0x0800, 0, 0x0800}));
    // The key is blue level 1, the value 1. The third pixel of keyed is blue 8, which encodes to
    // it.
    ChunkyObject::ColourKey.value = QorvanGFX::MakePixel565(0, 0, 8);
    u8 keyed[4 * 3] = {4, 0, 0, 4, 0, 0, 0, 0, 8, 4, 0, 0};
    QorvanGFX::ScanLineToBuffer(reinterpret_cast<u8 *>(out), keyed, 4, 16, 0);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[3], 0) << "the key pixel drops the carried error";
    // Order 10 reads blue first; 24 bits keep the colour.
    u8 bgr[3] = {1, 2, 3}, rgb[3];
    QorvanGFX::ScanLineToBuffer(rgb, bgr, 1, 24, 10);
    EXPECT_EQ(Bytes(rgb, rgb + 3), (Bytes{3, 2, 1}));
}

TEST_F(ImageFiles, MalformedFilesLeaveImageAndPaletteAlone) {
    // Builds an uncompressed true-colour TGA header (type 2) followed by pixels bytes of value 1,
    // whatever the size would need.
    auto tga = [](u16 w, u16 h, u8 depth, u32 pixels) {
        Bytes b(18, 0);
        b[2] = 2;
        PutLE(b, 12, w, 2);
        PutLE(b, 14, h, 2);
        b[16] = depth;
        b.resize(18 + pixels, 1);
        return b;
    };
    // 2 x 2 x 3 = 12 bytes fits exactly, so only the type byte is wrong.
    Bytes badType = tga(2, 2, 24, 12);
    badType[2] = 10; // compressed
    Bytes shortMap = MappedTga(4, 4, 255);
    shortMap.insert(shortMap.end(), 3, 0); // room for a 256th entry: only the count refuses it
    Bytes cutMap = MappedTga(4, 4);
    // Cuts the 768-byte map after 500 bytes, before any pixels.
    cutMap.resize(18 + 500);

    // Builds an 8-bit 4 x 4 BMP with the width at 18, height at 22, bits at 28 and image size 16
    // at 34, followed by 16 pixel bytes of 3. It loads below, so each variant differs from a good
    // file in the field it changes.
    Bytes bmp(54 + 1024, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    PutLE(bmp, 18, 4, 4);
    PutLE(bmp, 22, 4, 4);
    PutLE(bmp, 28, 8, 2);
    PutLE(bmp, 34, 16, 4);
    bmp.resize(54 + 1024 + 16, 3);
    auto bmpWith = [&](size_t at, u32 v, int n) {
        Bytes b = bmp;
        PutLE(b, at, v, n);
        return b;
    };
    // Width and height of 40000 with a matching size of 1.6 billion, while only 16 pixel bytes
    // follow.
    Bytes pastBmp = bmpWith(18, 40000, 4);
    PutLE(pastBmp, 22, 40000, 4);
    PutLE(pastBmp, 34, 1600000000, 4);
    Bytes shortBmp = bmp;
    shortBmp.resize(54 + 1024 + 15);

    Bytes pcx = HandPcx();
    // 895 bytes keep the header and pixels but cut the 911-byte file 16 bytes short, inside the
    // palette.
    Bytes pcxShort(pcx.begin(), pcx.begin() + 895);
    Bytes pcxBig = pcx;
    // Xmax and Ymax of 3999 ask for 4000 x 4000 pixels from 15 bytes of data.
    PutLE(pcxBig, 8, 3999, 2);
    PutLE(pcxBig, 10, 3999, 2);
    Bytes pcxWide = pcx;
    // Xmax 0xFFFF gives a width of 65536, one more than a 16-bit field can hold.
    PutLE(pcxWide, 8, 0xFFFF, 2);
    Bytes pcxDepth = pcx;
    pcxDepth[3] = 4;

    // Builds a QNP header: the tag, byte 4 set to 1, big-endian width and height at 6 and 8, the
    // depth, the packed flag and the stored length at 12. bytes filler bytes of 0x5A follow.
    auto qnp = [](u16 w, u16 h, u8 depth, u8 compressed, u32 stored, u32 bytes) {
        Bytes b(16, 0);
        memcpy(b.data(), "QNP1", 4);
        b[4] = 1;
        PutBE(b, 6, w, 2);
        PutBE(b, 8, h, 2);
        b[10] = depth;
        b[11] = compressed;
        PutBE(b, 12, stored, 4);
        b.resize(16 + bytes, 0x5A);
        return b;
    };
    // Run-tag code that unpacks to 10 bytes where the picture has 16.
    Bytes shortCode = qnp(4, 4, 8, 1, 36, 0);
    Bytes code(33, 0);
    code[0] = 32;
    for (u32 k = 0; k < 32; k++)
        code[1 + k] = static_cast<u8>(k);
    code.insert(code.end(), {0, 10, 7});
    shortCode.insert(shortCode.end(), code.begin(), code.end());

    // Each file breaks one rule. For example, cut.tga needs 10 x 10 x 3 = 300 bytes and has 299,
    // and long.qnp claims 17 bytes for a 16-byte picture. past.qnp claims 32 bytes and holds 31,
    // and topdown.bmp's height 0xFFFFFFFC reads as -4 when signed.
    const struct {
        const char *name;
        Bytes bytes;
    } files[] = {
        {"type.tga", badType},
        {"depth.tga", tga(2, 2, 15, 8)},
        {"cut16.tga", tga(10, 10, 16, 199)},
        {"empty.tga", tga(0, 5, 24, 0)},
        {"huge.tga", tga(0xFFFF, 0xFFFF, 32, 64)},
        {"big.tga", tga(40000, 40000, 8, 64)},
        {"cut.tga", tga(10, 10, 24, 299)},
        {"map255.tga", shortMap},
        {"mapcut.tga", cutMap},
        {"magic.bmp", bmpWith(0, 'X', 1)},
        {"bits.bmp", bmpWith(28, 16, 2)},
        {"rle.bmp", bmpWith(30, 1, 4)},
        {"size.bmp", bmpWith(34, 15, 4)},
        {"wide.bmp", bmpWith(18, 0x7FFFFFFF, 4)},
        {"topdown.bmp", bmpWith(22, 0xFFFFFFFC, 4)},
        {"past.bmp", pastBmp},
        {"short.bmp", shortBmp},
        {"short.pcx", pcxShort},
        {"big.pcx", pcxBig},
        {"wide.pcx", pcxWide},
        {"depth.pcx", pcxDepth},
        {"depth.qnp", qnp(4, 4, 12, 0, 16, 16)},
        {"long.qnp", qnp(4, 4, 8, 0, 17, 17)},
        {"longpacked.qnp", qnp(4, 4, 8, 1, 17, 17)},
        {"flag.qnp", qnp(4, 4, 8, 2, 10, 10)},
        {"past.qnp", qnp(4, 4, 16, 0, 32, 31)},
        {"ratio.qnp", qnp(0xFFFF, 0x7FFF, 8, 1, 64, 64)},
        {"garbage.qnp", qnp(8, 8, 16, 1, 40, 40)},
        {"garbage24.qnp", qnp(8, 8, 24, 1, 40, 40)},
        {"shortcode.qnp", shortCode},
    };
    Write("good.bmp", bmp);
    // Shows that the unchanged base loads, so each refusal below comes from its own change.
    ASSERT_TRUE(QorvanGFX::LoadChunky(7, "good.bmp", 0)) << "the fixture the bad files are made from";
    GreyPalette();
    PalEntry palette[256];
    memcpy(palette, QorvanGFX::PalTable, sizeof(palette));
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        Write(f.name, f.bytes);
        // Makes a fresh 2 x 2 image with offsets 1, 1 for each file, giving known data, a known
        // buffer and a known hot spot to compare against.
        PatternImage(7, 2, 2, 8);
        QorvanGFX::Chunky[7].SetOffsets(1, 1);
        const u8 *pixels = QorvanGFX::Chunky[7].Data;
        const Bytes before = Pixels(7);
        for (u8 flags : {0x01, 0x01 | 0x08, 0x01 | 0x20}) {
            EXPECT_FALSE(QorvanGFX::LoadChunky(7, f.name, flags));
            // The buffer address must stay the same, so a refused load has not replaced the
            // image's storage.
            EXPECT_EQ(QorvanGFX::Chunky[7].Data, pixels);
            EXPECT_EQ(Pixels(7), before);
            EXPECT_EQ(QorvanGFX::Chunky[7].HotX, 1);
            EXPECT_EQ(memcmp(palette, QorvanGFX::PalTable, sizeof(palette)), 0);
        }
    }
}

TEST_F(ImageFiles, BlendTableIsComputedReadAndSaved) {
    GreyPalette();
    QorvanGFX::PalTable[200] = PalEntry{250, 0, 0, 0};
    // Without a file, entry a*256+b is computed as the palette index nearest the mean of colours a
    // and b. In a grey palette, 10 and 20 give 15.
    ASSERT_TRUE(QorvanGFX::LoadTransTable(nullptr, 2));
    const u8 *t = QorvanGFX::TransTable;
    EXPECT_EQ(t[10 * 256 + 20], 15);
    EXPECT_EQ(t[20 * 256 + 10], 15);
    EXPECT_EQ(t[255 * 256 + 255], 255);
    EXPECT_EQ(t[200 * 256 + 0], 42) << "(125, 0, 0) is nearest to grey 42 of this palette";
    ASSERT_TRUE(QorvanGFX::SaveTransTable("blend.dat"));
    Bytes file = TestReadBytes(dir + "/blend.dat");
    // 65025 = 255 x 255 bytes, fewer than the 65536 entries in the table.
    ASSERT_EQ(file.size(), 65025u);
    EXPECT_EQ(file[10 * 256 + 20], 15);

    // A file gives the first 65025 entries; the rest is computed. A short one is not used.
    file[10 * 256 + 20] = 99;
    Write("changed.dat", file);
    file.resize(1000);
    Write("short.dat", file);
    // Clears the table so that entries past the file's end must be recomputed for the checks to
    // pass.
    memset(QorvanGFX::TransTable, 0, 65536);
    ASSERT_TRUE(QorvanGFX::LoadTransTable("changed.dat", 2));
    EXPECT_EQ(t[10 * 256 + 20], 99);
    // Index 255*256+100 = 65380 lies past 65025, so it is computed as (255 + 100) / 2 = 177.
    EXPECT_EQ(t[255 * 256 + 100], 177);
    ASSERT_TRUE(QorvanGFX::LoadTransTable("short.dat", 2));
    // The whole 1000-byte file is ignored, so this entry is computed again as 15 instead of the 99
    // stored in it.
    EXPECT_EQ(t[10 * 256 + 20], 15);

    QorvanGFX::RenderBitDepth = 16;
    // With a 16-bit render depth the save is refused and no file is created. The depth is then set
    // back to 8.
    EXPECT_FALSE(QorvanGFX::SaveTransTable("never.dat"));
    QorvanGFX::RenderBitDepth = 8;
    EXPECT_TRUE(TestReadBytes(dir + "/never.dat").empty());
}
