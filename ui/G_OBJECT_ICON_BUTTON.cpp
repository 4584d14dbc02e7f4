/*
 * A button that draws its own GFX_BOB, built from a given sprite's size, pixels and hot spot,
 * centred in its area and lit while hovered; Construct builds that icon and Destruct frees it.
 */
#include "ui/G_OBJECT_ICON_BUTTON.h"

#include <new>

#include "base/GFX_BOB.h"
#include "ui/G_MISC.h"
#include "ui/G_WIDGET_LOOK.h"

void G_OBJECT_ICON_BUTTON::Construct(const SYS_RECT &newArea, u16 id, const GFX_BOB *sprite) {
    // Frees the icon of any earlier Construct first.
    Destruct();
    GUI_ELEMENT::Construct(newArea, id, 0, NoHelpText);
    if (!sprite)
        return;
    // A failed allocation leaves the button without an icon, and Draw then draws nothing.
    icon = new (std::nothrow) GFX_BOB();
    if (!icon)
        return;
    icon->Construct(sprite->width, sprite->height, sprite->pixels);
    icon->hotX = sprite->hotX;
    icon->hotY = sprite->hotY;
}

void G_OBJECT_ICON_BUTTON::Destruct() {
    delete icon;
    Clear();
}

void G_OBJECT_ICON_BUTTON::Draw(GFX_VIEW *view) {
    if (!icon || !view)
        return;
    RefreshBackground(view);
    const SYS_RECT S = GetScreenArea();
    icon->Put(view, S.left + G_WIDGET_LOOK_Width(S) / 2, S.top + G_WIDGET_LOOK_Height(S) / 2);
    if (flags & FLAG_HOVER)
        if (const u8 *lit = G_MISC_GetGuiRemapTable(3))
            view->BarRemap(S, lit);
}
