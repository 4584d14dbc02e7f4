/*
 * Builds two test fonts and reads printed text back off an in-memory screen. MakeTinyFont turns
 * each table entry into a 3 x 5 bob in the given ink, and ReadCodeLines decodes text drawn with
 * the code font, whose glyphs are solid blocks coloured by their own byte.
 */
#include "GuiTestSupport.h"

#include <cstring>

namespace {
// Rows of three pixels, top to bottom, '1' = ink.
struct TinyGlyph {
    char code;
    const char *rows;
};
// Each rows string holds 15 characters, three per row over five rows; '-' as "000000111000000"
// inks only the middle row.
const TinyGlyph TinyGlyphs[] = {
    {'A', "010101111101101"}, {'B', "110101110101110"}, {'C', "011100100100011"}, {'D', "110101101101110"},
    {'E', "111100110100111"}, {'F', "111100110100100"}, {'G', "011100101101011"}, {'H', "101101111101101"},
    {'I', "111010010010111"}, {'J', "001001001101010"}, {'K', "101101110101101"}, {'L', "100100100100111"},
    {'M', "101111111101101"}, {'N', "110101101101101"}, {'O', "010101101101010"}, {'P', "110101110100100"},
    {'Q', "010101101110011"}, {'R', "110101110101101"}, {'S', "011100010001110"}, {'T', "111010010010010"},
    {'U', "101101101101111"}, {'V', "101101101101010"}, {'W', "101101111111101"}, {'X', "101101010101101"},
    {'Y', "101101010010010"}, {'Z', "111001010100111"}, {'0', "111101101101111"}, {'1', "010110010010111"},
    {'2', "110001010100111"}, {'3', "110001010001110"}, {'4', "101101111001001"}, {'5', "111100110001110"},
    {'6', "011100111101111"}, {'7', "111001010010010"}, {'8', "111101111101111"}, {'9', "111101111001110"},
    {'.', "000000000000010"}, {',', "000000000010100"}, {'!', "010010010000010"}, {'?', "110001010000010"},
    {'-', "000000111000000"}, {'+', "000010111010000"}, {':', "000010000010000"}, {'>', "100010001010100"},
    {'<', "001010100010001"}, {'/', "001001010100100"}, {'(', "010100100100010"}, {')', "010001001001010"},
    {'%', "101001010100101"}, {'=', "000111000111000"}, {'*', "101010111010101"},
};
} // namespace

void MakeTinyFont(GFX_FONT &font, u8 ink) {
    font.Construct(5, 1, 3);
    for (const TinyGlyph &t : TinyGlyphs) {
        u8 px[15];
        for (int i = 0; i < 15; i++)
            px[i] = t.rows[i] == '1' ? ink : 0;
        GFX_BOB g;
        g.Construct(3, 5, px);
        font.AddCharBob((u8)t.code, &g);
        // Each capital's bob is registered again under its small letter, so 'A' (65) also serves
        // 'a' (97).
        if (t.code >= 'A' && t.code <= 'Z')
            font.AddCharBob((u8)(t.code - 'A' + 'a'), &g);
    }
}

std::string ReadCodeLines(const Screen &screen) {
    // A code-font pixel holds its character's byte, so only the range 33 to 126 counts as ink;
    // background 0 and a space, which draws nothing, fall outside it.
    auto isCode = [](u8 p) { return p >= 33 && p < 127; };
    std::string out;
    for (s32 y = 0; y < screen.view.height; y++) {
        std::string line;
        s32 firstX = -1;
        for (s32 x = 0; x < screen.view.width; x++) {
            if (!isCode(screen.At(x, y)))
                continue;
            if (firstX < 0)
                firstX = x;
            line += (char)screen.At(x, y);
            // Together with the loop's increment, scanning resumes three columns on, at the
            // one-pixel spacing column before the next glyph.
            x += 2; // the rest of the glyph
        }
        if (line.empty())
            continue;
        // Lines are joined by single spaces, as in "0,0:AB 4,6:C".
        out += (out.empty() ? "" : " ") + std::to_string(firstX) + "," + std::to_string(y) + ":" + line;
        // With the loop's increment, scanning skips the rest of the five-row glyph band.
        y += 4; // the rest of the band
    }
    return out;
}
