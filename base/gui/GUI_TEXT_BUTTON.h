// A raised button with a centred text; it looks pressed while a button is held on it.
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class GUI_TEXT_BUTTON : public GUI_ELEMENT {
  public:
    char *text; // owned (new[]); null = none

    GUI_TEXT_BUTTON() { Clear(); }
    ~GUI_TEXT_BUTTON() override { Destruct(); }

    void Clear() { text = nullptr; }
    void Construct(const SYS_RECT &newArea, const char *newText, u16 id, u8 newStyle, u32 key);
    void Destruct();

    // Replaces the text by a copy (none when it cannot be allocated).
    void SetText(const char *newText);

    void Draw(GFX_VIEW *view) override;
};
