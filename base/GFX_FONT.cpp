/*
 * Holds up to 256 owned glyph sprites plus the line height, space width and spacing, loaded from a
 * .fnt file or built by Construct followed by AddCharBob. ReadfromFile reads the fixed 264-byte
 * header, then one sprite record for each byte value whose presence byte is exactly 1; WriteToFile
 * mirrors it. The width helpers and Print walk a text byte by byte with the same rules: ' '
 * advances by spaceWidth with no spacing, '~' adds nothing, '|' ends the line, and any other byte
 * advances by its glyph width plus spacing.
 */
#include "base/GFX_FONT.h"

#include <new>

#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"

GFX_FONT::GFX_FONT() : spaceWidth(0), height(0), spacing(0) { Clear(); }

GFX_FONT::GFX_FONT(const char *path) : spaceWidth(0), height(0), spacing(0) {
    Clear();
    void *file = QorvanFile::FileOpen(path, QORFILE_READ);
    if (!file)
        return;
    ReadfromFile(file);
    QorvanFile::FileClose(file);
}

GFX_FONT::~GFX_FONT() { Destruct(); }

void GFX_FONT::Clear() {
    for (GFX_BOB *&g : glyph)
        g = nullptr;
}

// Sets the sizes for a font built glyph by glyph with AddCharBob.
void GFX_FONT::Construct(u16 newHeight, s32 newSpacing, u16 newSpaceWidth) {
    Clear();
    height = newHeight;
    spacing = newSpacing;
    spaceWidth = newSpaceWidth;
}

void GFX_FONT::Destruct() {
    for (GFX_BOB *&g : glyph)
        delete g;
    Clear();
}

u32 GFX_FONT::AddCharBob(u8 code, const GFX_BOB *sprite) {
    // The old glyph is deleted first, so a refused sprite still leaves the slot empty.
    delete glyph[code];
    glyph[code] = nullptr;
    if (!sprite || !sprite->pixels)
        return 0;
    GFX_BOB *copy = new (std::nothrow) GFX_BOB();
    if (!copy)
        return 0;
    copy->Construct(sprite->width, sprite->height, sprite->pixels);
    if (!copy->pixels) {
        delete copy;
        return 0;
    }
    glyph[code] = copy;
    return 1;
}

u32 GFX_FONT::ReadfromFile(void *file) {
    Destruct();
    // Sizes are zeroed here and set only after every glyph record has been read, so a refused file
    // leaves them 0.
    height = spaceWidth = 0;
    spacing = 0;
    u8 head[8 + 256];
    if (QorvanFile::FileRead(file, head, sizeof head) != (s32)sizeof head)
        return 0;
    for (u32 code = 0; code < 256; code++) {
        // Only the value 1 marks a glyph; any other byte, 2 included, counts as absent and no
        // record is read for it.
        if (head[8 + code] != 1)
            continue;
        GFX_BOB *sprite = new (std::nothrow) GFX_BOB();
        if (!sprite || !sprite->ReadfromFile(file)) {
            delete sprite;
            Destruct();
            return 0;
        }
        glyph[code] = sprite;
    }
    // Note the order: height before space width in the file.
    height = QorvanEndian::GetWordLSB(head + 0);
    spaceWidth = QorvanEndian::GetWordLSB(head + 2);
    spacing = (s32)QorvanEndian::GetLongLSB(head + 4);
    return 1;
}

u32 GFX_FONT::WriteToFile(void *file) const {
    u8 head[8 + 256];
    QorvanEndian::PutWordLSB(head + 0, height);
    QorvanEndian::PutWordLSB(head + 2, spaceWidth);
    QorvanEndian::PutLongLSB(head + 4, (u32)spacing);
    for (u32 code = 0; code < 256; code++)
        head[8 + code] = glyph[code] && glyph[code]->pixels ? 1 : 0;
    if (QorvanFile::FileWrite(file, head, sizeof head) != (s32)sizeof head)
        return 0;
    for (u32 code = 0; code < 256; code++)
        if (head[8 + code] && !glyph[code]->WriteToFile(file))
            return 0;
    return 1;
}

