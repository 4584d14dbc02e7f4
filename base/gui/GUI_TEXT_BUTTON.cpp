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
    char *copy = NewTextCopy(newText); // before the old one goes: it may be the same text
    delete[] text;
    text = copy;
    Redraw();
}

void GUI_TEXT_BUTTON::Draw(GFX_VIEW *view) {
    const GUI_STYLE *look = GetStyle();
    if (!look)
        return;
    GFX_COLOR light = look->frameLight, fill = look->face, dark = look->frameDark, colour = look->text;
    s32 shift = 0;
    if (flags & FLAG_DISABLED) {
        light = look->face;
        fill = look->frameDark;
        dark = look->disabledDark;
    } else if (flags & (FLAG_LEFT_HELD | FLAG_RIGHT_HELD)) {
        light = look->frameDark;
        dark = look->frameLight;
        shift = 1;
    } else if (flags & FLAG_HOVER) {
        colour = look->hoverText;
    }
    const SYS_RECT s = GetScreenArea();
    DrawRaised(view, s, fill, light, dark);
    look->PrintCentred(view, s, text, colour, shift);
}
