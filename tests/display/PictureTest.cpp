// The picture's BMP file: an 8-bit image with its colour table, rows from the bottom, each
// padded to whole words, written through a temporary file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GFX_PALETTE.h"
#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "display/X_PICTURE.h"

namespace {

u32 LE(const std::vector<u8> &f, size_t at, u32 bytes) {
    u32 v = 0;
    for (u32 i = 0; i < bytes; i++)
        v |= static_cast<u32>(f.at(at + i)) << (8 * i);
    return v;
}

TEST(Picture, BmpFilesHoldTheColourTableAndBottomUpPaddedRows) {
    const std::string dir = TestTmpDir();
    GFX_PALETTE palette;
    palette.SetRGB(7, 10, 20, 30);
    const u8 pixels[2 * 3] = {1, 2, 3, 4, 5, 7};
    const std::string path = dir + "/p.bmp";
    ASSERT_EQ(X_PICTURE::WriteBMP(path.c_str(), pixels, 3, 2, palette), 1u);
    const std::vector<u8> f = TestReadBytes(path);
    const u32 offset = 14 + 40 + 256 * 4;
    ASSERT_EQ(f.size(), offset + 2 * 4);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(LE(f, 2, 4), f.size());
    EXPECT_EQ(LE(f, 10, 4), offset);
    EXPECT_EQ(LE(f, 18, 4), 3u);
    EXPECT_EQ(LE(f, 22, 4), 2u);
    EXPECT_EQ(LE(f, 28, 2), 8u);
    EXPECT_EQ(LE(f, 46, 4), 256u);
    // Colour 7 as blue, green, red, 0.
    EXPECT_EQ(f[54 + 4 * 7 + 0], 30);
    EXPECT_EQ(f[54 + 4 * 7 + 1], 20);
    EXPECT_EQ(f[54 + 4 * 7 + 2], 10);
    // The bottom row first, each padded to four bytes.
    EXPECT_EQ(std::vector<u8>(f.begin() + offset, f.end()), (std::vector<u8>{4, 5, 7, 0, 1, 2, 3, 0}));
    EXPECT_TRUE(TestReadBytes(path + ".tmp").empty());

    // A folder that does not exist: nothing written, and 0.
    EXPECT_EQ(X_PICTURE::WriteBMP((dir + "/none/p.bmp").c_str(), pixels, 3, 2, palette), 0u);
    if (!::testing::Test::HasFailure())
        (void)!system(("rm -rf '" + dir + "'").c_str());
}

} // namespace
