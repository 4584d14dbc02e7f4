// The kit's texts that the game shows in text views of several lines, broken into lines
// ('|') that fit their view. The toolkit's text view breaks a line where the next
// character no longer fits, in the middle of a word, and the main menu's text fields break
// at '|' only; the game's texts carry their line breaks themselves. Each view is listed
// with the font and the width it prints its lines with (the narrower layout where the two
// layouts differ). Texts that are also shown as one line (names, titles, help lines,
// formats) are not listed: they stay as they are written.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "base/GFX_FONT.h"
#include "tools/mkdata/MkTexts.h"

struct MkTextView {
    MkTextLibrary library;
    u16 first, last;  // the ids of the texts it shows, first..last
    const char *font; // the kit font it prints with (MkFonts)
    s32 width;        // pixels a line may take
    const char *view; // where the game shows it
};

// Every multi-line view of the game that prints texts of the kit's libraries.
const std::vector<MkTextView> &MkTextLines_Views();

// The text broken at spaces into lines no wider than width pixels in the font: a space
// where the next word would no longer fit becomes '|'. The breaks the text has are kept,
// lines that fit stay as they are, and a word wider than the width stands alone on its
// line (the only line that is then too wide).
std::string MkTextLines_Break(const char *text, const GFX_FONT &font, s32 width);

// The library's table with every text a view shows broken for that view (the broken texts
// live in storage, which must outlive the table); false when a view's font cannot be made.
bool MkTextLines_Apply(MkTextLibrary library, std::vector<MkText> &texts, std::deque<std::string> &storage);
