// A bitmap font of up to 256 glyph sprites, one per byte value, drawn with their hot spot.
// In printed texts '|' starts a new line and '~' highlights the next glyph (the menus mark
// a button's access key with it).
//
// .fnt file (little-endian):
//   0    u16 height
//   2    u16 space width
//   4    s32 spacing
//   8    256 presence bytes, one per byte value: exactly 1 = a glyph record follows
//   264  one sprite record (see GFX_BOB) per present glyph, in byte-value order
// A file that ends early or holds a refused sprite record is refused whole.
#pragma once
#include "base/GFX_BOB.h"

class GFX_FONT {
  public:
    u16 spaceWidth;      // advance of ' ' in pixels
    u16 height;          // font height in pixels; the line advance is height * 4 / 3
    s32 spacing;         // pixels added after every printed character other than ' '
    GFX_BOB *glyph[256]; // owned; null = no glyph

    GFX_FONT();
    // Reads the file at path; without glyphs and with all sizes 0 when it cannot be
    // opened or is refused.
    explicit GFX_FONT(const char *path);
    ~GFX_FONT();
    GFX_FONT(const GFX_FONT &) = delete;
    GFX_FONT &operator=(const GFX_FONT &) = delete;

    // Forgets every glyph without freeing it.
    void Clear();
    void Construct(u16 height, s32 spacing, u16 spaceWidth);
    void Destruct();
    // Replaces the glyph at code by a copy of the sprite's pixels (hot spot 0); a sprite
    // without pixels leaves the slot empty and gives 0.
    u32 AddCharBob(u8 code, const GFX_BOB *sprite);

    // 1, or 0 when the file is refused (the font is then empty, all sizes 0).
    u32 ReadfromFile(void *file);
    // Glyphs without pixels are written as absent so that the file always reads back.
    u32 WriteToFile(void *file) const;
    u32 Load(void *file);

    u16 GetLineFeed() const;
    // The space width for ' ', else the glyph's width (0 without a glyph); no spacing.
    u16 GetCharWidth(u8 code) const;
    // Width up to the NUL or the first '|', spacing included, in 16 bits.
    u16 GetTextWidth(const char *text) const;
    // Characters of the text's first line that fit in maxWidth: i + 1 at a '|' at index i,
    // the index of the first character that overflows, or 0xFFFF when everything fits.
    u16 GetCharsToDraw(u16 maxWidth, const char *text) const;

    // Colour 0 draws the glyphs in their own colours; stopAtBar ends printing at a '|'.
    void Print(GFX_VIEW *view, s32 x, s32 y, const char *text, GFX_COLOR colour, GFX_COLOR highlight,
               u32 stopAtBar) const;
    void Print(GFX_VIEW *view, s32 x, s32 y, const char *text) const;
    void Print(GFX_VIEW *view, s32 x, s32 y, const char *text, GFX_COLOR colour) const;
};
