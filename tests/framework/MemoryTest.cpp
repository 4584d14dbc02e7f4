/*
 * Checks QorvanMemory's block allocator and byte helpers. Each block has a 16-byte header in front
 * of the pointer handed out. FindMalloc, MemorySize and FreeMemory find a block through that
 * header and must refuse any pointer that did not come from AllocMemory. The other tests cover
 * MemoryCompare's unsigned ordering, the fill, copy and unaligned get/put helpers, and the fixed
 * values of the heap interface.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "framework/QorvanMemory.h"

TEST(MemoryTest, BlocksAreZeroedAlignedAndKnowTheirSize) {
    EXPECT_EQ(QorvanMemory::HeaderSize, 16u);
    // Zero and the sizes around 16 test the header and 16-byte alignment at their edges.
    const u32 sizes[] = {0, 1, 15, 16, 17, 4096};
    for (u32 size : sizes) {
        // With the second argument 1, the test expects every byte to be zero.
        u8 *p = static_cast<u8 *>(QorvanMemory::AllocMemory(size, 1));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        EXPECT_EQ(QorvanMemory::MemorySize(p), size);
        // FindMalloc gives the start of the underlying allocation, HeaderSize bytes before the
        // user pointer.
        EXPECT_EQ(QorvanMemory::FindMalloc(p), p - QorvanMemory::HeaderSize);
        for (u32 i = 0; i < size; i++)
            ASSERT_EQ(p[i], 0) << size << " byte " << i;
        // Writing all size bytes shows the whole requested size is usable; an overrun would show
        // under ASan.
        QorvanMemory::MemorySet(p, 0xAB, static_cast<s32>(size)); // every byte is usable
        QorvanMemory::FreeMemory(p);
    }
    void *h = QorvanMemory::AllocMemoryFromHeap(8);
    EXPECT_EQ(QorvanMemory::MemorySize(h), 8u);
    QorvanMemory::FreeMemoryFromHeap(static_cast<const u8 *>(h));
}

// None of these may read the bytes in front of the pointer: under ASan any such
// read of a stack array, a small malloc'd buffer or freed memory fails the test.
TEST(MemoryTest, ForeignPointersAreRefusedWithoutReadingAroundThem) {
    u8 stackBytes[4] = {1, 2, 3, 4};
    u8 *mallocBytes = static_cast<u8 *>(std::malloc(1));
    u8 *block = static_cast<u8 *>(QorvanMemory::AllocMemory(32));
    u8 *freed = static_cast<u8 *>(QorvanMemory::AllocMemory(8));
    QorvanMemory::FreeMemory(freed);

    // The list holds null, stack and plain malloc memory, pointers into or just before a live
    // block, and a block already freed. Each must be refused.
    void *foreign[] = {nullptr, stackBytes, mallocBytes, block + 1, block + 16, block - 16, freed};
    for (void *p : foreign) {
        EXPECT_EQ(QorvanMemory::FindMalloc(p), nullptr) << p;
        EXPECT_EQ(QorvanMemory::MemorySize(p), 0u) << p;
        QorvanMemory::FreeMemory(p); // ignored; freed must not be freed twice
    }
    EXPECT_EQ(stackBytes[3], 4);
    // The block survives a free of a pointer into its middle.
    EXPECT_EQ(QorvanMemory::MemorySize(block), 32u);
    block[31] = 7;
    QorvanMemory::FreeMemory(block);
    // A freed block no longer reports a size.
    EXPECT_EQ(QorvanMemory::MemorySize(block), 0u);
    std::free(mallocBytes);
}

// MemoryCompare returns exactly -1, 0 or 1, compares bytes as unsigned and reads no more than n
// bytes.
TEST(MemoryTest, CompareIsUnsignedAndStopsAtN) {
    struct Case {
        const char *a, *b;
        s32 n;
        s32 result;
    } cases[] = {
        {"abc", "abc", 3, 0}, {"abc", "abd", 3, -1},  {"abd", "abc", 3, 1},    {"abc", "abd", 2, 0},
        {"x", "y", 0, 0},     {"\x80", "\x01", 1, 1}, {"\x01", "\xff", 1, -1},
    };
    // "\x80" against "\x01" gives 1 because 0x80 counts as 128, not as a negative char. With n =
    // 2, "abc" and "abd" stop before the byte where they differ.
    for (const Case &c : cases)
        EXPECT_EQ(QorvanMemory::MemoryCompare(c.a, c.b, c.n), c.result) << c.a << " " << c.b << " " << c.n;
}

TEST(MemoryTest, CopySetAndHostOrderAccessors) {
    u8 bytes[16] = {};
    QorvanMemory::MemorySet(bytes + 2, 0x5A, 3);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0x5A);
    EXPECT_EQ(bytes[4], 0x5A);
    EXPECT_EQ(bytes[5], 0);
    QorvanMemory::MemorySet(bytes, 0xFF, -1); // a negative count does nothing
    EXPECT_EQ(bytes[0], 0);

    QorvanMemory::MemoryCopy(bytes + 8, bytes + 2, 3);
    EXPECT_EQ(QorvanMemory::MemoryCompare(bytes + 8, bytes + 2, 3), 0);

    // Unaligned places are fine.
    QorvanMemory::PutLong(bytes + 1, 0x11223344u);
    // The bytes are stored in host order, so only the round trip at an odd address is checked.
    EXPECT_EQ(QorvanMemory::GetLong(bytes + 1), 0x11223344u);
    QorvanMemory::PutWord(bytes + 7, 0xBEEF);
    EXPECT_EQ(QorvanMemory::GetWord(bytes + 7), 0xBEEF);
    QorvanMemory::PutByte(bytes + 15, 9);
    EXPECT_EQ(QorvanMemory::GetByte(bytes + 15), 9);
}

TEST(MemoryTest, StubHeapInterface) {
    // The heap interface only records the requested size; FindFreeMalloc and TakeMallocCache
    // always return null.
    QorvanMemory::SetHeapSize(1234);
    EXPECT_EQ(QorvanMemory::HeapSizeRequest, 1234);
    EXPECT_EQ(QorvanMemory::MaxCacheEntries, 20u);
    EXPECT_EQ(QorvanMemory::FindFreeMalloc(), nullptr);
    char name[] = "x";
    EXPECT_EQ(QorvanMemory::TakeMallocCache(name), nullptr);
}
