/*
 * Tests BOB_RESOURCE: slotCount sprite slots filled by AddBob and read by GetBob, written as a u32
 * count, one presence byte per slot and then each present sprite's record (u16 width, u16 height,
 * u32 hot spots, pixels), and loaded back from well-formed and malformed files.
 */
#include <gtest/gtest.h>

#include "BaseFiles.h"
#include "base/BOB_RESOURCE.h"
#include "common/TestTmp.h"

TEST(BobResource, AddGetAndRoundTrip) {
    const std::string dir = TestTmpDir();
    BOB_RESOURCE res;
    res.Construct(5);
    EXPECT_EQ(res.slotCount, 5u);
    GFX_BOB a, b;
    const u8 pa[2] = {1, 2}, pb[6] = {3, 4, 5, 6, 7, 8};
    a.Construct(2, 1, pa);
    a.hotX = -3;
    a.hotY = 9;
    b.Construct(3, 2, pb);
    EXPECT_EQ(res.AddBob(0, &a), 1u);
    EXPECT_EQ(res.AddBob(3, &b), 1u);
    // AddBob refuses a filled slot here and index 5, equal to slotCount, below.
    EXPECT_EQ(res.AddBob(3, &a), 0u); // filled slot keeps its sprite
    EXPECT_EQ(res.GetBob(3)->width, 3);
    EXPECT_EQ(res.AddBob(5, &a), 0u);
    EXPECT_NE(res.GetBob(0), &a); // a copy, hot spot included
    EXPECT_EQ(res.GetBob(0)->hotX, -3);
    EXPECT_EQ(res.GetBob(1), nullptr);
    EXPECT_EQ(res.GetBob(5), nullptr);
    EXPECT_EQ(res.GetBob(0xFFFFFFFF), nullptr);
    {
        OpenFile f(dir + "/r.rx", QORFILE_WRITE);
        EXPECT_EQ(res.WriteToFile(f.handle), 1u);
    }
    Bytes want;
    // Count 5, then presence bytes for slots 0 to 4: only slots 0 and 3 are filled.
    want.u32_(5).u8_(1).u8_(0).u8_(0).u8_(1).u8_(0);
    // Slot 0's record: 2 × 1, hot spot -3, 9, pixels 1 and 2; slot 3's follows with hot spot 0, 0.
    want.u16_(2).u16_(1).u32_((u32)-3).u32_(9).u8_(1).u8_(2);
    want.u16_(3).u16_(2).u32_(0).u32_(0).raw({3, 4, 5, 6, 7, 8});
    EXPECT_EQ(ReadBytes(dir + "/r.rx"), want.v);

    BOB_RESOURCE back((dir + "/r.rx").c_str());
    ASSERT_EQ(back.slotCount, 5u);
    EXPECT_EQ(back.GetBob(0)->hotY, 9);
    // Column 2 of row 1 of a 3-wide sprite is pixel 1 × 3 + 2 = 5 of pb, which is 8.
    EXPECT_EQ(back.GetBob(3)->GetColor(2, 1), 8);
    EXPECT_EQ(back.GetBob(4), nullptr);

    // A missing file leaves the resource with no slots rather than failing construction.
    BOB_RESOURCE missing((dir + "/none.rx").c_str());
    EXPECT_EQ(missing.slotCount, 0u);
    EXPECT_EQ(missing.GetBob(0), nullptr);

    // Destruct keeps the count while the table is gone; look-ups stay null.
    back.Destruct();
    EXPECT_EQ(back.slotCount, 5u);
    EXPECT_EQ(back.GetBob(0), nullptr);
}

TEST(BobResource, ASlotCountWhoseTableCannotBeSizedLeavesTheResourceEmpty) {
    // 2^29 native pointers are 2^32 bytes: the table size must not wrap to a tiny block.
    BOB_RESOURCE res;
    res.Construct(0x20000000u);
    EXPECT_EQ(res.slotCount, 0u);
    EXPECT_EQ(res.slots, nullptr);
    GFX_BOB b;
    b.Construct(1, 1);
    EXPECT_EQ(res.AddBob(5, &b), 0u);
    EXPECT_EQ(res.GetBob(5), nullptr);
}

