/*
 * An option button with a label. It owns a copy of its text and a value, and draws the label as "O
 * " followed by the text, with a shadow, putting an "X" over the O while the value is set.
 */
#include "base/gui/GUI_OPTION_BUTTON.h"

#include <string>

#include "base/gui/GUI_STYLE.h"

void GUI_OPTION_BUTTON::Clear() {
    text = nullptr;
    value = 0;
}

void GUI_OPTION_BUTTON::Construct(const SYS_RECT &newArea, const char *newText, u16 id, u8 newStyle,
                                  u32 newValue, u32 key) {
    // Destruct frees any earlier label first, so Construct can be called again on the same button.
    Destruct();
    GUI_ELEMENT::Construct(newArea, id, newStyle, NoHelpText);
    accessKey = key;
    SetText(newText);
    // Construct stores the value as 0 or 1, while SetValue stores its argument unchanged.
    value = newValue ? 1 : 0;
}

void GUI_OPTION_BUTTON::Destruct() {
    delete[] text;
    Clear();
}

void GUI_OPTION_BUTTON::SetText(const char *newText) {
    ReplaceText(text, newText);
    Redraw();
}

void GUI_OPTION_BUTTON::SetValue(u32 newValue) {
    value = newValue;
    Redraw();
}

void GUI_OPTION_BUTTON::Toggle() {
    // !value turns any non-zero value into 0, and 0 into 1.
    value = !value;
    Redraw();
}

// The label is always printed with its shadow, whatever the style's print mode.
void GUI_OPTION_BUTTON::Draw(GFX_VIEW *view) {
    RefreshBackground(view);
    const GUI_STYLE *look = GetStyle();
    if (!look || !look->font)
        return;
    GFX_COLOR colour = look->text, shadow = look->frameDark;
    if (flags & FLAG_DISABLED) {
        colour = look->frameDark;
        shadow = look->disabledDark;
    } else if (flags & FLAG_HOVER) {
        colour = look->hoverText;
    }
    const SYS_RECT s = GetScreenArea();
    // Centred vertically: a 20-pixel-high area with a 10-pixel font gives y = top + 5.
    const s32 y = s.top + ((s.bottom - s.top) - (s32)look->font->height) / 2;
    const std::string label = std::string("O ") + (text ? text : "");
    // The shadow is printed one pixel right of the label, then the label is printed over it.
    look->font->Print(view, s.left + 3, y, label.c_str(), shadow);
    look->font->Print(view, s.left + 2, y, label.c_str(), colour, look->highlight, 0);
    if (value)
        look->font->Print(view, s.left + 2, y, "X", colour);
}
