#include "base/gui/GUI_ICON_BUTTON.h"

#include "base/gui/GUI_STYLE.h"

void GUI_ICON_BUTTON::Construct(const SYS_RECT &newArea, GFX_BOB *newIcon, u16 id, u8 newStyle, u32 key) {
    GUI_ELEMENT::Construct(newArea, id, newStyle, NoHelpText);
    accessKey = key;
    icon = newIcon;
}

void GUI_ICON_BUTTON::Draw(GFX_VIEW *view) {
    const GUI_STYLE *look = GetStyle();
    if (!look)
        return;
    GFX_COLOR light = look->frameLight, fill = look->face, dark = look->frameDark;
    s32 shift = 0;
    if (flags & FLAG_DISABLED) {
        light = look->face;
        fill = look->frameDark;
        dark = look->disabledDark;
    } else if (flags & (FLAG_LEFT_HELD | FLAG_RIGHT_HELD)) {
        light = look->frameDark;
        dark = look->frameLight;
        shift = 1;
    }
    const SYS_RECT s = GetScreenArea();
    DrawRaised(view, s, fill, light, dark);
    if (!icon)
        return;
    const GFX_COLOR colour = (flags & FLAG_HOVER) ? look->hoverText : look->text;
    icon->PutColorized(view, s.left + (s.right - s.left) / 2 + shift, s.top + (s.bottom - s.top) / 2 + shift,
                       colour);
}
