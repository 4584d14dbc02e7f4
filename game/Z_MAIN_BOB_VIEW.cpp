/*
 * Implements the sprite view. Construct makes it a passive element. SetBob and Activate change
 * what it shows and redraw it. Draw repaints the background under the view before putting the
 * sprite at the view's top-left.
 */
#include "game/Z_MAIN_BOB_VIEW.h"

#include "game/Z_MAIN_TEXT_BUTTON.h"

void Z_MAIN_BOB_VIEW::Construct(const SYS_RECT &area, GFX_BOB *newSprite) {
    GUI_ELEMENT::Construct(area, 0, 0, NoHelpText);
    flags |= FLAG_PASSIVE;
    sprite = newSprite;
}

void Z_MAIN_BOB_VIEW::SetBob(GFX_BOB *newSprite) {
    sprite = newSprite;
    Redraw();
}

void Z_MAIN_BOB_VIEW::Activate(u32 on) {
    if (on)
        flags &= u16(~FLAG_DISABLED);
    else
        flags |= FLAG_DISABLED;
    Redraw();
}

void Z_MAIN_BOB_VIEW::Draw(GFX_VIEW *view) {
    if (!view)
        return;
    Z_MAIN_RefreshUnder(*this, view);
    const SYS_RECT screen = GetScreenArea();
    // The background is repainted even when the sprite is skipped, so disabling the view erases
    // the old sprite.
    if (sprite && !(flags & FLAG_DISABLED))
        sprite->Put(view, screen.left, screen.top);
}
