/*
 * Draws a passive sunken tile holding a ware sprite in one of three layouts: a label with a row of
 * repeated sprites, or one sprite with a count below it or to its right. Construct picks the
 * element style from the layout and stores the label as the help text too. The setters store their
 * value through G_WIDGET_LOOK_Store. Draw paints the background first and returns early when
 * disabled. It then lays out the tile by layout and draws the selection frame last.
 */
#include "ui/G_ICON_WARE_VIEW.h"

#include <string>

#include "base/GFX_BOB.h"
#include "base/gui/GUI_STYLE.h"
#include "ui/G_MISC.h"
#include "ui/G_WIDGET_LOOK.h"

void G_ICON_WARE_VIEW::Clear() {
    sprite = nullptr;
    remap = nullptr;
    amount = 0;
    textId = 0;
    layout = LAYOUT_LABEL_ROW;
    choice = 0;
}

void G_ICON_WARE_VIEW::Construct(const SYS_RECT &newArea, GFX_BOB *newSprite, u32 newAmount, u16 newTextId,
                                 u8 newLayout, u16 id) {
    // Clearing first resets the fields Construct does not take (remap, choice), so a reused
    // element starts without them.
    Clear();
    GUI_ELEMENT::Construct(newArea, id, newLayout == LAYOUT_LABEL_ROW ? 3 : 6, newTextId);
    sprite = newSprite;
    amount = newAmount;
    textId = newTextId;
    layout = newLayout;
    flags |= FLAG_PASSIVE;
}

void G_ICON_WARE_VIEW::SetNewText(u16 id) {
    textId = id;
    helpText = id;
}

void G_ICON_WARE_VIEW::SetRemap(u8 *newRemap) { G_WIDGET_LOOK_Store(this, remap, newRemap); }

void G_ICON_WARE_VIEW::SetAmount(u32 newAmount) { G_WIDGET_LOOK_Store(this, amount, newAmount); }

void G_ICON_WARE_VIEW::SetBob(GFX_BOB *newSprite) { G_WIDGET_LOOK_Store(this, sprite, newSprite); }

void G_ICON_WARE_VIEW::SetChoiceFlag(u32 newChoice) { G_WIDGET_LOOK_Store(this, choice, newChoice); }

void G_ICON_WARE_VIEW::Draw(GFX_VIEW *view) {
    RefreshBackground(view);
    if (flags & FLAG_DISABLED)
        return;
    const SYS_RECT S = GetScreenArea();
    G_WIDGET_LOOK_SunkenTile(view, S);
    // The sunken tile is drawn even without a sprite; nothing else is.
    if (!sprite || !view)
        return;
    SYS_RECT I = S;
    I.Grow(-1, -1);
    const s32 iw = G_WIDGET_LOOK_Width(I), ih = G_WIDGET_LOOK_Height(I);
    const GUI_STYLE *look = GetStyle();
    const GFX_FONT *font = look ? look->font : nullptr;
    // Zero shows as "-", so an empty stock still prints something; 12 prints "12".
    const std::string count = amount == 0 ? "-" : std::to_string(amount);
    // Without a font the width is 0, so the count is placed as if it were empty.
    const s32 countWidth = font ? font->GetTextWidth(count.c_str()) : 0;

    switch (layout) {
    case LAYOUT_LABEL_ROW: {
        const char *label = G_MISC_GetString(textId);
        if (label && font)
            font->Print(view, I.left + 3, I.top + ih / 2 - font->height / 2, label, look->text);
        // The row ends at I.right - 10 and grows to the left; sprites far left of the
        // view would not show, so a huge amount draws only those that can.
        const s32 y = I.top + ih / 2;
        const s64 reach = (s64)I.right + sprite->width + (sprite->hotX < 0 ? -sprite->hotX : sprite->hotX);
        // Only sprites that can reach the view are drawn. With I.right 200, width 20 and hotX -10,
        // reach is 230 and visible is 230 / 14 + 2 = 18, so an amount of 50 draws 18 sprites. The
        // leftmost of these lands at 190 - 14 * 17 = -48.
        const s64 visible = reach / 14 + 2;
        const s64 last = (s64)amount < visible ? (s64)amount : visible;
        // Drawn from the leftmost to the rightmost, so each sprite lies over its left neighbour;
        // an amount of 0 draws none.
        for (s64 k = last - 1; k >= 0; k--)
            sprite->Put(view, (s32)(I.right - 10 - 14 * k), y, remap);
        break;
    }
    case LAYOUT_COUNT_BELOW:
        sprite->Put(view, I.left + iw / 2, I.top + 12, remap);
        G_WIDGET_LOOK_PrintColoured(look, view, I.left + (iw - countWidth) / 2, I.bottom - 13, count.c_str());
        break;
    case LAYOUT_COUNT_RIGHT:
        sprite->Put(view, I.left + sprite->width / 2 + 2, I.top + ih / 2, remap);
        G_WIDGET_LOOK_PrintColoured(look, view, I.right - countWidth - 3, I.bottom - 13, count.c_str());
        break;
    default:
        break;
    }
    // The frame is drawn after the content so that it lies on top of it.
    if (choice)
        view->DrawFrame(S, 224);
}