u32 GFX_FONT::Load(void *file) {
    Destruct();
    return ReadfromFile(file);
}

// Integer arithmetic: height 12 gives 16, height 10 gives 13.
u16 GFX_FONT::GetLineFeed() const { return (u16)(height * 4 / 3); }

u16 GFX_FONT::GetCharWidth(u8 code) const {
    if (code == ' ')
        return spaceWidth;
    return glyph[code] ? glyph[code]->width : 0;
}

u16 GFX_FONT::GetTextWidth(const char *text) const {
    u16 width = 0;
    if (!text)
        return 0;
    // Stops at the first '|', so only the first line is measured; each step is cast to u16, so a
    // long text wraps at 65536.
    for (const u8 *p = (const u8 *)text; *p && *p != '|'; p++) {
        if (*p == ' ')
            width = (u16)(width + spaceWidth);
        else if (*p != '~')
            width = (u16)(width + GetCharWidth(*p) + (u32)spacing);
    }
    return width;
}

u16 GFX_FONT::GetCharsToDraw(u16 maxWidth, const char *text) const {
    if (!text)
        return 0xFFFF;
    u16 width = 0;
    for (u32 i = 0; text[i]; i++) {
        const u8 c = (u8)text[i];
        if (c == '|')
            return (u16)(i + 1);
        if (c == ' ')
            width = (u16)(width + spaceWidth);
        else if (c != '~')
            width = (u16)(width + GetCharWidth(c) + (u32)spacing);
        // Checked after the character is added, so the result is the index of the first character
        // that overflows; e.g. maxWidth 10, glyph widths 4 and spacing 1 give widths 5, 10, 15 and
        // return 2.
        if (width > maxWidth)
            return (u16)i;
    }
    return 0xFFFF;
}

void GFX_FONT::Print(GFX_VIEW *view, s32 x, s32 y, const char *text, GFX_COLOR colour, GFX_COLOR highlight,
                     u32 stopAtBar) const {
    if (!text)
        return;
    // The pen is kept in 64 bits: a font's spacing comes from a file and may be anything.
    s64 penX = x, penY = y;
    bool highlighted = false;
    for (const u8 *p = (const u8 *)text; *p; p++) {
        const u8 c = *p;
        if (c == '|') {
            if (stopAtBar)
                return;
            penX = x;
            penY += GetLineFeed();
        } else if (c == '~') {
            // Stays set until the next glyph that exists; it is cleared after that glyph even when
            // the glyph is not drawn, and a byte without a glyph leaves it set.
            highlighted = true;
        } else if (c == ' ') {
            penX += spaceWidth;
        } else {
            const GFX_BOB *g = glyph[c];
            if (g) {
                // The sprite calls take s32 positions, so a pen outside that range skips drawing,
                // but the pen still advances and later characters keep their places.
                const bool onScreen =
                    penX >= INT32_MIN && penX <= INT32_MAX && penY >= INT32_MIN && penY <= INT32_MAX;
                if (onScreen) {
                    if (highlighted)
                        g->PutColorized(view, (s32)penX, (s32)penY, highlight);
                    else if (colour)
                        g->PutColorized(view, (s32)penX, (s32)penY, colour);
                    else
                        g->Put(view, (s32)penX, (s32)penY);
                }
                highlighted = false;
                penX += g->width;
            }
            // Added for every non-space byte, even one without a glyph, matching GetTextWidth.
            penX += spacing;
        }
    }
}

void GFX_FONT::Print(GFX_VIEW *view, s32 x, s32 y, const char *text) const {
    Print(view, x, y, text, 0, 0, 0);
}

void GFX_FONT::Print(GFX_VIEW *view, s32 x, s32 y, const char *text, GFX_COLOR colour) const {
    // The highlight gets the same colour, so '~' has no visible effect in this form.
    Print(view, x, y, text, colour, colour, 0);
}
