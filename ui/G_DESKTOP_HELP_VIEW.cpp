/*
 * Draws the help line: it first has the desktop repaint the screen area under it, then prints the
 * chosen text with its style's font at its own top-left corner.
 */
#include "ui/G_DESKTOP_HELP_VIEW.h"

#include "base/gui/GUI_DESKTOP.h"
#include "base/gui/GUI_STYLE.h"
#include "base/gui/GUI_WINDOW.h"
#include "ui/G_MISC.h"
#include "ui/G_WIDGET_LOOK.h"

void G_DESKTOP_HELP_VIEW::Clear() { textId = 0; }

void G_DESKTOP_HELP_VIEW::Construct(const SYS_RECT &newArea, u8 newStyle) {
    Clear();
    GUI_ELEMENT::Construct(newArea, 0, newStyle, NoHelpText);
    flags |= FLAG_PASSIVE;
}

void G_DESKTOP_HELP_VIEW::SetTextID(u16 id) { G_WIDGET_LOOK_Store(this, textId, id); }

void G_DESKTOP_HELP_VIEW::Draw(GFX_VIEW *view) {
    SYS_RECT S = GetScreenArea();
    if (GUI_DESKTOP *desk = owner ? owner->GetDesktop() : nullptr)
        desk->RefreshRegion(view, S);
    S = GetScreenArea(); // the desktop may have moved the copy it was given
    const GUI_STYLE *look = GetStyle();
    // The area is repainted before this check, so setting the id to 0 leaves an empty line instead
    // of the previous text.
    if (textId == 0 || !look || !look->font)
        return;
    if (const char *text = G_MISC_GetString(textId))
        look->font->Print(view, S.left, S.top, text);
}
