// The IFF picture reader over hand-made files, hostile ones included (every bad file runs
// under AddressSanitizer: a read outside the file would stop the test).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseFiles.h"
#include "base/LBM.h"
#include "common/TestTmp.h"

namespace {
typedef std::vector<u8> Data;

// Appends `v` with the most significant byte first, so 0x00000102 becomes 00 00 01 02. This is the
// order used for every chunk length here.
void BE32(Data &d, u32 v) {
    for (int s = 24; s >= 0; s -= 8)
        d.push_back((u8)(v >> s));
}

// Builds a chunk: a 4-byte tag, the body length (not counting any pad), the body, then a zero byte
// if the length is odd. A 3-byte body gives 12 bytes in total with a length field of 3.
Data Chunk(const char *tag, const Data &body) {
    Data d(tag, tag + 4);
    BE32(d, (u32)body.size());
    d.insert(d.end(), body.begin(), body.end());
    if (body.size() & 1)
        d.push_back(0);
    return d;
}

// Builds a 20-byte header: width at bytes 0–1 and height at bytes 2–3 (high byte first), the plane
// count at byte 8, and compression at byte 10 (0 raw, 1 packed). Every other byte is zero. Width
// 300 stores as 01 2C.
Data Header(u16 w, u16 h, u8 compression) {
    Data d(20, 0);
    d[0] = (u8)(w >> 8);
    d[1] = (u8)w;
    d[2] = (u8)(h >> 8);
    d[3] = (u8)h;
    d[8] = 8; // planes
    d[10] = compression;
    return d;
}

// Triple `i` is (i, 255−i, 3i mod 256), so entry 10 is (10, 245, 30). The default 256 triples make
// 768 bytes.
Data Colours(u32 triples = 256) {
    Data d;
    for (u32 i = 0; i < triples; i++) {
        d.push_back((u8)i);
        d.push_back((u8)(255 - i));
        d.push_back((u8)(i * 3));
    }
    return d;
}

// Picture pixel (x, y) of the test pictures.
u8 Pixel(u32 x, u32 y) { return (u8)(1 + (x * 7 + y * 13) % 250); }

// Rows of width + (width & 1) bytes; the pad byte is 0xEE so that it shows if it leaks.
Data RawRows(u16 w, u16 h) {
    Data d;
    for (u32 y = 0; y < h; y++) {
        for (u32 x = 0; x < w; x++)
            d.push_back(Pixel(x, y));
        // The pad makes each row an even length. Width 5 with 2 rows gives 6 + 6 = 12 bytes.
        if (w & 1)
            d.push_back(0xEE);
    }
    return d;
}

// ByteRun1 of each row separately: repeats of 3 or more as runs, the rest as literals.
Data PackRows(const Data &raw, u32 rowLength) {
    Data out;
    // Each row is packed on its own, so no run or literal crosses a row boundary. `raw.size()`
    // must be a multiple of `rowLength`.
    for (size_t r = 0; r < raw.size(); r += rowLength) {
        const u8 *row = raw.data() + r;
        u32 i = 0;
        while (i < rowLength) {
            u32 run = 1;
            while (i + run < rowLength && run < 128 && row[i + run] == row[i])
                run++;
            if (run >= 3) {
                // A run of n (3 to 128) is written as the byte 1−n, then the value. For n = 3 that
                // is 0xFE; for n = 128 it is 0x81.
                out.push_back((u8)(1 - (s32)run));
                out.push_back(row[i]);
                i += run;
                continue;
            }
            u32 lit = 0;
            // A literal grows until three equal bytes start, so those become a run, and stops at
            // 128 bytes. Row {5,5,5,1,2} packs to FE 05 01 01 02.
            while (i + lit < rowLength && lit < 128 &&
                   !(i + lit + 2 < rowLength && row[i + lit] == row[i + lit + 1] &&
                     row[i + lit] == row[i + lit + 2]))
                lit++;
            out.push_back((u8)(lit - 1));
            out.insert(out.end(), row + i, row + i + lit);
            i += lit;
        }
    }
    return out;
}

// The form type is "PBM ", and the length covers that type plus every chunk. No pad is added after
// the last chunk.
Data Form(const std::vector<Data> &chunks) {
    Data inner = {'P', 'B', 'M', ' '};
    for (const Data &c : chunks)
        inner.insert(inner.end(), c.begin(), c.end());
    Data d = {'F', 'O', 'R', 'M'};
    BE32(d, (u32)inner.size());
    d.insert(d.end(), inner.begin(), inner.end());
    return d;
}

// A packed body packs each row including its pad byte, so odd widths pack width+1 bytes a row.
Data Picture(u16 w, u16 h, bool packed) {
    const Data raw = RawRows(w, h);
    return Form({Chunk("BMHD", Header(w, h, packed ? 1 : 0)), Chunk("CMAP", Colours()),
                 Chunk("BODY", packed ? PackRows(raw, w + (w & 1u)) : raw)});
}

struct LbmFiles : testing::Test {
    std::string dir;
    void SetUp() override { dir = TestTmpDir(); }
    // Every call with the same name overwrites the previous file at that path.
    std::string Put(const char *name, const Data &bytes) {
        const std::string path = dir + "/" + name;
        WriteBytes(path, bytes);
        return path;
    }
};

// Sprite rows are compared at exactly `w` bytes a row with no pad. An ASSERT failure leaves only
// this helper, not the calling test.
void ExpectPicture(const GFX_BOB *s, u16 w, u16 h) {
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->width, w);
    ASSERT_EQ(s->height, h);
    for (u32 y = 0; y < h; y++)
        for (u32 x = 0; x < w; x++)
            ASSERT_EQ(s->pixels[y * w + x], Pixel(x, y)) << x << "," << y;
}
} // namespace

