// The tokenizer. Every text is copied into a heap block of exactly its length without a
// terminator, so AddressSanitizer stops any read past the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/PARSER.h"

namespace {
struct Text {
    std::unique_ptr<char[]> bytes;
    PARSER p;
    explicit Text(const std::string &s) : bytes(new char[s.size() ? s.size() : 1]) {
        memcpy(bytes.get(), s.data(), s.size());
        p.Construct(bytes.get(), (u32)s.size());
    }
    // Cursor as an offset from the start.
    long At() const { return p.current - bytes.get(); }
};
} // namespace

TEST(Parser, ReadNumCases) {
    struct Case {
        const char *text;
        u32 ok;
        s32 value;
        long cursor; // after the read
    } cases[] = {
        {"abc-12x", 1, -12, 6},
        {"no digits here", 0, 777, 0},
        {"- 7", 1, 7, 3},
        {"  42", 1, 42, 4},
        {"-0", 1, 0, 2},
        {"2147483647", 1, 2147483647, 10},
        {"2147483648", 1, (s32)0x80000000u, 10}, // wraps at 32 bits
        {"-2147483648", 1, (s32)0x80000000u, 11},
        {"4294967297", 1, 1, 10}, // 2^32 + 1
        {"99999999999999999999", 1, (s32)1661992959u, 20},
        {"x\0 5", 0, 777, 0}, // the NUL ends the search
    };
    for (const Case &c : cases) {
        const std::string s(c.text, c.text == std::string("x\0 5") ? 4 : strlen(c.text));
        Text t(s);
        s32 v = 777;
        EXPECT_EQ(t.p.ReadNum(v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(t.At(), c.cursor) << c.text;
    }
    // Two numbers in a row; the second read starts after the first.
    Text t("!SET 10 -3");
    s32 a = 0, b = 0;
    EXPECT_EQ(t.p.ReadNum(a), 1u);
    EXPECT_EQ(t.p.ReadNum(b), 1u);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, -3);
    EXPECT_EQ(t.p.ReadNum(a), 0u);
    EXPECT_EQ(t.At(), 10);
}

TEST(Parser, ReadFloatCases) {
    struct Case {
        const char *text;
        float value;
        long cursor;
    } cases[] = {{"12.50", 12.5f, 5},
                 {"3.5e+002", 3.5f, 8},
                 {"x-0.25;", -0.25f, 6},
                 {"1.2.5", 1.25f, 5},
                 {"7e1", 7.0f, 3}}; // the skip after 'e' stops at the end of the buffer
    for (const Case &c : cases) {
        Text t(c.text);
        float v = 0;
        EXPECT_EQ(t.p.ReadFloat(v), 1u) << c.text;
        EXPECT_FLOAT_EQ(v, c.value) << c.text;
        EXPECT_EQ(t.At(), c.cursor) << c.text;
    }
    Text none("abc");
    float v = 9;
    EXPECT_EQ(none.p.ReadFloat(v), 0u);
    EXPECT_EQ(v, 9);
}

TEST(Parser, LabelsFilenamesAndLines) {
    char out[64];
    {
        Text t("(x:_1 y)");
        EXPECT_EQ(t.p.ReadLabel(out, sizeof(out)), 1u);
        EXPECT_STREQ(out, "x:_1");
        EXPECT_EQ(t.At(), 5);
        EXPECT_EQ(t.p.ReadLabel(out, sizeof(out)), 1u);
        EXPECT_STREQ(out, "y");
        strcpy(out, "keep");
        EXPECT_EQ(t.p.ReadLabel(out, sizeof(out)), 0u); // only ')' is left
        EXPECT_STREQ(out, "keep");
        EXPECT_EQ(t.At(), 7);
    }
    {
        Text t("maps\\map01.dat rest");
        EXPECT_EQ(t.p.ReadFilename(out, sizeof(out)), 1u);
        EXPECT_STREQ(out, "maps\\map01.dat");
        Text u("maps\\map01.dat");
        EXPECT_EQ(u.p.ReadLabel(out, sizeof(out)), 1u);
        EXPECT_STREQ(out, "maps");
    }
    {
        Text t("!NAME Sir Robin of Ash\r\nsecond line\r\n");
        EXPECT_EQ(t.p.NextChar('!'), t.bytes.get());
        EXPECT_EQ(t.p.ReadLabel(out, sizeof(out)), 1u);
        EXPECT_STREQ(out, "NAME");
        EXPECT_EQ(t.p.ReadLine(out, sizeof(out)), 1u);
        EXPECT_STREQ(out, "Sir Robin of Ash");
        EXPECT_EQ(t.bytes[t.At()], '\r');
        EXPECT_EQ(t.p.ReadLine(out, sizeof(out)), 1u);
        EXPECT_STREQ(out, "second line");
        EXPECT_EQ(t.p.ReadLine(out, sizeof(out)), 0u);
    }
    {
        // A line that runs to the end of an unterminated buffer.
        Text t("last words");
        EXPECT_EQ(t.p.ReadLine(out, sizeof(out)), 1u);
        EXPECT_STREQ(out, "last words");
        EXPECT_EQ(t.At(), 10);
    }
}

TEST(Parser, LongTokensAreCutToTheCallersBuffer) {
    const std::string word(300, 'w');
    Text t(word + " next");
    char out[8];
    memset(out, 'Z', sizeof(out));
    EXPECT_EQ(t.p.ReadLabel(out, sizeof(out)), 1u);
    EXPECT_STREQ(out, "wwwwwww"); // 7 characters and the terminator
    EXPECT_EQ(t.At(), 300);       // the cursor passes the whole token
    EXPECT_EQ(t.p.ReadLabel(out, sizeof(out)), 1u);
    EXPECT_STREQ(out, "next");

    Text l(std::string("a") + std::string(100, ' ') + "b");
    char line[5];
    EXPECT_EQ(l.p.ReadLine(line, sizeof(line)), 1u);
    EXPECT_STREQ(line, "a   ");
    EXPECT_EQ(l.At(), 102);

    Text f("a.b.c.d.e");
    char name[4];
    EXPECT_EQ(f.p.ReadFilename(name, sizeof(name)), 1u);
    EXPECT_STREQ(name, "a.b");
    char one[1] = {'Q'};
    Text e("word");
    EXPECT_EQ(e.p.ReadLabel(one, 1), 1u);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(e.p.ReadLabel(one, 0), 0u); // no room at all: refused
    EXPECT_EQ(e.p.ReadLine(nullptr, 10), 0u);
}

TEST(Parser, SkipsStepsAndSearch) {
    Text t("ab  cd\tef");
    EXPECT_EQ(t.p.NextWhite(), t.bytes.get() + 2);
    EXPECT_EQ(t.At(), 0); // NextWhite does not move
    EXPECT_EQ(t.p.NextAlpha(), t.bytes.get());
    EXPECT_EQ(t.p.NextChar('e'), t.bytes.get() + 7);
    EXPECT_EQ(t.p.NextChar('a'), nullptr); // no 'a' after the cursor
    EXPECT_EQ(t.At(), 7);
    EXPECT_EQ(t.p.NextWhite(), nullptr);
    EXPECT_EQ(t.p.NextNum(), nullptr);
    EXPECT_EQ(t.At(), 7);

    EXPECT_EQ(t.p.StepForward(), 1u);
    EXPECT_EQ(t.p.StepForward(), 1u);
    EXPECT_EQ(t.At(), 9);
    EXPECT_EQ(t.p.StepForward(), 0u); // start + length is the last place
    EXPECT_EQ(t.p.NextAlNum(), nullptr);
    EXPECT_EQ(t.p.NextChar('f'), nullptr);
    t.p.current = t.bytes.get();
    EXPECT_EQ(t.p.StepBackward(), 0u);

    EXPECT_EQ(t.p.GotoString("cd"), 1u);
    EXPECT_EQ(t.At(), 4);
    EXPECT_EQ(t.p.GotoString("CD"), 0u);  // exact
    EXPECT_EQ(t.p.GotoString("efg"), 0u); // would run past the end
    EXPECT_EQ(t.p.GotoString("ef"), 1u);
    EXPECT_EQ(t.At(), 7);
    Text nul(std::string("ab\0cd", 5));
    EXPECT_EQ(nul.p.GotoString("cd"), 0u); // the text ends at the NUL
    EXPECT_EQ(nul.p.NextChar('c'), nullptr);

    // A '-' right before the digit is taken, also at the cursor itself, but not before start.
    Text m("-5");
    EXPECT_EQ(m.p.NextNum(), m.bytes.get());
    Text n("-5");
    n.p.start = n.bytes.get() + 1;
    n.p.current = n.p.start;
    n.p.length = 1;
    EXPECT_EQ(n.p.NextNum(), n.bytes.get() + 1);

    PARSER empty;
    s32 v = 3;
    char out[4];
    EXPECT_EQ(empty.ReadNum(v), 0u);
    EXPECT_EQ(empty.ReadLabel(out, sizeof(out)), 0u);
    EXPECT_EQ(empty.NextChar('a'), nullptr);
    EXPECT_EQ(empty.GotoString("a"), 0u);
    EXPECT_EQ(empty.StepForward(), 0u);
}

TEST(Parser, CharacterClassesUseTheLowSevenBits) {
    struct Case {
        u8 c;
        u32 alpha, num, white;
    } cases[] = {{'A', 1, 0, 0},  {'z', 1, 0, 0},  {'_', 1, 0, 0},  {':', 1, 0, 0},  {'5', 0, 1, 0},
                 {' ', 0, 0, 1},  {'\t', 0, 0, 1}, {'\r', 0, 0, 1}, {'(', 0, 0, 1},  {')', 0, 0, 0},
                 {'-', 0, 0, 0},  {'.', 0, 0, 0},  {'\\', 0, 0, 0}, {0, 0, 0, 0},    {0xC1, 1, 0, 0},
                 {0xA0, 0, 0, 1}, {0xB5, 0, 1, 0}, {0x80, 0, 0, 0}, {0xFF, 0, 0, 0}, {0x81, 0, 0, 1}};
    for (const Case &c : cases) {
        const char ch = (char)c.c;
        EXPECT_EQ(PARSER::IsAlpha(ch) != 0, c.alpha != 0) << (int)c.c;
        EXPECT_EQ(PARSER::IsNum(ch) != 0, c.num != 0) << (int)c.c;
        EXPECT_EQ(PARSER::IsWhite(ch) != 0, c.white != 0) << (int)c.c;
        EXPECT_EQ(PARSER::IsAlNum(ch) != 0, (c.alpha | c.num) != 0) << (int)c.c;
    }
    EXPECT_EQ(PARSER::StrLen("abc"), 3u);
    EXPECT_EQ(PARSER::StrLen(""), 0u);
    // A high byte counts as its low-seven-bit letter in a label.
    Text t("\xC1\xE2x 1");
    char out[8];
    EXPECT_EQ(t.p.ReadLabel(out, sizeof(out)), 1u);
    EXPECT_EQ(strlen(out), 3u);
}
