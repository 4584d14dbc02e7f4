// A raised button textured with its style's sprite, with a text in its middle (printed
// with a light shadow in print mode 0). Pressed, the face and the text sink 3 pixels;
// hovered or held, the face lights up; disabled, the whole button is darkened. A text
// wider than the button starts at its left edge and is cut at its right.
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class G_TEXT_REMAP_BUTTON : public GUI_ELEMENT {
  public:
    static constexpr u16 NotComputed = 0xFFFF;

    char *text;   // owned; null = none
    u16 textureX; // as G_ICON_REMAP_BUTTON's
    u16 textureY;

    G_TEXT_REMAP_BUTTON() { Clear(); }
    ~G_TEXT_REMAP_BUTTON() override { Destruct(); }

    void Clear();
    void Construct(const SYS_RECT &area, u16 id, const char *newText, u8 newStyle, u16 help, u32 key);
    void Destruct();

    // Keeps a copy; no redraw.
    void SetText(const char *newText);

    void Draw(GFX_VIEW *view) override;
};
