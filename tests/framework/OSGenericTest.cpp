/*
 * Checks OSGeneric's file calls on real files in a temporary folder. The flag bits passed to
 * SystemFileOpen pick the open mode, and a folder is refused. SystemFileSize leaves the read
 * position where it was, SystemFileDelete refuses, and a write that the device rejects reports
 * zero bytes.
 */
#include "framework/OSGeneric.h"

#include <cstdio>
#include <string>

#include "common/TestTmp.h"

namespace {

std::string WriteFile(const std::string &dir, const char *name, const char *text) {
    std::string path = dir + "/" + name;
    FILE *f = fopen(path.c_str(), "wb");
    fputs(text, f);
    fclose(f);
    return path;
}

} // namespace

TEST(OSGeneric, OpenModeFollowsFlagOrder) {
    std::string dir = TestTmpDir();
    std::string path = WriteFile(dir, "a.txt", "hello");
    OSGeneric os;
    // 0x03: 0x02 is checked first, so the file is opened for update and keeps its bytes.
    void *f = os.SystemFileOpen(path.c_str(), 0x03);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(os.SystemFileSize(f), 5u);
    os.SystemFileClose(f);
    // 0x21: "wb" truncates.
    f = os.SystemFileOpen(path.c_str(), 0x21);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(os.SystemFileSize(f), 0u);
    os.SystemFileClose(f);
    // A missing file opened for reading gives null rather than creating it.
    EXPECT_EQ(os.SystemFileOpen((dir + "/missing").c_str(), 0x00), nullptr);
    // A folder is not a file: it would report a size of gigabytes.
    EXPECT_EQ(os.SystemFileOpen(dir.c_str(), 0x00), nullptr);
}

TEST(OSGeneric, SizeKeepsPositionAndDeleteRefuses) {
    std::string dir = TestTmpDir();
    std::string path = WriteFile(dir, "b.txt", "0123456789");
    OSGeneric os;
    void *f = os.SystemFileOpen(path.c_str(), 0x00);
    ASSERT_NE(f, nullptr);
    // Asking for the size after a seek to 3 must not move the position, so the next read returns
    // '3'.
    os.SystemFileSeek(f, 3);
    EXPECT_EQ(os.SystemFileSize(f), 10u);
    char c = 0;
    EXPECT_EQ(os.SystemFileRead(f, &c, 1), 1u);
    EXPECT_EQ(c, '3');
    os.SystemFileClose(f);
    // The delete is refused and the file is checked below to still exist.
    EXPECT_FALSE(os.SystemFileDelete(path.c_str()));
    FILE *still = fopen(path.c_str(), "rb");
    EXPECT_NE(still, nullptr);
    if (still)
        fclose(still);
}

TEST(OSGeneric, WriteToFullDiskIsNotSuccess) {
    OSGeneric os;
    void *f = os.SystemFileOpen("/dev/full", 0x01);
    ASSERT_NE(f, nullptr);
    // /dev/full accepts the open but rejects the data, so the write must report 0 rather than 3.
    EXPECT_EQ(os.SystemFileWrite(f, "abc", 3), 0u);
    os.SystemFileClose(f);
}
