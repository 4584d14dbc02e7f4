/*
 * Tests QorvanEndian's byte-order helpers in three groups. The memory readers and writers build or
 * lay out 16- and 32-bit values in a stated byte order. The in-place conversions turn stored
 * values into host values. The file readers and writers work through QorvanFile handles. The file
 * tests point the content path at a scratch folder, so names given to FileOpen resolve there,
 * while WriteBytes and ReadBytes use stdio on the same folder to set up or inspect raw bytes apart
 * from the code under test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/TestTmp.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"

using E = QorvanEndian;

TEST(EndianTest, MemoryReadersAssembleBytes) {
    const u8 b[4] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(E::GetLongMSB(b), 0x12345678u);
    EXPECT_EQ(E::GetLongLSB(b), 0x78563412u);
    EXPECT_EQ(E::GetWordMSB(b), 0x1234);
    EXPECT_EQ(E::GetWordLSB(b), 0x3412);
    // Bytes with the top bit set must not sign-extend: 0xFF in the high byte gives 0xFF800081, and
    // 0x81 stays one unsigned byte in the LSB result.
    const u8 high[4] = {0xFF, 0x80, 0x00, 0x81};
    EXPECT_EQ(E::GetLongMSB(high), 0xFF800081u);
    EXPECT_EQ(E::GetLongLSB(high), 0x810080FFu);
}

TEST(EndianTest, MemoryWritersAndConversions) {
    // The fifth byte 0xEE is a guard, and the five-byte comparisons below check that the long
    // writers touch exactly four bytes.
    u8 b[5] = {0, 0, 0, 0, 0xEE};
    E::PutWordMSB(b, 0x1234);
    EXPECT_EQ(b[0], 0x12);
    EXPECT_EQ(b[1], 0x34);
    E::PutWordLSB(b, 0x1234);
    EXPECT_EQ(b[0], 0x34);
    EXPECT_EQ(b[1], 0x12);
    E::PutLongMSB(b, 0xA1B2C3D4u);
    EXPECT_EQ(std::vector<u8>(b, b + 5), (std::vector<u8>{0xA1, 0xB2, 0xC3, 0xD4, 0xEE}));
    E::PutLongLSB(b, 0xA1B2C3D4u);
    EXPECT_EQ(std::vector<u8>(b, b + 5), (std::vector<u8>{0xD4, 0xC3, 0xB2, 0xA1, 0xEE}));

    // Stored little-endian bytes become the host value; converting twice gives the
    // original bytes back (the host is little-endian).
    u32 v;
    // b still holds D4 C3 B2 A1 from PutLongLSB, which a little-endian host already reads as
    // 0xA1B2C3D4, so each ConvertLongLSB call must leave it unchanged.
    memcpy(&v, b, 4);
    E::ConvertLongLSB(&v);
    EXPECT_EQ(v, 0xA1B2C3D4u);
    E::ConvertLongLSB(&v);
    EXPECT_EQ(v, 0xA1B2C3D4u);

    u8 m[4] = {0x01, 0x02, 0x03, 0x04};
    // After ConvertLongMSB, m holds 04 03 02 01, which a little-endian host reads as 0x01020304.
    E::ConvertLongMSB(m);
    u32 host;
    memcpy(&host, m, 4);
    EXPECT_EQ(host, 0x01020304u);
    E::ConvertLongMSB(m);
    EXPECT_EQ(std::vector<u8>(m, m + 4), (std::vector<u8>{0x01, 0x02, 0x03, 0x04}));
    u8 w[2] = {0xAB, 0xCD};
    // After ConvertWordMSB, w holds CD AB and reads as 0xABCD; ConvertWordLSB then changes nothing
    // on this host.
    E::ConvertWordMSB(w);
    u16 hw;
    memcpy(&hw, w, 2);
    EXPECT_EQ(hw, 0xABCD);
    E::ConvertWordLSB(w);
    memcpy(&hw, w, 2);
    EXPECT_EQ(hw, 0xABCD);

    f32 f;
    const u8 oneAndHalf[4] = {0x00, 0x00, 0xC0, 0x3F}; // 1.5f stored little-endian
    memcpy(&f, oneAndHalf, 4);
    // 1.5f is 0x3FC00000, stored low byte first, and -2 is FE FF, so each fix must leave the host
    // value as it was.
    QorEndianFix(f);
    EXPECT_EQ(f, 1.5f);
    s16 s;
    const u8 minusTwo[2] = {0xFE, 0xFF};
    memcpy(&s, minusTwo, 2);
    QorEndianFix(s);
    EXPECT_EQ(s, -2);
}

class EndianFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // dir keeps its trailing slash so WriteBytes and ReadBytes can append a bare name.
        dir = TestTmpDir() + "/";
        QorvanFile::SetContentPath(dir.c_str());
    }
    // Empties the content path so names used after this test no longer resolve inside its scratch
    // folder.
    void TearDown() override { QorvanFile::SetContentPath(""); }
    void WriteBytes(const char *name, const std::vector<u8> &bytes) {
        FILE *f = fopen((dir + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    std::vector<u8> ReadBytes(const char *name) {
        std::vector<u8> bytes;
        FILE *f = fopen((dir + name).c_str(), "rb");
        if (!f)
            return bytes;
        // c is an int so EOF stays apart from a 0xFF byte.
        for (int c; (c = fgetc(f)) != EOF;)
            bytes.push_back(static_cast<u8>(c));
        fclose(f);
        return bytes;
    }
    std::string dir;
};

TEST_F(EndianFileTest, WritersStoreEachOrder) {
    void *h = QorvanFile::FileOpen("w.bin", QORFILE_WRITE);
    ASSERT_NE(h, nullptr);
    // Each writer returns the bytes it stored: 2 for a word, 4 for a long.
    EXPECT_EQ(E::FileWriteWordMSB(h, 0x1234), 2);
    EXPECT_EQ(E::FileWriteWordLSB(h, 0x1234), 2);
    EXPECT_EQ(E::FileWriteLongMSB(h, 0x01020304u), 4);
    EXPECT_EQ(E::FileWriteLongLSB(h, 0x01020304u), 4);
    const u16 words[2] = {0xAABB, 0xCCDD};
    const u32 longs[1] = {0x11223344u};
    // The LSB array writer gives BB AA DD CC and the MSB one AA BB CC DD, matching the expected
    // bytes.
    E::FileWriteWordArrayLSB(h, words, 2);
    E::FileWriteWordArrayMSB(h, words, 2);
    E::FileWriteLongArrayLSB(h, longs, 1);
    E::FileWriteLongArrayMSB(h, longs, 1);
    QorvanFile::FileClose(h);
    EXPECT_EQ(ReadBytes("w.bin"), (std::vector<u8>{0x12, 0x34, 0x34, 0x12, 1,    2,    3,    4,    4,    3,
                                                   2,    1,    0xBB, 0xAA, 0xDD, 0xCC, 0xAA, 0xBB, 0xCC, 0xDD,
                                                   0x44, 0x33, 0x22, 0x11, 0x11, 0x22, 0x33, 0x44}));

    // And the readers give every value back.
    h = QorvanFile::FileOpen("w.bin", QORFILE_READ);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(E::FileReadWordMSB(h), 0x1234);
    EXPECT_EQ(E::FileReadWordLSB(h), 0x1234);
    EXPECT_EQ(E::FileReadLongMSB(h), 0x01020304u);
    EXPECT_EQ(E::FileReadLongLSB(h), 0x01020304u);
    // Each array is read back in the order it was written, so both halves must give the original
    // words.
    u16 w[4];
    E::FileReadWordArrayLSB(h, w, 2);
    E::FileReadWordArrayMSB(h, w + 2, 2);
    EXPECT_EQ(std::vector<u16>(w, w + 4), (std::vector<u16>{0xAABB, 0xCCDD, 0xAABB, 0xCCDD}));
    u32 l[2];
    E::FileReadLongArrayLSB(h, l, 1);
    E::FileReadLongArrayMSB(h, l + 1, 1);
    EXPECT_EQ(l[0], 0x11223344u);
    EXPECT_EQ(l[1], 0x11223344u);
    QorvanFile::FileClose(h);
}

// Bytes missing at the end of a file read as 0: two bytes left give their value,
// nothing left gives 0.
TEST_F(EndianFileTest, ShortReadsAtTheEnd) {
    WriteBytes("s.bin", {0x34, 0x12});
    void *h = QorvanFile::FileOpen("s.bin", QORFILE_READ);
    ASSERT_NE(h, nullptr);
    // Only 34 12 remain, and the missing high bytes read as 0, giving 0x00001234; the next two
    // reads find no bytes and return 0.
    EXPECT_EQ(E::FileReadLongLSB(h), 0x1234u);
    EXPECT_EQ(E::FileReadLongLSB(h), 0u);
    EXPECT_EQ(E::FileReadWordMSB(h), 0u);
    QorvanFile::FileClose(h);

    h = QorvanFile::FileOpen("s.bin", QORFILE_READ);
    ASSERT_NE(h, nullptr);
    // In MSB order the two bytes present land at the top: 34 12 00 00 gives 0x34120000.
    EXPECT_EQ(E::FileReadLongMSB(h), 0x34120000u);
    QorvanFile::FileClose(h);

    WriteBytes("odd.bin", {0xAB, 0xCD, 0xEF});
    h = QorvanFile::FileOpen("odd.bin", QORFILE_READ);
    ASSERT_NE(h, nullptr);
    u16 w[3] = {9, 9, 9};
    // Three bytes for three words: AB CD make 0xCDAB, EF with a zero high byte makes 0x00EF, and
    // the third word, with no bytes left, is written as 0 over its 9.
    E::FileReadWordArrayLSB(h, w, 3);
    EXPECT_EQ(std::vector<u16>(w, w + 3), (std::vector<u16>{0xCDAB, 0x00EF, 0}));
    QorvanFile::FileClose(h);
}
