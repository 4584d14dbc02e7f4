#include <gtest/gtest.h>

#include "BaseFiles.h"
#include "GuardedView.h"
#include "base/GFX_FONT.h"
#include "common/TestTmp.h"

namespace {
// A font whose glyphs are solid blocks of 2 x 3 pixels in colour 1 (glyph 'W' is 3 wide).
struct BlockFont {
    GFX_FONT font;
    BlockFont(s32 spacing = 1) {
        font.Construct(3, spacing, 2);
        const u8 px[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
        GFX_BOB g;
        for (const char *c = "ABQuitMenu"; *c; c++) {
            g.Construct(2, 3, px);
            EXPECT_EQ(font.AddCharBob((u8)*c, &g), 1u);
        }
        g.Construct(3, 3, px);
        font.AddCharBob('W', &g);
    }
};

// Columns of the view's first rows that hold a colour, as a string of colour digits.
std::string Row(const GuardedView &g, s32 y) {
    std::string s;
    for (s32 x = 0; x < g.view.width; x++)
        s += "0123456789abcdef"[g.At(x, y) & 15];
    return s;
}
} // namespace

TEST(GfxFont, MeasuringAndLineBreaks) {
    BlockFont f;
    GFX_FONT &font = f.font;
    EXPECT_EQ(font.GetLineFeed(), 4);
    font.height = 13;
    EXPECT_EQ(font.GetLineFeed(), 17);
    font.height = 12;
    EXPECT_EQ(font.GetLineFeed(), 16);
    EXPECT_EQ(font.GetCharWidth(' '), 2);
    EXPECT_EQ(font.GetCharWidth('W'), 3);
    EXPECT_EQ(font.GetCharWidth('z'), 0);

    struct {
        const char *text;
        u16 width;
    } widths[] = {{"AB", 6}, {"A B", 8}, {"~AB", 6}, {"|AB", 0}, {"A|BBBB", 3}, {"zA", 4}, {"", 0}};
    for (auto &w : widths)
        EXPECT_EQ(font.GetTextWidth(w.text), w.width) << w.text;
    EXPECT_EQ(font.GetTextWidth(nullptr), 0);

    struct {
        u16 max;
        const char *text;
        u16 count;
    } breaks[] = {
        {100, "AB AB", 0xFFFF},                    // fits
        {6, "ABA", 2},                             // A=3, AB=6, ABA=9 > 6: the third overflows
        {5, "AB", 1},           {100, "AB|AB", 3}, // the bar at index 2 ends the line, bar included
        {2, "AB|AB", 0},        {0, "", 0xFFFF},   {3, "A~B", 2},
    };
    for (auto &b : breaks)
        EXPECT_EQ(font.GetCharsToDraw(b.max, b.text), b.count) << b.text << " in " << b.max;
}

TEST(GfxFont, PrintingColoursHighlightAndLines) {
    BlockFont f;
    // "~Quit" in colour 5 with highlight 12: the Q in 12, the others in 5; glyphs 3 apart.
    GuardedView g(16, 12);
    f.font.Print(&g.view, 1, 0, "~Quit", 5, 12, 0);
    EXPECT_EQ(Row(g, 0), "0cc0550550550000");
    // A|B: B at the start x, one line advance (4) lower; stop at bar prints only A.
    GuardedView h(8, 12);
    f.font.Print(&h.view, 2, 1, "A|B", 3, 3, 0);
    EXPECT_EQ(Row(h, 1), "00330000");
    EXPECT_EQ(Row(h, 5), "00330000");
    GuardedView s(8, 12);
    f.font.Print(&s.view, 2, 1, "A|B", 3, 3, 1);
    EXPECT_EQ(Row(s, 5), "00000000");
    // Short forms: own colours; one colour with '~' meaning nothing; highlight 0 without colours.
    GuardedView o(8, 4, 9);
    f.font.Print(&o.view, 0, 0, "A B");
    EXPECT_EQ(Row(o, 0), "11999119"); // A, spacing 1, space 2, B
    GuardedView one(8, 4);
    f.font.Print(&one.view, 0, 0, "~AB", 6);
    EXPECT_EQ(Row(one, 0), "66066000");
    GuardedView zero(8, 4, 9);
    f.font.Print(&zero.view, 0, 0, "~AB");
    EXPECT_EQ(Row(zero, 0), "00911999");
    // A missing glyph keeps the highlight for the next glyph, and still advances the spacing.
    GuardedView miss(8, 4);
    f.font.Print(&miss.view, 0, 0, "~zA", 5, 12, 0);
    EXPECT_EQ(Row(miss, 0), "0cc00000");
    // Printing off every edge stays in the view; a null text prints nothing.
    GuardedView edge(5, 3);
    f.font.Print(&edge.view, -4, -2, "WWW|WWW|WWW", 7, 8, 0);
    f.font.Print(&edge.view, 0, 0, nullptr);
    EXPECT_TRUE(edge.GuardsIntact());
    EXPECT_TRUE(g.GuardsIntact());
    // A hostile spacing cannot overflow the pen.
    f.font.spacing = INT32_MAX;
    f.font.Print(&edge.view, 0, 0, "AAAAAAAA", 7);
    f.font.spacing = INT32_MIN;
    f.font.Print(&edge.view, 0, 0, "AAAAAAAA", 7);
    EXPECT_TRUE(edge.GuardsIntact());
}

TEST(GfxFont, FileRoundTripAndRefusals) {
    const std::string dir = TestTmpDir();
    BlockFont f(-1);
    f.font.spaceWidth = 4;
    f.font.height = 11;
    // A glyph without pixels is written as absent, so the file reads back.
    f.font.glyph['E'] = new GFX_BOB();
    GFX_BOB empty;
    EXPECT_EQ(f.font.AddCharBob('F', &empty), 0u);
    EXPECT_EQ(f.font.glyph['F'], nullptr);
    {
        OpenFile out(dir + "/f.fnt", QORFILE_WRITE);
        EXPECT_EQ(f.font.WriteToFile(out.handle), 1u);
    }
    const std::vector<u8> bytes = ReadBytes(dir + "/f.fnt");
    ASSERT_GE(bytes.size(), 264u);
    EXPECT_EQ(bytes[0], 11); // height before space width in the file
    EXPECT_EQ(bytes[2], 4);
    EXPECT_EQ(bytes[4], 0xFF); // spacing -1
    EXPECT_EQ(bytes[8 + 'E'], 0);
    EXPECT_EQ(bytes[8 + 'A'], 1);

    GFX_FONT back((dir + "/f.fnt").c_str());
    EXPECT_EQ(back.height, 11);
    EXPECT_EQ(back.spaceWidth, 4);
    EXPECT_EQ(back.spacing, -1);
    EXPECT_EQ(back.glyph['E'], nullptr);
    EXPECT_EQ(back.GetCharWidth('W'), 3);
    EXPECT_EQ(back.GetTextWidth("QuitMenu"), f.font.GetTextWidth("QuitMenu"));

    GFX_FONT missing((dir + "/none.fnt").c_str());
    EXPECT_EQ(missing.height, 0);
    EXPECT_EQ(missing.GetTextWidth("AB"), 0);

    std::vector<u8> presence(256, 0);
    presence['A'] = 2; // only exactly 1 counts
    presence['B'] = 1;
    struct Case {
        const char *name;
        std::vector<u8> bytes;
        u32 result;
        bool hasB;
    };
    const Case cases[] = {
        {"presence 2 means no glyph", Bytes().u16_(9).u16_(3).u32_(1).raw(presence).sprite(2, 2).v, 1, true},
        {"glyph record missing", Bytes().u16_(9).u16_(3).u32_(1).raw(presence).v, 0, false},
        {"presence cut short", Bytes().u16_(9).u16_(3).u32_(1).u8_(0).v, 0, false},
        {"oversized glyph", Bytes().u16_(9).u16_(3).u32_(1).raw(presence).sprite(1, 4097).v, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir + "/c.fnt", c.bytes);
        OpenFile in(dir + "/c.fnt", QORFILE_READ);
        GFX_FONT font;
        EXPECT_EQ(font.Load(in.handle), c.result);
        EXPECT_EQ(font.glyph['A'], nullptr);
        EXPECT_EQ(font.glyph['B'] != nullptr, c.hasB);
        EXPECT_EQ(font.height, c.result ? 9 : 0);
    }
}
