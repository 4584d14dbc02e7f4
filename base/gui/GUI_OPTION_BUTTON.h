// A check box drawn as text: "O label", with an "X" over the O while the value is set.
// The owner toggles the value when it hears the click.
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class GUI_OPTION_BUTTON : public GUI_ELEMENT {
  public:
    char *text; // owned (new[]); null = none
    u32 value;  // 0 or 1

    GUI_OPTION_BUTTON() { Clear(); }
    ~GUI_OPTION_BUTTON() override { Destruct(); }

    // Text null, value 0 (nothing freed).
    void Clear();
    // value is stored as 1 when non-zero.
    void Construct(const SYS_RECT &newArea, const char *newText, u16 id, u8 newStyle, u32 newValue, u32 key);
    void Destruct();

    // Replaces the text by a copy (none when it cannot be allocated).
    void SetText(const char *newText);
    void SetValue(u32 newValue);
    void Toggle();

    void Draw(GFX_VIEW *view) override;
};
