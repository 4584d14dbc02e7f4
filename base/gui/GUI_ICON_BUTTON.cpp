/*
 * A raised button: the face is drawn by its state, then the icon is tinted with the style's text
 * colour, or its hover colour while the pointer is over it, and placed at the centre of the area,
 * one pixel right and down while pressed.
 */
#include "base/gui/GUI_ICON_BUTTON.h"

#include "base/gui/GUI_STYLE.h"

void GUI_ICON_BUTTON::Construct(const SYS_RECT &newArea, GFX_BOB *newIcon, u16 id, u8 newStyle, u32 key) {
    GUI_ELEMENT::Construct(newArea, id, newStyle, NoHelpText);
    accessKey = key;
    icon = newIcon;
}

void GUI_ICON_BUTTON::Draw(GFX_VIEW *view) {
    const GUI_STYLE *look = GetStyle();
    // Without an owner or a style nothing is drawn, not even the face.
    if (!look)
        return;
    const s32 shift = DrawButtonFace(view, *look);
    if (!icon)
        return;
    const SYS_RECT s = GetScreenArea();
    const GFX_COLOR colour = (flags & FLAG_HOVER) ? look->hoverText : look->text;
    icon->PutColorized(view, s.left + (s.right - s.left) / 2 + shift, s.top + (s.bottom - s.top) / 2 + shift,
                       colour);
}
