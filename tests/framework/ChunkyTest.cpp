#include <cstring>
#include <vector>

#include "GfxTestSupport.h"
#include "framework/QorvanMemory.h"

namespace {

// A chunky table without a display (the headless back-end refuses to open one).
class Chunky : public ::testing::Test {
  protected:
    void SetUp() override {
        QorvanBackEnd::Install(nullptr);
        EXPECT_FALSE(QorvanGFX::GFXInit());
        ASSERT_NE(QorvanGFX::Chunky, nullptr);
    }
    void TearDown() override { QorvanGFX::GFXShutDown(); }
};

} // namespace

TEST_F(Chunky, CreationDepthsAndValidity) {
    EXPECT_TRUE(QorvanGFX::InitChunky(3, 10, 10, 15));
    EXPECT_EQ(QorvanGFX::Chunky[3].DataSize(), 200);
    EXPECT_EQ(QorvanGFX::ChunkyBitDepth(3), 16);
    EXPECT_TRUE(QorvanGFX::InitChunky(4, 7, 3, 8));
    EXPECT_EQ(QorvanGFX::Chunky[4].DataSize(), 21);
    EXPECT_EQ(QorvanGFX::ChunkyWidth(4), 7);
    EXPECT_EQ(QorvanGFX::ChunkyHeight(4), 3);
    EXPECT_EQ(QorvanGFX::Chunky[4].NeedsCookie(), 1);
    for (int i = 0; i < 21; i++)
        EXPECT_EQ(QorvanGFX::ChunkyAddress(4)[i], 0);
    EXPECT_FALSE(QorvanGFX::InitChunky(500, 4, 4, 8)); // past the table
    EXPECT_FALSE(QorvanGFX::ValidChunky(5));
    EXPECT_EQ(QorvanGFX::ChunkyAddress(5), nullptr);
    EXPECT_EQ(QorvanGFX::ChunkyWidth(999), 0);
    EXPECT_FALSE(QorvanGFX::ValidAlphaChunky(4));
    EXPECT_TRUE(QorvanGFX::Chunky[6].InitAlpha(5, 4)); // makes 8-bit pixels first
    EXPECT_TRUE(QorvanGFX::ValidAlphaChunky(6));
    EXPECT_EQ(QorvanGFX::ChunkyBitDepth(6), 8);
    EXPECT_EQ(QorvanGFX::Chunky[6].AlphaMapSize, 20);
}

TEST_F(Chunky, ClearFillsRowsInEitherDepth) {
    QorvanGFX::InitChunky(1, 4, 3, 8);
    QorCol c;
    c.value = 0x1207;
    QorvanGFX::ClearChunky(1, c, 2);
    const u8 *p = QorvanGFX::ChunkyAddress(1);
    EXPECT_EQ(std::vector<u8>(p, p + 12), (std::vector<u8>{7, 7, 7, 7, 7, 7, 7, 7, 0, 0, 0, 0}));
    QorvanGFX::ClearChunky(1, c, 99); // more rows than the image: every row
    EXPECT_EQ(p[11], 7);
    QorvanGFX::InitChunky(2, 3, 2, 16);
    QorvanGFX::ClearChunky(2, c, 0); // 0: every row
    const u8 *q = QorvanGFX::ChunkyAddress(2);
    for (int i = 0; i < 12; i += 2) {
        EXPECT_EQ(q[i], 0x07);
        EXPECT_EQ(q[i + 1], 0x12);
    }
}

TEST_F(Chunky, RenderImageIsNeverFreedByIdAndTargetsStayValid) {
    QorvanGFX::InitChunky(0, 8, 8, 8);
    QorvanGFX::InitChunky(9, 8, 8, 8);
    QorvanGFX::FreeChunky(0);
    EXPECT_TRUE(QorvanGFX::ValidChunky(0));
    QorvanGFX::FreeChunky(9);
    EXPECT_FALSE(QorvanGFX::ValidChunky(9));

    QorvanGFX::UseChunky(0);
    QorvanGFX::UseChunky(9); // empty: the target stays
    EXPECT_EQ(QorvanGFX::UsedChunky(), 0u);
    EXPECT_EQ(QorvanGFX::pTargetChunky, &QorvanGFX::Chunky[0]);
    QorvanGFX::TargetChunkyID = 777;
    EXPECT_EQ(QorvanGFX::UsedChunky(), 0u);
}

TEST_F(Chunky, FreeLeavesABufferItDoesNotOwn) {
    ChunkyObject &c = QorvanGFX::Chunky[2];
    ASSERT_TRUE(c.Init(4, 4, 8));
    u8 *buffer = c.PixelData();
    c.Width = 5; // fields disagree with the size: not ours to release
    c.Free();
    EXPECT_EQ(c.PixelData(), nullptr);
    EXPECT_EQ(c.DataSize(), 0);
    EXPECT_EQ(QorvanMemory::MemorySize(buffer), 16u); // still a live block
    QorvanMemory::FreeMemory(buffer);
}

TEST_F(Chunky, CookieFollowsTheColourKey) {
    ChunkyObject &c = QorvanGFX::Chunky[1];
    ASSERT_TRUE(c.Init(2, 2, 8));
    memset(c.PixelData(), 5, 4);
    QorCol key;
    key.value = 0x0106; // at one byte per pixel only the low byte counts
    QorvanGFX::SetColourKey(key);
    c.CheckCookie();
    EXPECT_EQ(c.NeedsCookie(), 0);
    c.PixelData()[3] = 6;
    c.CheckCookie();
    EXPECT_EQ(c.NeedsCookie(), 1);
    ChunkyObject &d = QorvanGFX::Chunky[2];
    ASSERT_TRUE(d.Init(2, 1, 16));
    d.PixelData()[2] = 0x06;
    d.PixelData()[3] = 0x01;
    d.CheckCookie();
    EXPECT_EQ(d.NeedsCookie(), 1);
    QorvanGFX::SetColourKey(QorCol());
}

// Sizes from picture files reach Init: a width x height x depth that does not fit 31
// bits must be refused, never wrapped into a small buffer under a large image.
TEST_F(Chunky, SizesThatWouldWrapAreRefused) {
    struct Case {
        u16 width, height;
        u8 bitDepth;
    } cases[] = {
        {65535, 32769, 16}, // 2^32 + 65534 bytes
        {65535, 21846, 24}, // 2^32 + 65534 bytes
        {65535, 65535, 8},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(QorvanGFX::InitChunky(7, c.width, c.height, c.bitDepth)) << c.width << "x" << c.height;
        EXPECT_FALSE(QorvanGFX::ValidChunky(7));
        EXPECT_EQ(QorvanGFX::ChunkyWidth(7), 0);
    }

    // A record whose fields describe an impossible size does not own its buffer.
    ChunkyObject &r = QorvanGFX::Chunky[8];
    ASSERT_TRUE(r.Init(4, 4, 8));
    u8 *buffer = r.PixelData();
    r.Width = r.Height = 65535;
    r.Free();
    EXPECT_EQ(r.PixelData(), nullptr);
    EXPECT_EQ(QorvanMemory::MemorySize(buffer), 16u);
    QorvanMemory::FreeMemory(buffer);
}
