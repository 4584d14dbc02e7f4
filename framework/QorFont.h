// One framework font: glyphs grabbed into a range of chunky images. Font f uses the
// image ids from MaxChunkies - 256 x (f + 1) upward.
#pragma once
#include "framework/QorTypes.h"

struct QorFont {
    u32 FirstImage;    // chunky id of glyph 0
    u16 GlyphCount;    // 0 in an empty font
    u8 FirstCharacter; // character code of glyph 0
    s16 Advance[256];  // advance in pixels of each glyph
    s16 FixedAdvance;  // advance of fixed-width printing
    s16 Height;        // line height
    u8 Valid;          // set once the glyphs were grabbed
    u8 BlitMode;       // 0x40 for glyphs with a soft alpha map, else 0

    QorFont() { Clear(); }
    void Clear() {
        FirstImage = 0;
        GlyphCount = 0;
        FirstCharacter = 0;
        for (int i = 0; i < 256; i++)
            Advance[i] = 0;
        FixedAdvance = 0;
        Height = 0;
        Valid = 0;
        BlitMode = 0;
    }
};
