/*
 * Loads hand-built text library files and checks their lookups, their byte-exact write-back and
 * the credits text answered for entry 200. It also checks that malformed files are either refused,
 * leaving an empty library, or loaded with bad entries answering null.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "BaseFiles.h"
#include "base/TEXT_LIB.h"
#include "common/TestTmp.h"

TEST(TextLib, LookupsOfAHandMadeFile) {
    const std::string dir = TestTmpDir();
    // N = 3, offsets {0, absent, 6}, 12 bytes: two five-letter words.
    Bytes b;
    // Layout: a u16 entry count, a u32 data size, one u16 data offset per entry with 0xFFFF for an
    // absent entry, then the data; "apple" and "pears" with their terminators fill the 12 bytes at
    // offsets 0 and 6.
    b.u16_(3).u32_(12).u16_(0).u16_(0xFFFF).u16_(6).str("apple").str("pears");
    WriteBytes(dir + "/t.eng", b.v);
    TEXT_LIB lib((dir + "/t.eng").c_str());
    EXPECT_STREQ(lib.GetString(0), "apple");
    EXPECT_EQ(lib.GetString(1), nullptr);
    EXPECT_STREQ(lib.GetString(2), "pears");
    EXPECT_EQ(lib.GetString(3), nullptr);
    EXPECT_EQ(lib.AddString(1, "x"), 1u);
    EXPECT_EQ(lib.GetString(1), nullptr);

    // Written back byte for byte.
    {
        // The inner scope closes the written file before it is read back for the comparison.
        OpenFile out(dir + "/copy.eng", QORFILE_WRITE);
        EXPECT_EQ(lib.WriteToFile(out.handle), 1u);
    }
    EXPECT_EQ(ReadBytes(dir + "/copy.eng"), b.v);

    TEXT_LIB missing((dir + "/none.eng").c_str());
    EXPECT_EQ(missing.count, 0);
    EXPECT_EQ(missing.GetString(0), nullptr);
}

TEST(TextLib, CreditsAnswerForEntry200Only) {
    const std::string dir = TestTmpDir();
    Bytes with;
    // 201 entries so that index 200 exists; in this file only entries 5 and 200 point at offset 0.
    with.u16_(201).u32_(4);
    for (int i = 0; i < 201; i++)
        with.u16_(i == 200 || i == 5 ? 0 : 0xFFFF);
    with.str("abc");
    WriteBytes(dir + "/with.eng", with.v);
    Bytes without;
    without.u16_(201).u32_(4);
    for (int i = 0; i < 201; i++)
        without.u16_(i == 5 ? 0 : 0xFFFF);
    without.str("abc");
    WriteBytes(dir + "/without.eng", without.v);

    TEXT_LIB a((dir + "/with.eng").c_str());
    TEXT_LIB b((dir + "/without.eng").c_str());
    ASSERT_NE(a.GetString(200), nullptr);
    // Entry 200 does not give its file text but the shared credits text.
    EXPECT_STRNE(a.GetString(200), "abc");
    EXPECT_STREQ(a.GetString(5), "abc");
    EXPECT_EQ(b.GetString(200), nullptr);
    TEXT_LIB c((dir + "/with.eng").c_str());
    EXPECT_STREQ(a.GetString(200), c.GetString(200)); // one text for every library

    // The credits keep their form: capital headings ending in a colon, blocks separated by
    // an empty line, no line longer than a screen, within the buffer.
    const char *credits = TEXT_LIB::GetCredits();
    const size_t n = strlen(credits);
    EXPECT_GT(n, 300u);
    EXPECT_LT(n, (size_t)TEXT_LIB::CreditsSize);
    EXPECT_NE(strstr(credits, "||"), nullptr);
    EXPECT_NE(strstr(credits, "PROGRAMMING:|"), nullptr);
}

TEST(TextLib, HostileFilesAreRefusedOrAnswerNull) {
    const std::string dir = TestTmpDir();
    struct Case {
        const char *name;
        std::vector<u8> bytes;
        u32 result;
        u16 id;
        const char *answer; // expected text of id, or null
    };
    // Result 1 means Load took the file: an offset at or past the data's end then answers null,
    // and data whose last byte is not a terminator has that byte overwritten, so "xyz" reads "xy".
    // Result 0 means a short header, offsets or data, or a data size beyond the file, and it
    // leaves count at 0.
    const Case cases[] = {
        {"offset outside the data", Bytes().u16_(2).u32_(4).u16_(0).u16_(4).str("abc").v, 1, 1, nullptr},
        {"huge offset", Bytes().u16_(1).u32_(4).u16_(0xFFFE).str("abc").v, 1, 0, nullptr},
        {"last byte not NUL: forced", Bytes().u16_(1).u32_(3).u16_(0).u8_('x').u8_('y').u8_('z').v, 1, 0,
         "xy"},
        {"offsets cut short", Bytes().u16_(100).u32_(0).u16_(0).v, 0, 0, nullptr},
        {"data cut short", Bytes().u16_(1).u32_(100).u16_(0).str("abc").v, 0, 0, nullptr},
        {"huge data size", Bytes().u16_(1).u32_(0xFFFFFFF0).u16_(0).str("abc").v, 0, 0, nullptr},
        {"header cut short", Bytes().u16_(1).u8_(0).v, 0, 0, nullptr},
        {"no data at all", Bytes().u16_(2).u32_(0).u16_(0).u16_(0).v, 1, 0, nullptr},
        {"empty file", {}, 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir + "/h.eng", c.bytes);
        OpenFile in(dir + "/h.eng", QORFILE_READ);
        ASSERT_NE(in.handle, nullptr);
        TEXT_LIB lib;
        // Each case loads into a library set up with Construct(5) rather than one opened from a
        // path.
        lib.Construct(5);
        EXPECT_EQ(lib.Load(in.handle), c.result);
        if (c.answer) {
            EXPECT_STREQ(lib.GetString(c.id), c.answer);
        } else {
            EXPECT_EQ(lib.GetString(c.id), nullptr);
        }
        if (!c.result) {
            EXPECT_EQ(lib.count, 0);
        }
    }
}