TEST(BobResource, WritingAFilledSlotWithoutPixelsStopsAfterThePresenceBytes) {
    const std::string dir = TestTmpDir();
    BOB_RESOURCE res;
    res.Construct(2);
    GFX_BOB empty;
    EXPECT_EQ(res.AddBob(1, &empty), 1u);
    OpenFile f(dir + "/e.rx", QORFILE_WRITE);
    // The empty sprite's record writes nothing and fails, so the file ends after count 2 and
    // presence bytes 0, 1.
    EXPECT_EQ(res.WriteToFile(f.handle), 0u);
    f.Close();
    EXPECT_EQ(ReadBytes(dir + "/e.rx"), Bytes().u32_(2).u8_(0).u8_(1).v);
}

TEST(BobResource, ReadingFixtures) {
    const std::string dir = TestTmpDir();
    struct Case {
        const char *name;
        std::vector<u8> bytes;
        u32 result;
        u32 slots;
        std::vector<bool> present;
    };
    // Any nonzero presence byte counts as present. Refused cases: 65537 slots, over the 65536
    // limit; width 5000, over 4096; a 9 × 9 header followed by one pixel byte; fewer records than
    // presence bytes promise.
    const Case cases[] = {
        {"presence 1, 0, 1",
         Bytes().u32_(3).u8_(1).u8_(0).u8_(1).sprite(1, 1).sprite(2, 2).v,
         1,
         3,
         {true, false, true}},
        {"presence 2 counts as present", Bytes().u32_(2).u8_(2).u8_(0).sprite(1, 1).v, 1, 2, {true, false}},
        {"no slots", Bytes().u32_(0).v, 1, 0, {}},
        {"slot count over the limit", Bytes().u32_(65537).raw(std::vector<u8>(65537, 0)).v, 0, 0, {}},
        {"huge slot count", Bytes().u32_(0xFFFFFFFF).u8_(1).sprite(1, 1).v, 0, 0, {}},
        {"presence bytes cut short", Bytes().u32_(4).u8_(0).u8_(0).v, 0, 0, {}},
        {"sprite records missing", Bytes().u32_(3).u8_(1).u8_(1).u8_(1).sprite(1, 1).v, 0, 0, {}},
        {"sprite record cut short",
         Bytes().u32_(1).u8_(1).u16_(9).u16_(9).u32_(0).u32_(0).u8_(1).v,
         0,
         0,
         {}},
        {"oversized sprite record", Bytes().u32_(1).u8_(1).sprite(5000, 1).v, 0, 0, {}},
        {"empty file", {}, 0, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir + "/c.rx", c.bytes);
        OpenFile f(dir + "/c.rx", QORFILE_READ);
        ASSERT_NE(f.handle, nullptr);
        BOB_RESOURCE res;
        // Starting from 7 slots shows that a refused file leaves 0 slots, not the old content.
        res.Construct(7); // a previous content is replaced
        EXPECT_EQ(res.Load(f.handle), c.result);
        EXPECT_EQ(res.slotCount, c.slots);
        for (u32 i = 0; i < c.present.size(); i++)
            EXPECT_EQ(res.GetBob(i) != nullptr, c.present[i]) << "slot " << i;
        // The index equal to slotCount is always out of range.
        EXPECT_EQ(res.GetBob(c.slots), nullptr);
    }
    // The largest slot count is accepted.
    Bytes big;
    big.u32_(65536).raw(std::vector<u8>(65536, 0));
    // Byte 4 + 65535 is the last slot's presence byte, after the 4-byte count, so exactly one 1 ×
    // 1 record must follow.
    big.v[4 + 65535] = 1;
    big.sprite(1, 1);
    WriteBytes(dir + "/big.rx", big.v);
    BOB_RESOURCE res((dir + "/big.rx").c_str());
    EXPECT_EQ(res.slotCount, 65536u);
    EXPECT_NE(res.GetBob(65535), nullptr);
}
