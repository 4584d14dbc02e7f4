/*
 * Draws a group as amount figures laid out perLine to a row. GetRows rounds up, and the larger of
 * rows and columns picks one of six sprites starting at baseSprite. The setters store their values
 * through G_WIDGET_LOOK_Store.
 */
#include "ui/G_ICON_GROUP_BUTTON.h"

#include "base/GFX_BOB.h"
#include "ui/G_MISC.h"
#include "ui/G_WIDGET_LOOK.h"

void G_ICON_GROUP_BUTTON::Clear() {
    perLine = 1;
    amount = 0;
    baseSprite = 0;
}

void G_ICON_GROUP_BUTTON::Construct(const SYS_RECT &newArea, u16 newBaseSprite) {
    Clear();
    GUI_ELEMENT::Construct(newArea, 0, 2, NoHelpText);
    baseSprite = newBaseSprite;
    flags |= FLAG_PASSIVE;
}

void G_ICON_GROUP_BUTTON::SetNewAmount(u16 newAmount) { G_WIDGET_LOOK_Store(this, amount, newAmount); }

void G_ICON_GROUP_BUTTON::SetNewLines(u16 newPerLine) { G_WIDGET_LOOK_Store(this, perLine, newPerLine); }

u16 G_ICON_GROUP_BUTTON::GetRows() const {
    if (perLine == 0)
        return 0;
    // Rounds up: 7 figures at 3 a line give 2 + 1 = 3 rows.
    return (u16)(amount / perLine + (amount % perLine ? 1 : 0));
}

u16 G_ICON_GROUP_BUTTON::GetSpriteNumber() const {
    const u16 rows = GetRows();
    const u16 k = rows > perLine ? rows : perLine;
    // A k of 1 or 2 gives step 0, 3..6 give 1..4, 7 and more give 5; for example 3 rows by 4
    // columns gives k = 4 and sprite baseSprite + 2.
    const u16 step = k <= 2 ? 0 : k >= 7 ? 5 : (u16)(k - 2);
    return (u16)(baseSprite + step);
}

void G_ICON_GROUP_BUTTON::Draw(GFX_VIEW *view) {
    RefreshBackground(view);
    // The background is restored before these checks, so an emptied group still clears its old
    // figures.
    if (!view || amount == 0 || perLine == 0 || baseSprite == 0)
        return;
    const GFX_BOB *figure = G_MISC_GetIconBob(GetSpriteNumber());
    if (!figure)
        return;
    const SYS_RECT S = GetScreenArea();
    const s32 w = G_WIDGET_LOOK_Width(S), h = G_WIDGET_LOOK_Height(S);
    const s32 rows = GetRows();
    // The figures start a (perLine+2)-th of the width in and step w/perLine apart; for example
    // width 60 at 3 a line gives x0 = left + 12 and columns 20 pixels apart.
    const s32 x0 = S.left + w / (perLine + 2), y0 = S.top + h / (rows + 2);
    for (s32 i = 0; i < amount; i++)
        figure->Put(view, x0 + (i % perLine) * w / perLine, y0 + (i / perLine) * h / rows);
}