TEST_F(LbmFiles, RawAndByteRun1DecodeTheSameAtOddAndEvenWidths) {
    // Neighbouring pixels differ by 7 mod 250, so packed rows are all literals. Width 300 splits
    // each row into literals of 128, 128 and 44, so the decoder's chunking is exercised.
    for (u16 w : {1, 2, 5, 6, 33, 300}) {
        for (bool packed : {false, true}) {
            const std::string path = Put("p.bbm", Picture(w, 7, packed));
            GFX_BOB *s = LBM_CreateBobFromLBM(path.c_str(), 0);
            ExpectPicture(s, w, 7);
            delete s;
        }
    }
    // Width 5 stores 6 bytes a row; the sprite gets the first 5 (the pad byte never shows).
    const Data raw = RawRows(5, 2);
    EXPECT_EQ(raw.size(), 12u);
}

TEST_F(LbmFiles, PaletteChunkOrderAndFirstOccurrence) {
    // CMAP after BODY reads the same.
    const Data raw = RawRows(4, 3);
    // `BODY` comes before both `BMHD` and `CMAP`, so the reader cannot rely on the usual chunk
    // order.
    const std::string path = Put(
        "order.bbm", Form({Chunk("BODY", raw), Chunk("BMHD", Header(4, 3, 0)), Chunk("CMAP", Colours())}));
    GFX_PALETTE pal;
    GFX_BOB s;
    s.Construct(4, 3);
    ASSERT_EQ(LBM_LoadLBMToBobAndPalette(path.c_str(), &s, &pal), 1u);
    ExpectPicture(&s, 4, 3);
    EXPECT_EQ(pal.entries[10].red, 10);
    EXPECT_EQ(pal.entries[10].green, 245);
    EXPECT_EQ(pal.entries[10].blue, 30);

    // The tag bytes "BODY" inside the colour map come first and are taken as the body.
    Data colours = Colours();
    const Data fake = {'B', 'O', 'D', 'Y', 0, 0, 0, 2, 9, 8};
    // Writes a chunk-like "BODY" tag with length 2 and data 9, 8 at byte 30 of the colour map.
    std::copy(fake.begin(), fake.end(), colours.begin() + 30);
    const std::string trick = Put(
        "trick.bbm", Form({Chunk("BMHD", Header(2, 1, 0)), Chunk("CMAP", colours), Chunk("BODY", {1, 2})}));
    GFX_BOB *t = LBM_CreateBobFromLBM(trick.c_str(), 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixels[0], 9);
    EXPECT_EQ(t->pixels[1], 8);
    delete t;

    // A colour map of 16 triples: the rest of the palette turns black.
    GFX_PALETTE small;
    // Every entry starts at (1, 2, 3), so the zeros checked below show that entries past the 16
    // given were overwritten rather than left alone.
    for (u32 i = 0; i < 256; i++)
        small.SetRGB((u8)i, 1, 2, 3);
    const std::string few = Put(
        "few.bbm", Form({Chunk("BMHD", Header(2, 1, 0)), Chunk("CMAP", Colours(16)), Chunk("BODY", {1, 2})}));
    ASSERT_EQ(LBM_GetPaletteFromLBM(few.c_str(), &small), 1u);
    EXPECT_EQ(small.entries[15].red, 15);
    EXPECT_EQ(small.entries[16].red, 0);
    EXPECT_EQ(small.entries[255].blue, 0);
}

