/*
 * A push button that owns a copy of its text. Draw leaves the frame and the press offset to
 * DrawButtonFace, and uses the hover colour only while the button is enabled, not held and under
 * the pointer.
 */
#include "base/gui/GUI_TEXT_BUTTON.h"

#include "base/gui/GUI_STYLE.h"

void GUI_TEXT_BUTTON::Construct(const SYS_RECT &newArea, const char *newText, u16 id, u8 newStyle, u32 key) {
    Destruct();
    GUI_ELEMENT::Construct(newArea, id, newStyle, NoHelpText);
    accessKey = key;
    SetText(newText);
}

void GUI_TEXT_BUTTON::Destruct() {
    delete[] text;
    Clear();
}

void GUI_TEXT_BUTTON::SetText(const char *newText) {
    ReplaceText(text, newText);
    Redraw();
}

void GUI_TEXT_BUTTON::Draw(GFX_VIEW *view) {
    const GUI_STYLE *look = GetStyle();
    if (!look)
        return;
    const s32 shift = DrawButtonFace(view, *look);
    const bool up = !(flags & (FLAG_DISABLED | FLAG_LEFT_HELD | FLAG_RIGHT_HELD));
    const GFX_COLOR colour = up && (flags & FLAG_HOVER) ? look->hoverText : look->text;
    look->PrintCentred(view, GetScreenArea(), text, colour, shift);
}
