// The main menu's textured button: a patch of its style's sprite as the face, a three-pixel
// bevel, a hover highlight and a centred text, all drawn with the menu's remap tables
// (lpMAINDESKTOP: 1 dark, 2 light, 3 hover). While a mouse button is held on it, face and
// text move 3 pixels right and down under a dark band, and the dark bevel goes.
//
// The patch is chosen at the first draw with the C library's generator (never the world's)
// and kept: x in 0 .. sprite width - button width - 2, y likewise; 0 where the sprite is not
// at least two pixels larger than the button. A style without a sprite draws no face.
#pragma once
#include "base/GFX_VIEW.h"
#include "base/gui/GUI_ELEMENT.h"
#include "base/gui/GUI_STYLE.h"

class Z_MAIN_TEXT_BUTTON : public GUI_ELEMENT {
  public:
    static constexpr u16 NO_TEXTURE = 0xFFFF;

    char *text;             // owned copy; null = none
    u16 TextureX, TextureY; // top-left of the face's patch in the style sprite
    Z_MAIN_TEXT_BUTTON() { Clear(); }
    // The text of the menu's text library with that id (none when it has none).
    Z_MAIN_TEXT_BUTTON(const SYS_RECT &area, u16 command, u16 textId, u8 style, u32 accessKey);
    ~Z_MAIN_TEXT_BUTTON() override { Destruct(); }

    void Clear();
    void Construct(const SYS_RECT &area, u16 command, const char *newText, u8 newStyle, u32 key);
    void Destruct();
    void SetText(const char *newText);

    void Draw(GFX_VIEW *view) override;
};

// The menu's widgets share these. The text's place in a w x h area: centred when narrower
// than w (else at 0), vertically centred on the font's height.
void Z_MAIN_TextPosition(const GFX_FONT &font, s32 w, s32 h, const char *text, s32 &x, s32 &y);
// The menu's desktop repaints its background under the element (its screen area).
void Z_MAIN_RefreshUnder(const GUI_ELEMENT &element, GFX_VIEW *view);
// The shadow print of a style: with print mode 0 once at (x - 1, y) in the frame-light colour,
// then at (x, y) in the text colour; with any other mode once at (x, y) in the glyphs' own
// colours. Either way a '~' marked glyph takes the style's highlight colour.
void Z_MAIN_ShadowPrint(GFX_VIEW *view, const GUI_STYLE &style, s32 x, s32 y, const char *text);
