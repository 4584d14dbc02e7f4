// The lobby's chat: the newest lines of the conversation (at most `maximumLines`), printed
// top-down over the menu's background shaded with its remap table 0. A '~' before a glyph
// prints it in the style's highlight colour (the speaker's name and colon).
//
// The text is one owned string with the lines joined by '|'; a line added with a '|' in it
// counts as the lines it makes (the lobby turns a peer's '|' into a blank before it comes
// here).
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class Z_MAIN_CHAT_VIEW : public GUI_ELEMENT {
  public:
    char *text;       // owned; null = no line yet
    u16 maximumLines; // at least 1

    Z_MAIN_CHAT_VIEW() { Clear(); }
    ~Z_MAIN_CHAT_VIEW() override { Destruct(); }

    // No text, one line at most.
    void Clear();
    // A passive element without command.
    void Construct(const SYS_RECT &area, u8 newStyle, u16 newMaximumLines);
    void Destruct();

    // Appends a line (null or empty: nothing) and keeps the newest maximumLines; redraws.
    void AddText(const char *line);
    // Every line gone; redraws.
    void ClearText();

    void Draw(GFX_VIEW *view) override;
};
