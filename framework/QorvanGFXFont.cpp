// The framework's fonts: glyphs grabbed from a sheet image into a range of chunky
// images, measured and printed with the blits.
#include <cstring>

#include "framework/QorvanGFX.h"

namespace {

// The selected font when it is ready to print.
QorFont *ValidFont() {
    if (!QorvanGFX::Font || QorvanGFX::UsedFont >= QorvanGFX::MaxFonts)
        return nullptr;
    QorFont &f = QorvanGFX::Font[QorvanGFX::UsedFont];
    return f.Valid ? &f : nullptr;
}

// The glyph of a character, or -1 when the font does not have it.
s32 Glyph(const QorFont &f, u8 c) {
    return c >= f.FirstCharacter && c - f.FirstCharacter < f.GlyphCount ? c - f.FirstCharacter : -1;
}

// How far the pen moves over a character: the fixed advance, the glyph's own, or half
// that of 'A' for a character the font does not have.
s32 Advance(const QorFont &f, u8 c, u16 flags) {
    if (flags & 0x02)
        return f.FixedAdvance;
    const s32 g = Glyph(f, c);
    if (g >= 0)
        return f.Advance[g];
    const s32 a = Glyph(f, 'A');
    return a >= 0 ? f.Advance[a] / 2 : 0;
}

} // namespace

bool QorvanGFX::GrabFont(u32 sheet, s32 x, s32 y, s32 cellWidth, s32 cellHeight, u32 cellsPerRow, u8 first,
                         u8 last, u16 grabFlags, s32 softness, QorCol colour) {
    if (!Font || UsedFont >= MaxFonts || !ValidChunky(sheet) || last < first || cellsPerRow == 0 ||
        cellWidth <= 0 || cellHeight <= 0 || MaxChunkies < 256 * (UsedFont + 1))
        return false;
    QorFont &f = Font[UsedFont];
    f.Clear();
    f.FirstImage = MaxChunkies - 256 * (UsedFont + 1);
    f.GlyphCount = static_cast<u16>(last - first + 1);
    f.FirstCharacter = first;
    f.FixedAdvance = static_cast<s16>(cellWidth - 2);
    f.Height = static_cast<s16>(cellHeight);
    f.BlitMode = (grabFlags & 0x08) ? 0x40 : 0;
    for (u32 i = 0; i < f.GlyphCount; i++) {
        const s64 cx = x + static_cast<s64>(i % cellsPerRow) * cellWidth;
        const s64 cy = y + static_cast<s64>(i / cellsPerRow) * cellHeight;
        const u32 id = f.FirstImage + i;
        // A cell outside the sheet gives an empty glyph that advances nothing.
        if (cx > 0x7FFFFFFF - cellWidth || cy > 0x7FFFFFFF - cellHeight ||
            !GrabChunky(id, sheet, static_cast<s32>(cx), static_cast<s32>(cy), cellWidth, cellHeight,
                        grabFlags, softness, colour)) {
            FreeChunky(id);
            continue;
        }
        f.Advance[i] = static_cast<s16>(Chunky[id].Width + 1);
    }
    f.Valid = 1;
    return true;
}

void QorvanGFX::UseFont(u32 n) {
    if (n < MaxFonts)
        UsedFont = n;
}

s32 QorvanGFX::FontHeight() {
    const QorFont *f = ValidFont();
    return f ? f->Height : 0;
}

s32 QorvanGFX::FontWidth(const char *text, u16 flags) {
    const QorFont *f = ValidFont();
    if (!f || !text)
        return 0;
    s64 width = 0;
    for (const u8 *c = reinterpret_cast<const u8 *>(text); *c; c++)
        width += Advance(*f, *c, flags);
    return static_cast<s32>(width > 0x7FFFFFFF ? 0x7FFFFFFF : width < -0x7FFFFFFF ? -0x7FFFFFFF : width);
}

void QorvanGFX::FontPrint(s32 x, s32 y, const char *text, u16 flags, QorCol colour, s32 percent) {
    const QorFont *f = ValidFont();
    if (!f || !text || !text[0])
        return;
    s64 penX = x;
    if (flags & 0x01)
        penX -= FontWidth(text, flags) / 2;
    s16 mode = f->BlitMode;
    if (flags & 0x08)
        mode = 8;
    if (flags & 0x10)
        mode = 16;
    if (flags & 0x20)
        mode = 2;
    if (flags & 0x40)
        mode = 4;
    const s32 e = Glyph(*f, 'e');
    const s32 depth = (e >= 0 ? f->Advance[e] : 0) / 8 + 1;
    for (const u8 *c = reinterpret_cast<const u8 *>(text); *c; c++) {
        const s32 g = Glyph(*f, *c);
        // Glyphs beyond the screen's reach are not drawn; the pen still moves.
        if (g >= 0 && penX >= -0x40000000 && penX <= 0x40000000) {
            const u32 id = f->FirstImage + static_cast<u32>(g);
            const s32 px = static_cast<s32>(penX);
            if (flags & 0x04) {
                if (!(mode & 0x40)) {
                    for (s32 k = depth; k >= 1; k--)
                        Blit(id, px + k, y + k, 4, COLOUR_BLACK, 50);
                } else {
                    const s32 d = depth > 1 ? depth - 1 : 1;
                    Blit(id, px + d, y + d, 0x42, COLOUR_BLACK, 50);
                }
            }
            Blit(id, px, y, mode, colour, percent);
        }
        penX += Advance(*f, *c, flags);
    }
}

s32 QorvanGFX::FontPrintParagraph(s32 x, s32 y, s32 width, const char *text, u16 flags, QorCol colour,
                                  s32 percent) {
    const QorFont *f = ValidFont();
    if (!f || !text)
        return 0;
    if (flags & 0x01)
        x += width / 2;
    const u32 longest = 1047;
    char line[longest + 1] = "";
    u32 length = 0;
    s32 height = 0;
    auto flush = [&]() {
        if (!(flags & 0x80))
            FontPrint(x, y + height, line, flags, colour, percent);
        height += f->Height;
        length = 0;
        line[0] = 0;
    };
    const char *p = text;
    while (*p) {
        const char *end = strchr(p, ' ');
        const u32 wordLength = static_cast<u32>(end ? end - p : strlen(p));
        // The line with the word added, if it fits the line's buffer.
        char candidate[longest + 1];
        u32 n = 0;
        if (length) {
            memcpy(candidate, line, length);
            candidate[length] = ' ';
            n = length + 1;
        }
        const bool roomy = n + wordLength <= longest;
        if (roomy) {
            memcpy(candidate + n, p, wordLength);
            candidate[n + wordLength] = 0;
        }
        if (length && (!roomy || FontWidth(candidate, flags) > width)) {
            flush(); // the word starts the next line
            continue;
        }
        // A line of its own for a word wider than the whole width (cut to the buffer).
        const u32 taken = roomy ? n + wordLength : longest;
        if (!roomy) {
            memcpy(candidate + n, p, longest - n);
            candidate[longest] = 0;
        }
        memcpy(line, candidate, taken + 1);
        length = taken;
        p += wordLength;
        if (*p == ' ')
            p++;
    }
    if (length)
        flush();
    return height;
}
