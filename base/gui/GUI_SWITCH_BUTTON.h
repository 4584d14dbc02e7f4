// A raised text button that stays pressed while its value is set (an on/off switch).
// The owner toggles the value when it hears the click.
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class GUI_SWITCH_BUTTON : public GUI_ELEMENT {
  public:
    char *text; // owned (new[]); null = none
    u32 value;

    GUI_SWITCH_BUTTON() { Clear(); }
    ~GUI_SWITCH_BUTTON() override { Destruct(); }

    void Clear();
    void Construct(const SYS_RECT &newArea, const char *newText, u16 id, u8 newStyle, u32 newValue, u32 key);
    void Destruct();

    // Replaces the text by a copy (none when it cannot be allocated).
    void SetText(const char *newText);
    void SetValue(u32 newValue);
    void Toggle();

    void Draw(GFX_VIEW *view) override;
};
