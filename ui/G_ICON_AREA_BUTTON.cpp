#include "ui/G_ICON_AREA_BUTTON.h"

#include "base/GFX_BOB.h"
#include "ui/G_MISC.h"
#include "ui/G_WIDGET_LOOK.h"

void G_ICON_AREA_BUTTON::Clear() {
    sprites[0] = sprites[1] = sprites[2] = nullptr;
    value = 0;
}

void G_ICON_AREA_BUTTON::Construct(const SYS_RECT &newArea, u16 id, GFX_BOB *const *threeSprites, u16 help,
                                   u32 key) {
    Clear();
    GUI_ELEMENT::Construct(newArea, id, 0, help);
    accessKey = key;
    if (threeSprites)
        for (u32 i = 0; i < 3; i++)
            sprites[i] = threeSprites[i];
}

void G_ICON_AREA_BUTTON::SetValue(u32 newValue) {
    value = newValue;
    Redraw();
}

void G_ICON_AREA_BUTTON::Draw(GFX_VIEW *view) {
    if (!view)
        return;
    // The shading below works on what lies under the button: it must be the window's ground,
    // not the button as last drawn, or every redraw at value 0 would darken it again.
    RefreshBackground(view);
    const SYS_RECT S = GetScreenArea();
    if (sprites[BACKGROUND])
        sprites[BACKGROUND]->Put(view, S.left, S.top);
    const GFX_BOB *face = (value || (flags & FLAG_HOVER)) ? sprites[HIGHLIGHTED] : sprites[NORMAL];
    if (face)
        face->Put(view, S.left + G_WIDGET_LOOK_Width(S) / 2, S.top + G_WIDGET_LOOK_Height(S) / 2);
    if (value == 0)
        if (const u8 *shade = G_MISC_GetGuiRemapTable(2)) {
            view->BarRemap(S, shade);
            view->BarRemap(S, shade);
        }
}
