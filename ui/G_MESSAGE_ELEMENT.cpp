/*
 * Draws a message button. SetMessage stores the index, redraws only when it changes, and enables
 * the button only while it holds a message. Draw repaints the desktop beneath the button, then
 * puts the sprite for the message's kind, lit by a remap while hovered.
 */
#include "ui/G_MESSAGE_ELEMENT.h"

#include "base/gui/GUI_DESKTOP.h"
#include "base/gui/GUI_WINDOW.h"
#include "ui/G_MESSAGE_POOL.h"
#include "ui/G_MISC.h"

void G_MESSAGE_ELEMENT::Clear() { message = NoMessage; }

void G_MESSAGE_ELEMENT::Construct(const SYS_RECT &newArea, u16 id, u8 newStyle) {
    Clear();
    GUI_ELEMENT::Construct(newArea, id, newStyle, NoHelpText);
    accessKey = 0;
    flags |= FLAG_DISABLED;
}

void G_MESSAGE_ELEMENT::SetMessage(u16 index) {
    if (message != index) {
        message = index;
        Redraw();
    }
    // Enable runs on every call, even when the index has not changed.
    Enable(index != NoMessage);
}

void G_MESSAGE_ELEMENT::Draw(GFX_VIEW *view) {
    SYS_RECT S = GetScreenArea();
    if (GUI_DESKTOP *desk = owner ? owner->GetDesktop() : nullptr)
        desk->RefreshRegion(view, S);
    S = GetScreenArea();
    if (message == NoMessage || !lpMESSAGEPOOL)
        return;
    const G_MESSAGE *record = lpMESSAGEPOOL->GetPtr(message);
    // Kinds above 5 have no button sprite, so nothing is drawn for them.
    if (!record || record->Kind > 5)
        return;
    if (const GFX_BOB *sprite = G_MISC_GetIconBob((u16)(490 + record->Kind)))
        sprite->Put(view, S.left, S.top, (flags & FLAG_HOVER) ? G_MISC_GetGuiRemapTable(3) : nullptr);
}
