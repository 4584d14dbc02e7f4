// Framework fonts: glyphs grabbed from a sheet, their widths, printing at the pen with
// shadows, and paragraphs.
#include <vector>

#include "GfxTestSupport.h"

namespace {

// A sheet of 8 x 10 cells, 8 to a row, for '!' to 'Z': glyph i is a bar 1 + i % 5
// wide and 6 high at 1, 2 of its cell, in colour 1 + i.
const u8 First = '!', Last = 'Z';
u32 BarWidth(u8 c) { return 1 + (c - First) % 5; }

class Fonts : public ImageTableFixture {
  protected:
    void SetUp() override {
        ImageTableFixture::SetUp();
        ASSERT_TRUE(QorvanGFX::InitChunky(1, 64, 80, 8));
        ChunkyObject &sheet = QorvanGFX::Chunky[1];
        for (u32 i = 0; i <= static_cast<u32>(Last - First); i++)
            for (u32 y = 2; y < 8; y++)
                for (u32 x = 1; x < 1 + BarWidth(static_cast<u8>(First + i)); x++)
                    sheet.Data[((i / 8) * 10 + y) * 64 + (i % 8) * 8 + x] = static_cast<u8>(1 + i);
        ASSERT_TRUE(QorvanGFX::GrabFont(1, 0, 0, 8, 10, 8, First, Last, 0, 10, QorvanGFX::COLOUR_BLACK));
        ASSERT_TRUE(QorvanGFX::InitChunky(2, 40, 30, 8));
        QorvanGFX::UseChunky(2);
    }
    u8 At(u32 x, u32 y) { return QorvanGFX::Chunky[2].Data[y * 40 + x]; }
};

} // namespace

TEST_F(Fonts, GlyphsAndWidths) {
    const QorFont &f = QorvanGFX::Font[0];
    EXPECT_EQ(f.FirstImage, 500u - 256u);
    EXPECT_EQ(f.GlyphCount, Last - First + 1);
    EXPECT_EQ(QorvanGFX::FontHeight(), 10);
    const struct {
        const char *text;
        u16 flags;
        s32 width;
    } widths[] = {
        {"A", 0, static_cast<s32>(BarWidth('A') + 1)},
        {"AB", 0, static_cast<s32>(BarWidth('A') + BarWidth('B') + 2)},
        {" ", 0, static_cast<s32>((BarWidth('A') + 1) / 2)}, // outside the font: half of 'A'
        {"a", 0, static_cast<s32>((BarWidth('A') + 1) / 2)},
        {"AB", 0x02, 12}, // fixed: cell width - 2
        {"", 0, 0},
    };
    for (const auto &w : widths)
        EXPECT_EQ(QorvanGFX::FontWidth(w.text, w.flags), w.width) << "'" << w.text << "' " << w.flags;

    // No font array, or an empty font selected: nothing to measure.
    QorvanGFX::UseFont(3); // only font 0 exists
    EXPECT_EQ(QorvanGFX::UsedFont, 0u);
    QorvanGFX::Font[0].Valid = 0;
    EXPECT_EQ(QorvanGFX::FontWidth("A", 0), 0);
    EXPECT_EQ(QorvanGFX::FontHeight(), 0);
}

TEST_F(Fonts, PrintingPutsGlyphsAtThePen) {
    GreyPalette();
    QorvanGFX::FontPrint(5, 10, "AB", 0, QorvanGFX::COLOUR_WHITE, -1);
    const u32 a = BarWidth('A'), b = BarWidth('B');
    // 'A' is back where it sat in its cell relative to the pen; 'B' one advance on.
    EXPECT_EQ(At(5, 12), 0);
    EXPECT_EQ(At(6, 12), 1 + 'A' - First);
    EXPECT_EQ(At(6 + a - 1, 17), 1 + 'A' - First);
    EXPECT_EQ(At(6 + a, 12), 0);
    EXPECT_EQ(At(5 + a + 1 + 1, 12), 1 + 'B' - First);
    EXPECT_EQ(At(5 + a + 1 + b, 17), 1 + 'B' - First);
    EXPECT_EQ(At(6, 18), 0);

    // Centred on x, as a silhouette; a shadow one pixel down-right blends with black.
    QorvanGFX::ClearChunky(2, QorCol(), 0);
    QorvanGFX::ClearChunky(
        2,
        [] {
            QorCol c;
            c.value = 100;
            return c;
        }(),
        0);
    QorCol seven;
    seven.value = 7;
    QorvanGFX::FontPrint(20, 10, "A", 0x01 | 0x04 | 0x20, seven, -1);
    const u32 left = 20 - (a + 1) / 2 + 1;
    EXPECT_EQ(At(left, 12), 7);
    EXPECT_EQ(At(left - 1, 12), 100);
    EXPECT_EQ(At(left + a, 18), 50) << "the shadow: half of black and the background";
    // Past the target's edges nothing is written.
    QorvanGFX::FontPrint(-3, 25, "ABCDEFGHIJKLMNOP", 0, QorvanGFX::COLOUR_WHITE, -1);
    QorvanGFX::FontPrint(2000000000, -2000000000, "AB", 0, QorvanGFX::COLOUR_WHITE, -1);
}

TEST_F(Fonts, ParagraphsBreakAtWords) {
    const s32 aa = QorvanGFX::FontWidth("AA", 0), space = QorvanGFX::FontWidth(" ", 0);
    const struct {
        const char *text;
        s32 width;
        s32 lines;
    } cases[] = {
        {"AA AA AA", 2 * aa + space, 2},
        {"AA AA AA", 2 * aa + space - 1, 3},
        {"AA AA AA", 1000, 1},
        {"AAAAAAAA AA", aa, 2},
        {"", 50, 0},
        {"AA", 0, 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QorvanGFX::FontPrintParagraph(0, 0, c.width, c.text, 0x80, QorvanGFX::COLOUR_WHITE, -1),
                  10 * c.lines)
            << c.text << " in " << c.width;
    }
    // Measuring draws nothing; printing draws each line one font height lower.
    for (u32 i = 0; i < 40u * 30u; i++)
        EXPECT_EQ(QorvanGFX::Chunky[2].Data[i], 0);
    EXPECT_EQ(QorvanGFX::FontPrintParagraph(0, 0, 2 * aa + space, "AA AA AA", 0, QorvanGFX::COLOUR_WHITE, -1),
              20);
    EXPECT_EQ(At(1, 2), 1 + 'A' - First);
    EXPECT_EQ(At(1, 12), 1 + 'A' - First);
    EXPECT_EQ(At(1 + aa + space, 12), 0) << "the third word went to the second line alone";
}
