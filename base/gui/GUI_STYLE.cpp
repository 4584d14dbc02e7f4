/*
 * Resets a style and prints text in its font. PrintCentred works out the corner that centres a
 * string in a rectangle and hands it to PrintText, which draws a shadowed or a plain copy by
 * printMode.
 */
#include "base/gui/GUI_STYLE.h"

void GUI_STYLE::Clear() {
    font = nullptr;
    printMode = 0;
    frameLight = face = frameDark = disabledDark = 0;
    text = highlight = hoverText = spare = 0;
    sprite = nullptr;
}

void GUI_STYLE::PrintText(GFX_VIEW *view, s32 x, s32 y, const char *string, GFX_COLOR colour,
                          GFX_COLOR highlightColour, GFX_COLOR shadow) const {
    if (!font || !string)
        return;
    if (printMode == 0) {
        font->Print(view, x + 1, y, string, shadow);
        font->Print(view, x, y, string, colour, highlightColour, 0);
    } else {
        font->Print(view, x, y, string);
    }
}

void GUI_STYLE::PrintCentred(GFX_VIEW *view, const SYS_RECT &rect, const char *string, GFX_COLOR colour,
                             s32 shift) const {
    if (!font || !string)
        return;
    // Example: rect left 10, right 110 and a text 41 wide give (100 - 41) / 2 = 29, so x is 39. A
    // text wider than the rect gives a negative half and starts left of rect.left.
    const s32 x = rect.left + ((rect.right - rect.left) - (s32)font->GetTextWidth(string)) / 2;
    const s32 y = rect.top + ((rect.bottom - rect.top) - (s32)font->height) / 2;
    PrintText(view, x + shift, y + shift, string, colour, highlight, frameDark);
}
