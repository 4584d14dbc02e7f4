/*
 * Draws a sunken tile and layers these on it in order: the count, the stock-block mark, then
 * either the disabled sprite or the selection frame and sprite, then the number text and the hover
 * lightening. The setters store their values through G_WIDGET_LOOK_Store, while Toggle and the
 * number and bar switches call Redraw directly. numberText is the only memory the button owns, and
 * Destruct frees it.
 */
#include "ui/G_ICON_SHADOW_BUTTON.h"

#include <string>

#include "base/GFX_BOB.h"
#include "base/gui/GUI_STYLE.h"
#include "ui/G_MISC.h"
#include "ui/G_WIDGET_LOOK.h"

void G_ICON_SHADOW_BUTTON::Clear() {
    sprite = nullptr;
    remap = nullptr;
    value = 0;
    numberShown = 0;
    barShown = 0;
    stockBlock = 0;
    barValue = 0;
    numberText = nullptr;
    amount = NoAmount;
}

void G_ICON_SHADOW_BUTTON::Construct(const SYS_RECT &newArea, u16 id, GFX_BOB *newSprite, u16 help,
                                     u8 *newRemap, u32 key) {
    // Destruct rather than Clear, so constructing again frees a number text left from earlier use.
    Destruct();
    GUI_ELEMENT::Construct(newArea, id, 1, help);
    sprite = newSprite;
    remap = newRemap;
    accessKey = key;
}

void G_ICON_SHADOW_BUTTON::Destruct() {
    // Clear then nulls the pointer, so a later Destruct, such as the destructor's after an
    // explicit call, deletes nothing twice.
    delete[] numberText;
    Clear();
}

void G_ICON_SHADOW_BUTTON::SetAmount(s32 newAmount) { G_WIDGET_LOOK_Store(this, amount, newAmount); }

void G_ICON_SHADOW_BUTTON::SetStockBlock(u32 on) { G_WIDGET_LOOK_Store(this, stockBlock, on); }

void G_ICON_SHADOW_BUTTON::SetValue(u32 newValue) { G_WIDGET_LOOK_Store(this, value, newValue); }

void G_ICON_SHADOW_BUTTON::SetBob(GFX_BOB *newSprite) { G_WIDGET_LOOK_Store(this, sprite, newSprite); }

u32 G_ICON_SHADOW_BUTTON::Toggle() {
    value = !value;
    Redraw();
    return value;
}

void G_ICON_SHADOW_BUTTON::EnableNum(const char *text) {
    numberShown = 1;
    ReplaceText(numberText, text);
    Redraw();
}

void G_ICON_SHADOW_BUTTON::DisableNum() {
    // Redraws only if the number was showing; the text stays allocated until it is replaced or
    // destructed.
    if (!numberShown)
        return;
    numberShown = 0;
    Redraw();
}

void G_ICON_SHADOW_BUTTON::EnableBar(u8 v) {
    barShown = 1;
    barValue = v;
    Redraw();
}

void G_ICON_SHADOW_BUTTON::DisableBar() {
    if (!barShown)
        return;
    barShown = 0;
    Redraw();
}

void G_ICON_SHADOW_BUTTON::Draw(GFX_VIEW *view) {
    RefreshBackground(view);
    const SYS_RECT S = GetScreenArea();
    G_WIDGET_LOOK_SunkenTile(view, S);
    if (!view)
        return;
    SYS_RECT I = S;
    I.Grow(-1, -1);
    const s32 iw = G_WIDGET_LOOK_Width(I), ih = G_WIDGET_LOOK_Height(I);
    const GUI_STYLE *look = GetStyle();
    const GFX_FONT *font = look ? look->font : nullptr;
    s32 cx = I.left + iw / 2, cy = I.top + ih / 2;

    if (amount != NoAmount) {
        // A count of 0 prints "-"; a count of 12 prints "12" centred with its top 13 pixels above
        // the inner bottom, and the sprite centre moves 7 pixels up to make room.
        const std::string count = amount == 0 ? "-" : std::to_string(amount);
        // Without a font the width is 0, so the text starts at the horizontal centre.
        const s32 width = font ? font->GetTextWidth(count.c_str()) : 0;
        G_WIDGET_LOOK_PrintColoured(look, view, I.left + (iw - width) / 2, I.bottom - 13, count.c_str());
        cy -= 7;
    }
    if (stockBlock)
        if (const GFX_BOB *mark = G_MISC_GetIconBob(48))
            mark->Put(view, I.right - 12, I.top);
    if (flags & FLAG_DISABLED) {
        if (const GFX_BOB *off = G_MISC_GetIconBob(40))
            off->Put(view, cx, cy);
    } else {
        if (value)
            view->DrawFrame(I, 224);
        if (sprite)
            sprite->Put(view, cx, cy, remap);
    }
    if (numberShown && numberText && font) {
        const s32 width = font->GetTextWidth(numberText);
        // font is non-null only when look is, so look->text is read only when there is a style.
        font->Print(view, I.left + (iw - width) / 2, I.bottom - font->GetLineFeed(), numberText, look->text);
    }
    // Lightening comes last, so it covers the sprite, frame and texts alike.
    if (flags & FLAG_HOVER)
        if (const u8 *lit = G_MISC_GetGuiRemapTable(3))
            view->BarRemap(I, lit);
}
