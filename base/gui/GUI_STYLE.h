// The look of an element: its font, how its text is printed and its colours. A desktop
// holds twenty of them; widgets find theirs by the element's style index.
#pragma once
#include "base/GFX_BOB.h"
#include "base/GFX_FONT.h"
#include "base/GFX_VIEW.h"
#include "base/SYS_RECT.h"

struct GUI_STYLE {
    GFX_FONT *font;         // font of the element's text; not owned
    u32 printMode;          // 0: shadowed in the style's colours; other values: plain
    GFX_COLOR frameLight;   // light edge of raised frames
    GFX_COLOR face;         // face fill
    GFX_COLOR frameDark;    // dark edge of raised frames and the text shadow
    GFX_COLOR disabledDark; // dark edge of a disabled element
    GFX_COLOR text;         // text colour
    GFX_COLOR highlight;    // the glyph after a '~' in a text
    GFX_COLOR hoverText;    // text colour while the pointer is over the element
    GFX_COLOR spare;        // not read by the toolkit
    GFX_BOB *sprite;        // read by the game's own widgets; not owned

    // Everything zero, font and sprite null.
    void Clear();

    // Prints by the print mode: mode 0 puts the text one pixel to the right in the shadow
    // colour, then in place in colour with the highlight; any other mode prints once in the
    // glyphs' own colours. Nothing without a font.
    void PrintText(GFX_VIEW *view, s32 x, s32 y, const char *text, GFX_COLOR colour,
                   GFX_COLOR highlightColour, GFX_COLOR shadow) const;
    // PrintText centred in rect (halves rounded toward 0), moved right and down by shift,
    // with the frame-dark shadow.
    void PrintCentred(GFX_VIEW *view, const SYS_RECT &rect, const char *text, GFX_COLOR colour,
                      s32 shift) const;
};
