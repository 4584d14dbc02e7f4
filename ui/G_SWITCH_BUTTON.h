// An on/off line: "O " and its text, with an "X" printed over the O while on. Its texts
// are player names (of peers too): the label is composed at whatever length it has.
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class G_SWITCH_BUTTON : public GUI_ELEMENT {
  public:
    char *text; // owned; null = none (nothing is drawn)
    u32 value;  // 0 off, else on

    G_SWITCH_BUTTON() { Clear(); }
    ~G_SWITCH_BUTTON() override { Destruct(); }

    void Clear();
    // No help text.
    void Construct(const SYS_RECT &area, u16 id, const char *newText, u8 newStyle, u32 newValue);
    void Destruct();

    // Replaces the text and redraws, even when it is the same.
    void SetText(const char *newText);
    void SetValue(u32 newValue);
    // value := !value, redrawn; the new value.
    u32 ToggleValue();

    void Draw(GFX_VIEW *view) override;
};
