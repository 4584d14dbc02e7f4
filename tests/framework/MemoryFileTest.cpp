#include "FileFixture.h"
#include "framework/QorvanMemory.h"

class MemoryFileTest : public FileFixture {};

TEST_F(MemoryFileTest, FileToMemoryEndsTheBlockWithAnUncountedZero) {
    std::string path = Write("twenty.txt", "0123456789abcdefghij");
    char *block = static_cast<char *>(QorvanMemory::FileToMemory(path.c_str()));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(QorvanMemory::MemorySize(block), 20u);
    EXPECT_EQ(std::string(block, 20), "0123456789abcdefghij");
    EXPECT_EQ(block[20], 0); // inside the allocation: ASan would object otherwise
    EXPECT_STREQ(block, "0123456789abcdefghij");
    QorvanMemory::FreeMemory(block);

    // The flags choose the folder.
    QorvanFile::SetStoragePath((dir + "/").c_str());
    block = static_cast<char *>(QorvanMemory::FileToMemory("twenty.txt", nullptr, QORFILE_STORAGE));
    ASSERT_NE(block, nullptr);
    QorvanMemory::FreeMemory(block);
    EXPECT_EQ(QorvanMemory::FileToMemory("twenty.txt", nullptr, QORFILE_READ), nullptr);

    // Empty and missing files give nothing.
    std::string empty = Write("empty.txt", "");
    EXPECT_EQ(QorvanMemory::FileToMemory(empty.c_str()), nullptr);
    EXPECT_EQ(QorvanMemory::FileToMemory(Path("none").c_str()), nullptr);

    // A framework block too small for the file is filled as far as it goes, then refused.
    char *small = static_cast<char *>(QorvanMemory::AllocMemory(10));
    EXPECT_EQ(QorvanMemory::FileToMemory(path.c_str(), small), nullptr);
    EXPECT_EQ(std::string(small, 10), "0123456789");
    QorvanMemory::FreeMemory(small);

    // A caller block that holds the file is filled and handed back.
    char *room = static_cast<char *>(QorvanMemory::AllocMemory(32));
    EXPECT_EQ(QorvanMemory::FileToMemory(path.c_str(), room), room);
    EXPECT_EQ(std::string(room, 20), "0123456789abcdefghij");
    QorvanMemory::FreeMemory(room);

    void *slack = QorvanMemory::AllocMemoryWithSlack(5, 3);
    ASSERT_NE(slack, nullptr);
    EXPECT_EQ(QorvanMemory::MemorySize(slack), 5u);
    EXPECT_EQ(static_cast<u8 *>(slack)[7], 0);
    QorvanMemory::FreeMemory(slack);
}

TEST_F(MemoryFileTest, MemoryToFileWritesTheBlock) {
    char *block = static_cast<char *>(QorvanMemory::AllocMemory(6));
    memcpy(block, "abcdef", 6);
    std::string path = Path("block.bin");
    EXPECT_TRUE(QorvanMemory::MemoryToFile(path.c_str(), block, 0)); // 0: the block's own size
    EXPECT_EQ(Read(path), "abcdef");
    EXPECT_TRUE(QorvanMemory::MemoryToFile(path.c_str(), block, 3));
    EXPECT_EQ(Read(path), "abc");
    EXPECT_FALSE(QorvanMemory::MemoryToFile("/dev/full", block, 0));
    EXPECT_FALSE(QorvanMemory::MemoryToFile(path.c_str(), nullptr, 3));
    QorvanMemory::FreeMemory(block);

    // A size-0 block with size 0 writes nothing.
    void *zero = QorvanMemory::AllocMemory(0);
    EXPECT_FALSE(QorvanMemory::MemoryToFile(Path("zero.bin").c_str(), zero, 0));
    EXPECT_EQ(Read(Path("zero.bin")), "<missing>");
    QorvanMemory::FreeMemory(zero);
}
