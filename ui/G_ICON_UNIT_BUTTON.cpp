/*
 * Draws a unit's slot: a sunken tile with the icon of the unit's type centred on it, and a mode
 * mark at the top-left for modes 1 and 2. A disabled slot is then darkened; otherwise a marked
 * slot gets the selection frame. The setters store their values through G_WIDGET_LOOK_Store.
 */
#include "ui/G_ICON_UNIT_BUTTON.h"

#include "base/GFX_BOB.h"
#include "ui/G_MISC.h"
#include "ui/G_WIDGET_LOOK.h"
#include "world/L_UNIT.h"

void G_ICON_UNIT_BUTTON::Clear() {
    unit = nullptr;
    active = 0;
    marked = 0;
}

void G_ICON_UNIT_BUTTON::Construct(const SYS_RECT &newArea, const L_UNIT *newUnit, u8 newActive, u16 id) {
    Clear();
    // An empty slot gets help text 250 and a slot with a unit gets none; an inactive slot is made
    // passive and so cannot be clicked.
    GUI_ELEMENT::Construct(newArea, id, 3, newUnit ? NoHelpText : 250);
    unit = newUnit;
    active = newActive;
    if (!active)
        flags |= FLAG_PASSIVE;
}

void G_ICON_UNIT_BUTTON::SetNewData(const L_UNIT *newUnit) { G_WIDGET_LOOK_Store(this, unit, newUnit); }

void G_ICON_UNIT_BUTTON::SetMarked(u32 newMarked) { G_WIDGET_LOOK_Store(this, marked, newMarked); }

void G_ICON_UNIT_BUTTON::Draw(GFX_VIEW *view) {
    RefreshBackground(view);
    const SYS_RECT S = GetScreenArea();
    G_WIDGET_LOOK_SunkenTile(view, S);
    if (!view)
        return;
    SYS_RECT I = S;
    I.Grow(-1, -1);
    if (unit) {
        if (const GFX_BOB *icon = G_MISC_GetUnitIcon(unit->Type))
            icon->Put(view, S.left + G_WIDGET_LOOK_Width(S) / 2, S.top + G_WIDGET_LOOK_Height(S) / 2);
        // Mode 1 uses icon 176 and mode 2 icon 179; any other mode draws no mark.
        const u16 mark = unit->Mode == 1 ? 176 : unit->Mode == 2 ? 179 : 0;
        if (const GFX_BOB *sprite = mark ? G_MISC_GetIconBob(mark) : nullptr)
            sprite->Put(view, S.left + 2, S.top + 2);
    }
    // A disabled slot shows no selection frame, even while marked.
    if (flags & FLAG_DISABLED) {
        if (const u8 *dark = G_MISC_GetGuiRemapTable(0))
            view->BarRemap(I, dark);
    } else if (marked) {
        view->DrawFrame(I, 224);
    }
}
