// The frameless text button written on the briefing's paper (the start button): the menu's
// background repaints the paper under it, and only its text is drawn. Idle, the text takes
// its style's shadow print; while the pointer is over it or it is pressed, the text is always
// printed twice, at x - 1 in the style's frame-light colour and at x in its text colour. With
// the briefing's style (frame light and text the same palette index) the idle text keeps
// its glyphs' own colours and the hovered one turns that colour and bold.
#pragma once
#include "base/GFX_VIEW.h"
#include "base/gui/GUI_ELEMENT.h"

class Z_MAIN_TEXT_PAPER_BUTTON : public GUI_ELEMENT {
  public:
    char *text; // owned copy; null = none

    Z_MAIN_TEXT_PAPER_BUTTON() { Clear(); }
    // The text of the menu's text library with that id (none when it has none).
    Z_MAIN_TEXT_PAPER_BUTTON(const SYS_RECT &area, u16 command, u16 textId, u8 style, u32 accessKey);
    ~Z_MAIN_TEXT_PAPER_BUTTON() override { Destruct(); }

    void Clear() { text = nullptr; }
    void Construct(const SYS_RECT &area, u16 command, const char *newText, u8 newStyle, u32 key);
    void Destruct();
    void SetText(const char *newText);

    void Draw(GFX_VIEW *view) override;
};
