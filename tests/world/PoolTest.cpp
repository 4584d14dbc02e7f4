/*
 * Tests L_POOL: a fixed number of equal-size records, whose in-use state the caller's callbacks
 * decide, kept with the counters Used, NextFree and HighestUsed. The first tests add and remove
 * records and check that the lowest free slot is handed out and the counters follow, with
 * CheckIntegrity confirming them. The image tests write a pool as a 20-byte little-endian header
 * (capacity, used, next free, highest used, element size) plus every record. They load it back and
 * show that a corrupt or mismatched image is refused with the target pool left as it was.
 * ReadPoolImage reads into a separate pool, which the caller then swaps in.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WorldTestFile.h"
#include "common/TestTmp.h"
#include "framework/QorvanFile.h"
#include "world/L_POOL.h"

namespace {

// A 4-byte test record whose first byte 0xFF marks it free.
u32 InUse(const void *r) { return static_cast<const u8 *>(r)[0] != 0xFF; }
// The pool calls this to free a slot; every slot of a new pool reads as free, which the first test
// checks.
void ClearUse(void *r) { static_cast<u8 *>(r)[0] = 0xFF; }

// Puts value in byte 0 and the slot's own index in byte 1; a value of 0xFF would make the record
// read as free, so the tests use other values.
u32 Add(L_POOL &pool, u8 value) {
    u32 i = pool.AddElement();
    // When the pool is full AddElement returns NONE and nothing is written.
    if (i != L_POOL::NONE) {
        u8 *r = pool.GetElementPtr(i);
        r[0] = value;
        r[1] = static_cast<u8>(i);
    }
    return i;
}

TEST(PoolTest, NewPoolIsEmptyAndEveryNewSlotIsFree) {
    L_POOL pool;
    // Capacity 5, records of 4 bytes.
    ASSERT_EQ(pool.Construct(5, 4, InUse, ClearUse), 1u);
    EXPECT_EQ(pool.Used, 0u);
    EXPECT_EQ(pool.NextFree, 0u);
    EXPECT_EQ(pool.HighestUsed, 0u);
    for (u32 i = 0; i < 5; i++)
        EXPECT_FALSE(InUse(pool.GetElementPtr(i)));
    EXPECT_EQ(Add(pool, 1), 0u);
    // HighestUsed is the index of the highest slot in use, so it reads 0 both for an empty pool
    // and for one whose only record sits in slot 0.
    EXPECT_EQ(pool.HighestUsed, 0u);
    EXPECT_TRUE(pool.CheckIntegrity());
}

TEST(PoolTest, FillsInOrderRefusesWhenFullAndReusesTheLowestFreeSlot) {
    L_POOL pool;
    pool.Construct(5, 4, InUse, ClearUse);
    for (u32 i = 0; i < 5; i++)
        EXPECT_EQ(Add(pool, 1), i);
    EXPECT_EQ(Add(pool, 1), L_POOL::NONE);
    EXPECT_EQ(pool.Used, 5u);
    EXPECT_TRUE(pool.CheckIntegrity());

    // Removing below the hint moves NextFree down to 3; HighestUsed stays 4 because slot 4 is
    // still in use.
    pool.RemoveElement(3);
    EXPECT_EQ(pool.NextFree, 3u);
    EXPECT_EQ(pool.HighestUsed, 4u);
    pool.RemoveElement(1);
    EXPECT_TRUE(pool.CheckIntegrity());
    // Slots 1 and 3 are free and the lowest comes first, then 3.
    EXPECT_EQ(Add(pool, 1), 1u);
    EXPECT_EQ(Add(pool, 1), 3u);
    EXPECT_TRUE(pool.CheckIntegrity());
}

TEST(PoolTest, RemovingTheHighestSlotWalksDownToTheLastInUse) {
    L_POOL pool;
    pool.Construct(8, 4, InUse, ClearUse);
    for (int i = 0; i < 6; i++)
        Add(pool, 1);
    pool.RemoveElement(2);
    pool.RemoveElement(3);
    pool.RemoveElement(4);
    // Removing slot 5, the highest, walks HighestUsed down past the free slots 4, 3 and 2 to slot
    // 1.
    pool.RemoveElement(5);
    EXPECT_EQ(pool.HighestUsed, 1u);
    pool.RemoveElement(1);
    pool.RemoveElement(0);
    EXPECT_EQ(pool.HighestUsed, 0u);
    EXPECT_EQ(pool.Used, 0u);
    EXPECT_TRUE(pool.CheckIntegrity());
}

TEST(PoolTest, AfterTheLastFreeSlotIsTakenARemovalAboveItNeverHandsOutALiveRecord) {
    // Filling the last free slot leaves the next-free hint on the slot after it, which is in
    // use; a removal above the hint keeps it there.
    L_POOL pool;
    pool.Construct(3, 4, InUse, ClearUse);
    for (int i = 0; i < 3; i++)
        Add(pool, 1);
    // With slot 0 freed and refilled, NextFree is left on slot 1, which is in use.
    pool.RemoveElement(0);
    EXPECT_EQ(Add(pool, 1), 0u);
    // Slot 2 lies above the hint, so the hint stays at 1, and the next add must pass over slot 1
    // to reach 2.
    pool.RemoveElement(2);
    EXPECT_EQ(Add(pool, 9), 2u);
    EXPECT_EQ(pool.GetElementPtr(1)[0], 1) << "slot 1 was in use";
    EXPECT_EQ(pool.Used, 3u);
    EXPECT_TRUE(pool.CheckIntegrity());
}

TEST(PoolTest, RemovingAFreeOrForeignIndexChangesNothing) {
    L_POOL pool;
    pool.Construct(4, 4, InUse, ClearUse);
    Add(pool, 1);
    Add(pool, 1);
    pool.RemoveElement(3);
    // 4 is beyond the capacity of 4 and 0xFFFF lies far outside; neither removal touches anything,
    // nor does freeing the already free slot 3.
    pool.RemoveElement(4);
    pool.RemoveElement(0xFFFF);
    EXPECT_EQ(pool.Used, 2u);
    EXPECT_TRUE(pool.CheckIntegrity());
}

// Writes and reads one image file in the test's temporary directory.
class PoolImageTest : public ::testing::Test {
  protected:
    std::string dir = TestTmpDir();
    std::string path = dir + "/pool.img";

    void Write(const L_POOL &pool) {
        void *f = WorldTestOpen(path, QORFILE_WRITE);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(pool.WriteToFile(f), 1u);
        QorvanFile::FileClose(f);
    }
    // Returns 0 also when the file cannot be opened.
    u32 Load(L_POOL &pool) {
        void *f = WorldTestOpen(path, QORFILE_READ);
        if (!f)
            return 0;
        u32 r = pool.LoadPool(f);
        QorvanFile::FileClose(f);
        return r;
    }
};

TEST_F(PoolImageTest, ImageRoundTripKeepsBookkeepingAndRecords) {
    L_POOL pool;
    pool.Construct(6, 4, InUse, ClearUse);
    for (int i = 0; i < 5; i++)
        Add(pool, static_cast<u8>(10 + i));
    pool.RemoveElement(1);
    Write(pool);
    std::vector<u8> bytes = WorldTestReadBytes(path);
    // 20 header bytes plus 6 records of 4 bytes.
    ASSERT_EQ(bytes.size(), 20u + 6 * 4);
    EXPECT_EQ(bytes[0], 6);  // capacity, little-endian
    EXPECT_EQ(bytes[4], 4);  // used
    EXPECT_EQ(bytes[8], 1);  // next free
    EXPECT_EQ(bytes[12], 4); // highest used
    EXPECT_EQ(bytes[16], 4); // element size

    L_POOL loaded;
    // Built with capacity 2, yet LoadPool takes the image's capacity of 6.
    loaded.Construct(2, 4, InUse, ClearUse);
    ASSERT_EQ(Load(loaded), 1u);
    EXPECT_EQ(loaded.Capacity, 6u);
    EXPECT_EQ(loaded.Used, 4u);
    EXPECT_EQ(loaded.NextFree, 1u);
    EXPECT_EQ(loaded.HighestUsed, 4u);
    for (u32 i = 0; i < 6; i++)
        EXPECT_EQ(memcmp(loaded.GetElementPtr(i), pool.GetElementPtr(i), 4), 0) << i;
    EXPECT_TRUE(loaded.CheckIntegrity());
    // The freed slot 1 is handed out first after loading, as it would be in the saved pool.
    EXPECT_EQ(Add(loaded, 1), 1u);
}

TEST_F(PoolImageTest, AnEmptyPoolOfCapacityZeroIsTwentyBytes) {
    L_POOL pool;
    // With capacity 0 only the header is written.
    pool.Construct(0, 4, InUse, ClearUse);
    Write(pool);
    EXPECT_EQ(WorldTestReadBytes(path).size(), 20u);
    L_POOL loaded;
    loaded.Construct(3, 4, InUse, ClearUse);
    EXPECT_EQ(Load(loaded), 1u);
    EXPECT_EQ(loaded.Capacity, 0u);
}

TEST_F(PoolImageTest, CorruptImagesAreRefusedAndLeaveThePoolAsItWas) {
    L_POOL pool;
    pool.Construct(4, 4, InUse, ClearUse);
    Add(pool, 7);
    Add(pool, 8);
    Write(pool);
    const std::vector<u8> good = WorldTestReadBytes(path);

    struct Case {
        const char *what;
        size_t offset; // -1: cut the file there instead
        u8 value;
        // When nonzero, the file is truncated to this many bytes and offset and value are unused.
        size_t cut;
    } cases[] = {
        {"element size of another record", 16, 5, 0},
        {"capacity beyond the file", 0, 200, 0},
        {"used above capacity", 4, 9, 0},
        {"used disagrees with the records", 4, 3, 0},
        {"next free above a free slot", 8, 3, 0},
        {"highest used outside the pool", 12, 4, 0},
        {"highest used below a record in use", 12, 0, 0},
        {"a record short", 0, 0, good.size() - 1},
        {"header short", 0, 0, 10},
    };
    // A live pool of capacity 3 with 42 in slot 0; each refused load must leave its shape, count
    // and record as they were.
    L_POOL live;
    live.Construct(3, 4, InUse, ClearUse);
    Add(live, 42);
    for (const Case &c : cases) {
        // The good image has capacity 4, used 2, next free 2 and highest used 1; each case sets
        // one of these against its records, or cuts the file short.
        std::vector<u8> bad = good;
        if (c.cut)
            bad.resize(c.cut);
        else
            bad[c.offset] = c.value;
        WorldTestWriteBytes(path, bad);
        EXPECT_EQ(Load(live), 0u) << c.what;
        EXPECT_EQ(live.Capacity, 3u) << c.what;
        EXPECT_EQ(live.Used, 1u) << c.what;
        EXPECT_EQ(live.GetElementPtr(0)[0], 42) << c.what;
        EXPECT_TRUE(live.CheckIntegrity()) << c.what;
    }
}

TEST_F(PoolImageTest, AnEmptyImageWithStaleBookkeepingIsRefused) {
    // Such an image loaded would hand out slot 0 and then fail its own check, and the
    // game would save an image this loader refuses.
    L_POOL empty;
    empty.Construct(4, 4, InUse, ClearUse);
    Write(empty);
    const std::vector<u8> good = WorldTestReadBytes(path);
    L_POOL live;
    live.Construct(3, 4, InUse, ClearUse);
    // The image of a new empty pool loads, so each refusal below comes from the one byte changed.
    ASSERT_EQ(Load(live), 1u);

    for (size_t offset : {size_t(8), size_t(12)}) { // next free, highest used
        std::vector<u8> bad = good;
        // 2 where the empty image holds 0.
        bad[offset] = 2;
        WorldTestWriteBytes(path, bad);
        L_POOL loaded;
        loaded.Construct(3, 4, InUse, ClearUse);
        EXPECT_EQ(Load(loaded), 0u) << offset;
        EXPECT_EQ(loaded.Capacity, 3u) << offset;
    }
}

// A pool that loads a save reads it into its own shape: the image must have the capacity
// and record size the pool was built with, and the pool itself is left to its owner.
TEST_F(PoolImageTest, AnImageForAConstructedPoolMustMatchItsShape) {
    L_POOL saved;
    saved.Construct(4, 4, InUse, ClearUse);
    Add(saved, 7);
    Add(saved, 8);
    Write(saved);

    struct Case {
        const char *what;
        u32 capacity, elementSize;
        u32 accepted;
    } cases[] = {
        {"the same shape", 4, 4, 1},      {"a larger pool", 5, 4, 0},     {"a smaller pool", 3, 4, 0},
        {"another record size", 4, 2, 0}, {"a destructed pool", 0, 0, 0},
    };
    for (const Case &c : cases) {
        L_POOL live;
        // With capacity 0 the live pool stays as default-built.
        if (c.capacity)
            live.Construct(c.capacity, c.elementSize, InUse, ClearUse);
        // 42 in slot 0 shows that ReadPoolImage does not write into the live pool.
        Add(live, 42);
        L_POOL image;
        void *f = WorldTestOpen(path, QORFILE_READ);
        ASSERT_NE(f, nullptr);
        // Accepted only when the live pool's capacity and record size match the image's 4 and 4.
        EXPECT_EQ(live.ReadPoolImage(f, image), c.accepted) << c.what;
        QorvanFile::FileClose(f);
        EXPECT_EQ(live.Capacity, c.capacity) << c.what;
        if (c.capacity) {
            EXPECT_EQ(live.GetElementPtr(0)[0], 42) << c.what;
        }
        if (!c.accepted) {
            // A refused image pool is left empty.
            EXPECT_EQ(image.Capacity, 0u) << c.what;
            continue;
        }
        EXPECT_EQ(image.Used, 2u);
        EXPECT_EQ(image.GetElementPtr(1)[0], 8);
        // The image takes the live pool's callbacks, so after Swap the live pool still frees slots
        // its own way.
        EXPECT_EQ(image.ClearUse, live.ClearUse);
        // After the swap the live pool holds 7 and 8 in slots 0 and 1, so the next add goes to
        // slot 2.
        live.Swap(image);
        EXPECT_TRUE(live.CheckIntegrity());
        EXPECT_EQ(Add(live, 9), 2u);
    }
}

} // namespace
