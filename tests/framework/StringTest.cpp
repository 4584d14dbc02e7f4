/*
 * Checks the QorvanString helpers by their output on fixed inputs: ASCII-only character classes
 * and case changes, counted and plain copies, building and splitting strings, compare and search
 * with or without case, replacement, stripping, number conversion and the Pascal and 16-bit forms.
 * Most tests run a table of cases through one call and compare the buffer, naming the failing row
 * by its input. Null pointers handed to the case changers and to IntegerToString must simply be
 * accepted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/QorvanString.h"

using S = QorvanString;

TEST(StringTest, CharacterClassesAreAsciiOnly) {
    EXPECT_TRUE(S::IsAlpha('a') && S::IsAlpha('Z'));
    EXPECT_FALSE(S::IsAlpha('@') || S::IsAlpha('[') || S::IsAlpha('`') || S::IsAlpha('{'));
    EXPECT_FALSE(S::IsAlpha(static_cast<char>(0xE4))); // a Latin-1 letter is not one here
    EXPECT_TRUE(S::IsDigit('0') && S::IsDigit('9') && !S::IsDigit('a'));
    EXPECT_TRUE(S::IsAlphaNum('q') && S::IsAlphaNum('5') && !S::IsAlphaNum('_'));
    // Bytes outside ASCII pass through case changes as they are, both here and as the last byte of
    // the string below.
    EXPECT_EQ(S::ToUpper(static_cast<char>(0xE4)), static_cast<char>(0xE4));
    char s[] = "MixEd 1\xe4";
    S::StringToUpper(s);
    EXPECT_STREQ(s, "MIXED 1\xe4");
    S::StringToLower(s);
    EXPECT_STREQ(s, "mixed 1\xe4");
    S::StringToUpper(nullptr);
    S::StringToLower(nullptr);
}

TEST(StringTest, CountedCopyFillsOrLeavesNoTerminator) {
    char out[8];
    memset(out, 'x', sizeof out);
    // A 3-character source copied with count 5 gives "abc" and two zeros, and the sixth byte keeps
    // its 'x'.
    S::StringCopy(out, "abc", 5);
    EXPECT_EQ(std::string(out, 6), std::string("abc\0\0x", 6));
    memset(out, 'x', sizeof out);
    // A count equal to the length writes no terminator: out[3] stays 'x', so out is no string
    // until the next copy.
    S::StringCopy(out, "abc", 3);
    EXPECT_EQ(std::string(out, 4), "abcx");
    S::StringCopy(out, "hello");
    EXPECT_STREQ(out, "hello");
}

TEST(StringTest, BuildingStrings) {
    char s[32] = "world";
    S::StringInsert(s, "hello ");
    EXPECT_STREQ(s, "hello world");
    S::StringAttach(s, "!");
    EXPECT_STREQ(s, "hello world!");
    char empty[8] = "";
    S::StringInsert(empty, "head"); // nothing when either is empty
    EXPECT_STREQ(empty, "");
    S::StringInsert(s, "");
    EXPECT_STREQ(s, "hello world!");
    char left[32];
    // Returns the output buffer. It copies up to, not including, the first '=', and copies the
    // whole input when there is none.
    EXPECT_EQ(S::StringLeftPart("key=value", left, '='), left);
    EXPECT_STREQ(left, "key");
    S::StringLeftPart("novalue", left, '=');
    EXPECT_STREQ(left, "novalue");
    S::StringClear(s);
    EXPECT_EQ(S::StringLength(s), 0u);
    EXPECT_EQ(S::StringLength("four"), 4u);
}

TEST(StringTest, CompareAndSearch) {
    // A third argument of 0 ignores case and 1 compares exactly. Strings of different length never
    // match, not even as prefixes.
    EXPECT_TRUE(S::StringCompare("Data", "dATA", 0));
    EXPECT_FALSE(S::StringCompare("Data", "dATA", 1));
    EXPECT_TRUE(S::StringCompare("Data", "Data", 1));
    EXPECT_FALSE(S::StringCompare("Data", "Dat", 0));
    EXPECT_FALSE(S::StringCompare("", "a", 0));

    const char *text = "Open the Gate";
    // at is the offset into text, or -1 for null. "gate" without case finds "Gate" at 9, "e"
    // exactly finds the one in "Open" at 2, and an empty needle finds the start.
    struct Case {
        const char *needle;
        u8 exact;
        int at; // -1: not found
    } cases[] = {{"gate", 0, 9},   {"gate", 1, -1}, {"Gate", 1, 9}, {"", 1, 0},
                 {"Gates", 0, -1}, {"o", 0, 0},     {"e", 1, 2},    {"the gate", 0, 5}};
    for (const Case &c : cases) {
        const char *found = S::StringSearch(text, c.needle, c.exact);
        EXPECT_EQ(found ? found - text : -1, c.at) << c.needle;
    }
    EXPECT_EQ(S::StringSearch("", "a", 0), nullptr);
}

TEST(StringTest, ReplaceScansLeftToRightWithoutOverlap) {
    // Matching resumes after each replacement, so "aaa" with "aa" to "b" gives "b" then the
    // untouched "a". An empty find changes nothing.
    struct Case {
        const char *s, *find, *with, *result;
    } cases[] = {
        {"aaaa", "aa", "a", "aa"},    {"abcabc", "b", "XYZ", "aXYZcaXYZc"},
        {"aaa", "aa", "b", "ba"},     {"abc", "", "x", "abc"},
        {"", "a", "b", ""},           {"abc", "abc", "", ""},
        {"%s%s", "%s", "%d", "%d%d"}, {"none", "x", "y", "none"},
    };
    for (const Case &c : cases) {
        char s[64];
        strcpy(s, c.s);
        S::StringReplace(s, c.find, c.with);
        EXPECT_STREQ(s, c.result) << c.s << " / " << c.find;
    }
}

// A result that would not fit the 10,000-byte work buffer leaves the string as it was.
TEST(StringTest, ReplaceTooLongLeavesStringUnchanged) {
    std::string big(5000, 'a');
    // 20,001 bytes, so even the doubled result would fit this buffer. The limit under test is the
    // replacer's own work buffer.
    std::string buffer(20001, '\0');
    strcpy(&buffer[0], big.c_str());
    S::StringReplace(&buffer[0], "a", "bb"); // would give 10,000 bytes plus terminator
    EXPECT_EQ(std::string(buffer.c_str()), big);
    S::StringReplace(&buffer[0], "aa", "bbb"); // 7,500 bytes: fits
    EXPECT_EQ(std::string(buffer.c_str()), std::string(7500, 'b'));
}

TEST(StringTest, Stripping) {
    char s[64];
    // StripNonPrint keeps tab and 0x7f but drops newline, 0x01 and bytes from 0x80 up.
    // StripWhitespace trims tabs and spaces at both ends, keeping inner ones. A strip count past
    // the length leaves an empty string.
    struct Case {
        const char *in;
        void (*op)(char *);
        const char *out;
    } cases[] = {
        {"ab\tc\nd", S::StringStripNonPrint, "ab\tcd"},
        {"x\x7f\x80\xffy\x01", S::StringStripNonPrint, "x\x7fy"},
        {" \t a b \t ", S::StringStripWhitespace, "a b"},
        {"\t\t", S::StringStripWhitespace, ""},
        {"__a_b__", [](char *t) { S::StringStripLead(t, '_'); }, "a_b__"},
        {"__a_b__", [](char *t) { S::StringStripTrail(t, '_'); }, "__a_b"},
        {"____", [](char *t) { S::StringStripLead(t, '_'); }, ""},
        {"abcdef", [](char *t) { S::StringStripLeft(t, 2); }, "cdef"},
        {"abcdef", [](char *t) { S::StringStripRight(t, 2); }, "abcd"},
        {"abc", [](char *t) { S::StringStripLeft(t, 3); }, ""},
        {"abc", [](char *t) { S::StringStripRight(t, 7); }, ""},
    };
    for (const Case &c : cases) {
        strcpy(s, c.in);
        c.op(s);
        EXPECT_STREQ(s, c.out) << c.in;
    }
}

TEST(StringTest, NumbersBothWays) {
    // Leading white space is skipped, one sign is taken, and reading stops at the first non-digit,
    // so "+-5" has no digits and gives 0. 4294967297 is 2^32 + 1 and comes back as 1.
    struct Case {
        const char *s;
        s32 value;
    } cases[] = {
        {"  -42a", -42},
        {"+-5", 0},
        {"\t+17", 17},
        {"", 0},
        {"abc", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"4294967297", 1}, // wraps, never traps
    };
    for (const Case &c : cases)
        EXPECT_EQ(S::StringToInteger(c.s), c.value) << c.s;

    // 16 bytes: INT32_MIN needs 11 characters plus the terminator.
    char out[16];
    S::IntegerToString(out, INT32_MIN);
    EXPECT_STREQ(out, "-2147483648");
    S::IntegerToString(out, 305);
    EXPECT_STREQ(out, "305");
    S::IntegerToString(nullptr, 5);
    // Returns the length written: "ab", "-" and "007" make 6.
    EXPECT_EQ(S::StringPrint(out, "%s-%03d", "ab", 7), 6);
    EXPECT_STREQ(out, "ab-007");
}

TEST(StringTest, PascalAndSixteenBitForms) {
    std::string long300(300, 'q');
    u8 pascal[300];
    // The length byte is capped at 255 and pascal[255] holds the last character copied.
    S::StringToPascal(pascal, long300.c_str());
    EXPECT_EQ(pascal[0], 255);
    EXPECT_EQ(pascal[255], 'q');
    S::StringToPascal(pascal, "hi");
    EXPECT_EQ(pascal[0], 2);
    EXPECT_EQ(pascal[1], 'h');
    EXPECT_EQ(pascal[2], 'i');

    u16 wide[8];
    // Each byte is widened as a signed char, so 0xE9 becomes 0xFFE9, and a zero unit ends the
    // result.
    S::StringToUnicode(wide, "A\xe9");
    EXPECT_EQ(wide[0], 0x0041);
    EXPECT_EQ(wide[1], 0xFFE9); // sign-extended
    EXPECT_EQ(wide[2], 0);

    // Each unit gives its low byte: 0x0141 gives 'A' and 0x0062 gives 'b'. 0x0100 has a zero low
    // byte and ends the string before 0x0063.
    const u16 units[] = {0x0141, 0x0062, 0x0100, 0x0063, 0};
    char narrow[8];
    memset(narrow, 'x', sizeof narrow);
    S::UnicodeToString(narrow, units); // stops at the unit whose low byte is 0
    EXPECT_STREQ(narrow, "Ab");
}
