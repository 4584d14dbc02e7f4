/*
 * Checks GFX_PALETTE construction and copying, nearest-colour search, colour-cycle timing and
 * rotation, the limits on creating cycles, morphing, contrast and brightness, sprite remapping and
 * the saved palette record. Each test builds its own palettes. Distinct gives every entry a
 * different colour, so a nearest-colour search has one exact answer, and GameCycles fills cycle
 * slots 0 to 3. The file test writes a record to a temporary directory and then reads it back,
 * both as raw bytes and through Load and ReadfromFile.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BaseFiles.h"
#include "base/GFX_PALETTE.h"
#include "common/TestTmp.h"

namespace {
// Every entry a different colour: entry i = (i, 255 - i, (i * 7) & 255).
void Distinct(GFX_PALETTE &p) {
    // The red channel alone equals i, so no two of the 256 entries match, even where green or blue
    // repeat.
    for (u32 i = 0; i < 256; i++)
        p.SetRGB((u8)i, (u8)i, (u8)(255 - i), (u8)((i * 7) & 255));
}

bool Same(const GFX_RGB &a, const GFX_RGB &b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The game palette's four cycles.
void GameCycles(GFX_PALETTE &p) {
    // Slots are handed out in creation order. The four ranges are 240..247, 248..250, 224..228 and
    // 237..239, which together are the entries that the nearest-colour test expects FindBestColor
    // never to return.
    EXPECT_EQ(p.CreateColorCycling(240, 8, 0), 0);
    EXPECT_EQ(p.CreateColorCycling(248, 3, 2), 1);
    EXPECT_EQ(p.CreateColorCycling(224, 5, 0), 2);
    EXPECT_EQ(p.CreateColorCycling(237, 3, 2), 3);
}
} // namespace

TEST(GfxPalette, ConstructClearsEntriesAndCyclesButKeepsSlotBytes) {
    GFX_PALETTE p;
    Distinct(p);
    GameCycles(p);
    // Construct resets the count and the colours but leaves the slot array alone. The next lines
    // show that only cycleCount decides which slots are live.
    p.Construct();
    EXPECT_EQ(p.cycleCount, 0);
    for (u32 i = 0; i < 256; i++)
        EXPECT_TRUE(Same(p.entries[i], GFX_RGB{0, 0, 0}));
    EXPECT_EQ(p.cycles[0].first, 240); // a slot's bytes survive; the count says it is unused
    EXPECT_EQ(p.CheckColorForCycling(240), 0u);

    GFX_PALETTE q;
    Distinct(q);
    GameCycles(q);
    // Lowering the count leaves slots 2 and 3 filled, which lets the copy test see that the copy
    // constructor takes every slot, not just the live ones.
    q.cycleCount = 2;
    GFX_PALETTE copy(q);
    EXPECT_EQ(copy.cycleCount, 2);
    EXPECT_EQ(copy.cycles[3].first, 237); // all eight slots are copied
    EXPECT_TRUE(Same(copy.entries[77], q.entries[77]));
    // The pointer goes into the copy's own entries array, not into q's.
    EXPECT_EQ(copy.GetPtrToRGB(1), copy.entries + 1);
}

TEST(GfxPalette, NearestColourSkipsCyclesAndTheEnds) {
    GFX_PALETTE p;
    Distinct(p);
    // Entries 3 and 9 get the same colour to test the tie rule. The loop below leaves 9 out for
    // the same reason.
    p.SetRGB(3, 10, 20, 30);
    p.SetRGB(9, 10, 20, 30);
    EXPECT_EQ(p.FindBestColor(10, 20, 30), 3); // a tie goes to the lower index

    GameCycles(p);
    // Each entry's own colour: itself, unless it lies in a cycle or is 0 or 255.
    for (u32 i = 0; i < 256; i++) {
        const u8 best = p.FindBestColor(p.entries[i]);
        EXPECT_NE(best, 0);
        EXPECT_NE(best, 255);
        EXPECT_FALSE(best >= 224 && best <= 228) << i;
        EXPECT_FALSE(best >= 237 && best <= 250) << i;
        // Entry 0 and entry 255 are never returned, and neither is an entry inside a live cycle.
        // Entry 9 is also left out, because its colour ties with entry 3 and the lower index wins.
        const bool candidate = i >= 1 && i <= 254 && !p.CheckColorForCycling((u16)i) && i != 9;
        if (candidate) {
            EXPECT_EQ(best, i);
        }
    }
    // 224 plus a count of 5 ends before 229, so the end of a cycle range is exclusive.
    EXPECT_EQ(p.FindBestColor(p.entries[229]), 229); // right after a cycle

    // Every candidate inside a cycle: 0 is all that is left.
    GFX_PALETTE all;
    // The starts are 1, 33, ..., 225, which makes eight cycles. The last one is shortened to 30
    // entries (225..254), so entries 1 to 254 are all cycled and every slot is used.
    for (u16 first = 1; first < 255; first += 32)
        ASSERT_NE(all.CreateColorCycling(first, (u16)(first + 32 > 255 ? 255 - first : 32), 0),
                  GFX_PALETTE::NoCycle);
    EXPECT_EQ(all.FindBestColor(1, 2, 3), 0);
}

TEST(GfxPalette, CycleTimingAndRotation) {
    struct Case {
        u16 delay;
        std::vector<u32> rotatesAt; // steps (from 1) that rotate, within the first nine
    } cases[] = {{0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {2, {3, 6, 9}}, {4, {5}}};
    for (const Case &c : cases) {
        GFX_PALETTE p;
        Distinct(p);
        ASSERT_EQ(p.CreateColorCycling(240, 8, c.delay), 0);
        std::vector<u32> seen;
        for (u32 step = 1; step <= 9; step++) {
            const GFX_RGB before = p.entries[240];
            // The return value is compared with whether entry 240 actually moved, so a nonzero
            // result must mean that a rotation happened.
            const u32 changed = p.UpdateAllColorCycles();
            EXPECT_EQ(changed != 0, !Same(before, p.entries[240])) << "delay " << c.delay << " step " << step;
            if (changed)
                seen.push_back(step);
        }
        EXPECT_EQ(seen, c.rotatesAt) << "delay " << c.delay;
    }

    GFX_PALETTE p;
    Distinct(p);
    const GFX_PALETTE before(p);
    GameCycles(p);
    // One turn moves each colour up by one place and wraps the last one to the front. Entry 240
    // receives the old 247, and 241 receives the old 240.
    p.UpdateColorCycling(0);
    EXPECT_TRUE(Same(p.entries[240], before.entries[247]));
    EXPECT_TRUE(Same(p.entries[241], before.entries[240]));
    EXPECT_TRUE(Same(p.entries[247], before.entries[246]));
    EXPECT_TRUE(Same(p.entries[239], before.entries[239])); // neighbours untouched
    EXPECT_TRUE(Same(p.entries[248], before.entries[248]));
    // Slot 4 lies beyond cycleCount 4 and 0xFFFF is out of range. Both calls must change nothing,
    // which the full comparison after the eight turns confirms.
    p.UpdateColorCycling(4); // not in use
    p.UpdateColorCycling(0xFFFF);
    for (u32 k = 1; k < 8; k++)
        p.UpdateColorCycling(0);
    for (u32 i = 0; i < 256; i++)
        EXPECT_TRUE(Same(p.entries[i], before.entries[i])) << i; // eight turns come back

    GFX_PALETTE small;
    Distinct(small);
    // A one-entry cycle rotates onto itself and stays unchanged. A cycle with a count of zero is
    // still given a slot, but it covers no entries.
    ASSERT_EQ(small.CreateColorCycling(10, 1, 0), 0);
    ASSERT_EQ(small.CreateColorCycling(20, 0, 0), 1);
    small.UpdateAllColorCycles();
    EXPECT_TRUE(Same(small.entries[10], before.entries[10]));
    EXPECT_EQ(small.CheckColorForCycling(10), 1u);
    EXPECT_EQ(small.CheckColorForCycling(11), 0u);
    EXPECT_EQ(small.CheckColorForCycling(20), 0u); // an empty range holds nothing
}

TEST(GfxPalette, CreateColorCyclingRefusals) {
    GFX_PALETTE p;
    // 250 + 6 would reach entry 255. A cycle may end at 254 at the latest (249 + 6 is accepted
    // below), so entry 255 is never cycled.
    EXPECT_EQ(p.CreateColorCycling(250, 6, 0), GFX_PALETTE::NoCycle);
    // The u16 sum 0xFFFF + 0xFFFF would wrap to a small value, so the check must not depend on
    // that sum.
    EXPECT_EQ(p.CreateColorCycling(0xFFFF, 0xFFFF, 0), GFX_PALETTE::NoCycle); // no u16 wrap
    EXPECT_EQ(p.cycleCount, 0);
    EXPECT_EQ(p.CreateColorCycling(249, 6, 0), 0); // up to entry 254
    // Slots 1 to 7 are added here, so with slot 0 there are eight in all. A ninth request is
    // refused and the count stays at 8.
    for (u16 i = 1; i < 8; i++)
        EXPECT_EQ(p.CreateColorCycling((u16)(i * 10), 2, 1), i);
    EXPECT_EQ(p.CreateColorCycling(100, 2, 0), GFX_PALETTE::NoCycle); // a ninth
    EXPECT_EQ(p.cycleCount, 8);
    EXPECT_EQ(p.cycles[7].counter, 1); // the counter starts at the delay
}

TEST(GfxPalette, MorphContrastAndBrightness) {
    GFX_PALETTE p, target;
    for (u32 i = 0; i < 256; i++) {
        p.SetRGB((u8)i, 0, 100, 200);
        target.SetRGB((u8)i, 100, 100, 0);
    }
    // A percentage of 0 or a null target returns 0 and changes nothing. Otherwise each channel
    // becomes (target*pct + current*(100-pct))/100. At 50%, blue becomes (0*50 + 200*50)/100 =
    // 100.
    EXPECT_EQ(p.MorphPalette(&target, 0), 0u);
    EXPECT_TRUE(Same(p.entries[5], GFX_RGB{0, 100, 200}));
    EXPECT_EQ(p.MorphPalette(nullptr, 50), 0u);
    EXPECT_EQ(p.MorphPalette(&target, 50), 1u);
    EXPECT_TRUE(Same(p.entries[5], GFX_RGB{50, 100, 100}));
    // Entries 0 and 255 are skipped by the morph.
    EXPECT_TRUE(Same(p.entries[0], GFX_RGB{0, 100, 200}));
    EXPECT_TRUE(Same(p.entries[255], GFX_RGB{0, 100, 200}));
    EXPECT_EQ(p.MorphPalette(&target, 33), 1u); // (100*33 + 50*67) / 100 = 66; (0*33 + 100*67)/100 = 67
    EXPECT_TRUE(Same(p.entries[1], GFX_RGB{66, 100, 67}));
    // 200% gives exactly the target colours, with nothing going past them.
    EXPECT_EQ(p.MorphPalette(&target, 200), 1u);
    EXPECT_TRUE(Same(p.entries[254], GFX_RGB{100, 100, 0}));

    // Contrast: d = c - 127, delta = d * trunc(d / divisor), away from 127, kept in 0..255.
    struct Case {
        u8 in;
        u16 divisor;
        u8 out;
    } cases[] = {{137, 10, 147}, {117, 10, 107},  {127, 1, 127}, {200, 10, 255}, {20, 10, 0},
                 {130, 10, 130}, {255, 200, 255}, {0, 200, 0},   {200, 0, 200}};
    for (const Case &c : cases) {
        GFX_PALETTE q;
        q.SetRGB(7, c.in, c.in, c.in);
        q.SetRGB(0, c.in, c.in, c.in);
        q.ChangeContrast(c.divisor);
        EXPECT_EQ(q.entries[7].red, c.out) << (int)c.in << " / " << c.divisor;
        EXPECT_EQ(q.entries[7].blue, c.out);
        // Entry 0 keeps its input value, so contrast skips it as well.
        EXPECT_EQ(q.entries[0].red, c.in);
    }

    GFX_PALETTE b;
    for (u32 i = 0; i < 256; i++)
        b.SetRGB((u8)i, (u8)i, 128, 255);
    GFX_PALETTE dark(b), light(b);
    // Very large steps in either direction saturate entries 1 to 254 at black or white. Entries 0
    // and 255 stay as they were.
    dark.ChangeBrightness(-300);
    light.ChangeBrightness(0x7FFFFFFF);
    for (u32 i = 1; i <= 254; i++) {
        EXPECT_TRUE(Same(dark.entries[i], GFX_RGB{0, 0, 0})) << i;
        EXPECT_TRUE(Same(light.entries[i], GFX_RGB{255, 255, 255})) << i;
    }
    EXPECT_TRUE(Same(dark.entries[0], b.entries[0]));
    EXPECT_TRUE(Same(dark.entries[255], b.entries[255]));
    b.ChangeBrightness(10);
    // +10 is added to each channel and clamped: 100 becomes 110, 128 becomes 138, and 255 stays
    // 255.
    EXPECT_TRUE(Same(b.entries[100], GFX_RGB{110, 138, 255}));
}

TEST(GfxPalette, RemapBobRewritesEveryPixel) {
    GFX_PALETTE source, target;
    Distinct(source);
    // The target holds source colours in reverse order (1 <-> 254 and so on).
    for (u32 i = 1; i <= 254; i++)
        target.SetRGB((u8)(255 - i), source.entries[i]);
    GFX_BOB sprite;
    const u8 pixels[6] = {0, 1, 2, 100, 254, 255};
    sprite.Construct(3, 2, pixels);
    target.RemapBob(&sprite, &source);
    EXPECT_EQ(sprite.pixels[1], 254);
    EXPECT_EQ(sprite.pixels[2], 253);
    EXPECT_EQ(sprite.pixels[3], 155);
    EXPECT_EQ(sprite.pixels[4], 1);
    // Index 0 is remapped like any other colour (its nearest entry).
    EXPECT_EQ(sprite.pixels[0], target.FindBestColor(source.entries[0]));
    EXPECT_NE(sprite.pixels[0], 0);

    GFX_BOB empty;
    // An empty sprite, a null sprite and a null source palette must each return without touching
    // anything.
    target.RemapBob(&empty, &source); // no pixels: nothing to do
    target.RemapBob(nullptr, &source);
    target.RemapBob(&sprite, nullptr);
}

TEST(GfxPalette, FileRecordRoundTripAndRefusals) {
    const std::string dir = TestTmpDir();
    GFX_PALETTE p;
    Distinct(p);
    GameCycles(p);
    // One update lowers the counters of the delayed cycles from 2 to 1, so the saved counters
    // differ from their delays.
    p.UpdateAllColorCycles(); // counters of the delayed cycles move
    {
        OpenFile f(dir + "/p.pal", QORFILE_WRITE);
        ASSERT_EQ(p.WriteToFile(f.handle), 1u);
    }
    const std::vector<u8> bytes = ReadBytes(dir + "/p.pal");
    // The record layout checked below is 256 RGB triples, then eight 8-byte slots starting at
    // offset 768 (first, count, delay and counter as little-endian u16), then cycleCount at offset
    // 832.
    ASSERT_EQ(bytes.size(), GFX_PALETTE::RecordSize);
    EXPECT_EQ(bytes[3 * 7], p.entries[7].red);
    // Slot 1: {248, 3, 2, counter 1}, little-endian.
    const std::vector<u8> slot1(bytes.begin() + 776, bytes.begin() + 784);
    EXPECT_EQ(slot1, (std::vector<u8>{248, 0, 3, 0, 2, 0, 1, 0}));
    EXPECT_EQ(bytes[832], 4);
    EXPECT_EQ(bytes[833], 0);

    GFX_PALETTE back;
    {
        OpenFile f(dir + "/p.pal", QORFILE_READ);
        ASSERT_EQ(back.Load(f.handle), 1u);
    }
    // The whole object compares equal byte for byte, so the load restores unused slot bytes too.
    EXPECT_EQ(memcmp(&back, &p, sizeof(p)), 0);

    // Hostile records: nine cycles, a cycle reaching past 255, a short file.
    struct Bad {
        const char *why;
        std::vector<u8> bytes;
    };
    // Each bad record starts from a valid one with one change: a count of 9, cycle 0 running from
    // 250 for 8 entries past 255, or a file one byte short.
    std::vector<u8> nine = bytes, past = bytes, shortFile(bytes.begin(), bytes.end() - 1);
    nine[832] = 9;
    past[768] = 250; // cycle 0: first 250, count 8
    std::vector<u8> unusedSlotPast = bytes;
    // Slot 7 lies beyond cycleCount 4, so its range is not checked and the read succeeds with
    // 0xFFFF kept as it stands.
    unusedSlotPast[768 + 7 * 8] = 0xFF; // slot 7 is not in use: its bytes do not matter
    unusedSlotPast[768 + 7 * 8 + 1] = 0xFF;
    unusedSlotPast[768 + 7 * 8 + 2] = 0xFF;
    for (const Bad &b : {Bad{"nine", nine}, Bad{"past", past}, Bad{"short", shortFile}}) {
        WriteBytes(dir + "/bad.pal", b.bytes);
        // r starts as a copy of p, so the memcmp below proves that a refused read leaves the
        // palette unchanged.
        GFX_PALETTE r(p);
        OpenFile f(dir + "/bad.pal", QORFILE_READ);
        EXPECT_EQ(r.ReadfromFile(f.handle), 0u) << b.why;
        EXPECT_EQ(memcmp(&r, &p, sizeof(p)), 0) << b.why; // left as it was
    }
    WriteBytes(dir + "/ok.pal", unusedSlotPast);
    GFX_PALETTE r;
    OpenFile f(dir + "/ok.pal", QORFILE_READ);
    EXPECT_EQ(r.ReadfromFile(f.handle), 1u);
    EXPECT_EQ(r.cycles[7].first, 0xFFFF);
}
