// The kit's texts of multi-line views, broken into lines for the view that shows them: the
// breaking itself on a font of known widths, and the written libraries read back with the
// game's readers against the written fonts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/GFX_BOB.h"
#include "base/GFX_FONT.h"
#include "base/TEXT_LIB.h"
#include "common/TestTmp.h"
#include "tools/mkdata/MkFonts.h"
#include "tools/mkdata/MkTextLines.h"
#include "tools/mkdata/MkTexts.h"

namespace {

// Every printable glyph 3 pixels wide, 1 pixel of spacing after it, a space of 4: a text of
// n characters is 4n pixels wide ('~' takes nothing).
void MakeEvenFont(GFX_FONT &font) {
    font.Construct(5, 1, 4);
    std::vector<u8> pixels(15, 1);
    GFX_BOB glyph;
    glyph.Construct(3, 5, pixels.data());
    for (u32 c = 33; c < 127; c++)
        if (c != '|' && c != '~')
            font.AddCharBob(static_cast<u8>(c), &glyph);
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '|')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

} // namespace

TEST(KitTextLines, WordsMoveWholeToTheNextLineAndTheTextsOwnBreaksStay) {
    GFX_FONT font;
    MakeEvenFont(font);
    const s32 width = 40; // ten characters
    const struct {
        const char *text, *broken;
    } cases[] = {
        {"ten chars.", "ten chars."},                 // fits to the last pixel
        {"one two three four", "one two|three four"}, // broken at the last space that fits
        {"first|second line that is long", "first|second|line that|is long"},
        {"TITLE||A paragraph here", "TITLE||A|paragraph|here"}, // empty lines kept
        {"a verylongwordindeed b", "a|verylongwordindeed|b"},   // a word too wide stands alone
        {"~Quit the game now", "~Quit the|game now"},           // the access key's mark takes no room
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::string broken = MkTextLines_Break(c.text, font, width);
        EXPECT_EQ(broken, c.broken);
        EXPECT_EQ(MkTextLines_Break(broken.c_str(), font, width), broken) << "broken twice";
    }
    EXPECT_EQ(MkTextLines_Break(nullptr, font, width), "");
}

TEST(KitTextLines, EveryTextOfAMultiLineViewFitsItsViewInTheWrittenLibraries) {
    const std::string dir = TestTmpDir();
    ASSERT_TRUE(MkFonts_Write(dir.c_str()));
    ASSERT_TRUE(MkTexts_Write(dir.c_str()));
    std::map<std::string, std::unique_ptr<GFX_FONT>> fonts;
    for (const MkTextView &v : MkTextLines_Views()) {
        std::unique_ptr<GFX_FONT> &font = fonts[v.font];
        if (!font)
            font = std::make_unique<GFX_FONT>((dir + "/data/gfx/fonts/" + v.font + ".fnt").c_str());
        ASSERT_GT(font->height, 0) << v.font;
    }
    for (MkTextLibrary library : {MKTEXT_GAME, MKTEXT_SETUP}) {
        const bool isGame = library == MKTEXT_GAME;
        const TEXT_LIB written((dir + (isGame ? "/data/misc/text.eng" : "/data/misc/setup.eng")).c_str());
        ASSERT_GT(written.count, 0);
        std::map<const MkTextView *, u32> shown;
        for (const MkText &source : MkTexts_Table(library)) {
            SCOPED_TRACE((isGame ? "game text " : "menu text ") + std::to_string(source.id));
            if (source.id == TEXT_LIB::CreditsId)
                continue; // answered with the credits built into the program
            const char *text = written.GetString(source.id);
            ASSERT_NE(text, nullptr);
            const MkTextView *view = nullptr;
            for (const MkTextView &v : MkTextLines_Views())
                if (v.library == library && source.id >= v.first && source.id <= v.last)
                    view = &v;
            if (!view) { // names, titles, help lines and formats are written as they are
                EXPECT_STREQ(text, source.text);
                continue;
            }
            shown[view]++;
            // Only spaces became breaks: every word is whole.
            const std::string was = source.text, is = text;
            ASSERT_EQ(is.size(), was.size()) << is;
            for (size_t i = 0; i < is.size(); i++)
                EXPECT_TRUE(is[i] == was[i] || (is[i] == '|' && was[i] == ' ')) << is << " at " << i;
            // No line is wider than the view.
            const GFX_FONT &font = *fonts[view->font];
            for (const std::string &line : Lines(is))
                EXPECT_LE(font.GetTextWidth(line.c_str()), view->width)
                    << "\"" << line << "\" in " << view->view;
        }
        for (const MkTextView &v : MkTextLines_Views()) {
            if (v.library == library) {
                EXPECT_GT(shown[&v], 0u) << "no text for " << v.view;
            }
        }
    }
}