TEST_F(LbmFiles, ByteRun1ControlBytes) {
    // Row length 4: 0x80 is skipped without a data byte; a run of 6 over a row of 4 drops
    // the 2 bytes past the row; then a literal row.
    const Data body = {0x80, 0xFB, 7, 0x80, 3, 1, 2, 3, 4};
    const std::string path =
        Put("ctl.bbm", Form({Chunk("BMHD", Header(4, 2, 1)), Chunk("CMAP", Colours()), Chunk("BODY", body)}));
    GFX_BOB *s = LBM_CreateBobFromLBM(path.c_str(), 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Data(s->pixels, s->pixels + 8), (Data{7, 7, 7, 7, 1, 2, 3, 4}));
    delete s;
}

TEST_F(LbmFiles, IntoAGivenSpriteAndScrambled) {
    const std::string path = Put("p.bbm", Picture(9, 5, true));
    // A smaller sprite keeps what fits; a larger one keeps its zeros outside the picture.
    GFX_BOB small, large;
    small.Construct(4, 2);
    large.Construct(12, 8);
    GFX_PALETTE pal;
    ASSERT_EQ(LBM_LoadLBMToBobAndPalette(path.c_str(), &small, &pal), 1u);
    ASSERT_EQ(LBM_LoadLBMToBobAndPalette(path.c_str(), &large, &pal), 1u);
    for (u32 y = 0; y < 8; y++)
        for (u32 x = 0; x < 12; x++) {
            // Outside the 9×5 picture, the larger sprite must still hold the zeros it was
            // constructed with.
            const u8 want = x < 9 && y < 5 ? Pixel(x, y) : 0;
            ASSERT_EQ(large.pixels[y * 12 + x], want) << x << "," << y;
            if (x < 4 && y < 2) {
                ASSERT_EQ(small.pixels[y * 4 + x], want);
            }
        }
    LBM picture = {};
    LBM_CopyToBob(&picture, &large); // no data: nothing happens
    LBM_CopyToBob(&picture, nullptr);

    Data scrambled = Picture(9, 5, true);
    // Every byte is XORed with the key. The second argument of 1 makes the reader undo that before
    // parsing.
    for (u8 &b : scrambled)
        b ^= LBM_SCRAMBLE_KEY;
    const std::string spath = Put("text0.dat", scrambled);
    GFX_BOB *s = LBM_CreateBobFromLBM(spath.c_str(), 1);
    ExpectPicture(s, 9, 5);
    delete s;
    EXPECT_EQ(LBM_CreateBobFromLBM(spath.c_str(), 0), nullptr); // still scrambled: no chunks
}

