/*
 * An on/off button whose pressed look comes from value rather than from held mouse buttons. Toggle
 * and SetValue change the value and queue a repaint. Draw swaps the frame colours and shifts the
 * text two pixels while the value is set. Construct first frees any old text, so it can be called
 * again on a live button.
 */
#include "base/gui/GUI_SWITCH_BUTTON.h"

#include "base/gui/GUI_STYLE.h"

void GUI_SWITCH_BUTTON::Clear() {
    text = nullptr;
    value = 0;
}

void GUI_SWITCH_BUTTON::Construct(const SYS_RECT &newArea, const char *newText, u16 id, u8 newStyle,
                                  u32 newValue, u32 key) {
    Destruct();
    GUI_ELEMENT::Construct(newArea, id, newStyle, NoHelpText);
    accessKey = key;
    SetText(newText);
    value = newValue;
}

void GUI_SWITCH_BUTTON::Destruct() {
    delete[] text;
    Clear();
}

void GUI_SWITCH_BUTTON::SetText(const char *newText) {
    ReplaceText(text, newText);
    Redraw();
}

void GUI_SWITCH_BUTTON::SetValue(u32 newValue) {
    value = newValue;
    Redraw();
}

void GUI_SWITCH_BUTTON::Toggle() {
    // !value turns any non-zero value into 0, so a value of 5 set through SetValue toggles to 0.
    value = !value;
    Redraw();
}

// The pressed look follows the value, not the mouse buttons.
void GUI_SWITCH_BUTTON::Draw(GFX_VIEW *view) {
    const GUI_STYLE *look = GetStyle();
    if (!look)
        return;
    GFX_COLOR light = look->frameLight, fill = look->face, dark = look->frameDark, colour = look->text;
    s32 shift = 0;
    if (value) {
        light = look->disabledDark;
        fill = look->frameDark;
        dark = look->frameLight;
        colour = look->face;
        shift = 2;
    }
    // Disabled overrides the frame colours of either state but keeps the text colour and shift
    // chosen above. The hover colour applies only to a released, enabled switch.
    if (flags & FLAG_DISABLED) {
        light = look->face;
        fill = look->frameDark;
        dark = look->disabledDark;
    } else if (!value && (flags & FLAG_HOVER)) {
        colour = look->hoverText;
    }
    const SYS_RECT s = GetScreenArea();
    DrawRaised(view, s, fill, light, dark);
    look->PrintCentred(view, s, text, colour, shift);
}