TEST_F(LbmFiles, BrokenFilesAreRefusedWithoutReadingOutside) {
    GFX_PALETTE untouched;
    for (u32 i = 0; i < 256; i++)
        untouched.SetRGB((u8)i, 5, 6, 7);
    // Each broken file must fail through both entry points and leave no partial result: the
    // palette stays byte-identical to `untouched` and the 3×3 sprite stays zero.
    auto refused = [&](const std::string &path, const char *why) {
        EXPECT_EQ(LBM_CreateBobFromLBM(path.c_str(), 0), nullptr) << why;
        GFX_BOB s;
        s.Construct(3, 3);
        GFX_PALETTE pal(untouched);
        EXPECT_EQ(LBM_LoadLBMToBobAndPalette(path.c_str(), &s, &pal), 0u) << why;
        EXPECT_EQ(memcmp(&pal, &untouched, sizeof(pal)), 0) << why;
        for (u32 i = 0; i < 9; i++)
            EXPECT_EQ(s.pixels[i], 0) << why;
    };
    refused(dir + "/missing.bbm", "missing file");
    refused(Put("nocmap.bbm", Form({Chunk("BMHD", Header(2, 1, 0)), Chunk("BODY", {1, 2})})), "no CMAP");
    refused(Put("nobody.bbm", Form({Chunk("BMHD", Header(2, 1, 0)), Chunk("CMAP", Colours())})), "no BODY");
    refused(Put("nobmhd.bbm", Form({Chunk("CMAP", Colours()), Chunk("BODY", {1, 2})})), "no BMHD");
    refused(Put("shorthd.bbm",
                Form({Chunk("BMHD", Data(10, 0)), Chunk("CMAP", Colours()), Chunk("BODY", {1, 2})})),
            "header shorter than its fields");
    // The header asks for 4×3 = 12 bytes, but the body holds only 4×2 = 8.
    refused(Put("rawshort.bbm", Form({Chunk("BMHD", Header(4, 3, 0)), Chunk("CMAP", Colours()),
                                      Chunk("BODY", RawRows(4, 2))})),
            "raw body with fewer rows than the header");
    // The literal fills row 0. 0xFD then starts a run of 4 that has no value byte left.
    refused(Put("packshort.bbm", Form({Chunk("BMHD", Header(4, 3, 1)), Chunk("CMAP", Colours()),
                                       Chunk("BODY", {3, 1, 2, 3, 4, 0xFD})})),
            "packed body ending inside a run");
    refused(
        Put("zero.bbm", Form({Chunk("BMHD", Header(0, 3, 0)), Chunk("CMAP", Colours()), Chunk("BODY", {})})),
        "width 0");
    // The body 0x81 01 is a valid run of 128, so only the width itself can cause the refusal.
    refused(Put("huge.bbm", Form({Chunk("BMHD", Header(5000, 1, 1)), Chunk("CMAP", Colours()),
                                  Chunk("BODY", {0x81, 1})})),
            "wider than a sprite may be");
    Data longBody = Form({Chunk("BMHD", Header(2, 1, 0)), Chunk("CMAP", Colours()), Chunk("BODY", {1, 2})});
    // The file ends with the unpadded body chunk: tag, 4 length bytes, then 1, 2. That puts the
    // high length byte 6 bytes from the end.
    longBody[longBody.size() - 6] = 0x7F; // BODY length 0x7F000002
    refused(Put("longbody.bbm", longBody), "chunk length past the end of the file");
    Data wrap = longBody;
    wrap[wrap.size() - 6] = 0xFF;
    wrap[wrap.size() - 5] = 0xFF;
    wrap[wrap.size() - 4] = 0xFF;
    wrap[wrap.size() - 3] = 0xFF; // a length that wraps a 32-bit sum
    refused(Put("wrap.bbm", wrap), "chunk length that wraps");
    refused(Put("tagatend.bbm", Data{'F', 'O', 'R', 'M', 'B', 'M', 'H', 'D', 0, 0}),
            "tag without room for a length");

    // Every cut of a valid file is refused (the pad-free file ends with the body).
    const Data packed = PackRows(RawRows(6, 4), 6);
    ASSERT_EQ(packed.size() % 2, 0u);
    const Data whole =
        Form({Chunk("BMHD", Header(6, 4, 1)), Chunk("CMAP", Colours()), Chunk("BODY", packed)});
    // Cut 0 is an empty file. The palette read must fail too, even for cuts that leave the colour
    // map whole.
    for (size_t cut = 0; cut < whole.size(); cut++) {
        const std::string path = Put("cut.bbm", Data(whole.begin(), whole.begin() + cut));
        GFX_BOB *s = LBM_CreateBobFromLBM(path.c_str(), 0);
        EXPECT_EQ(s, nullptr) << "cut at " << cut;
        delete s;
        GFX_PALETTE pal;
        EXPECT_EQ(LBM_GetPaletteFromLBM(path.c_str(), &pal), 0u) << "cut at " << cut;
    }
    // The uncut file must still decode, so the failures above come from the cuts alone.
    const std::string path = Put("whole.bbm", whole);
    GFX_BOB *s = LBM_CreateBobFromLBM(path.c_str(), 0);
    ExpectPicture(s, 6, 4);
    delete s;
}
