/*
 * A text field that keeps its own copy of the text and a cursor position. SetText and SetCursor
 * store and request a redraw, and the input window drives both. Draw repaints the desktop under
 * the field, optionally shades the area, prints the text at its alignment, then shades the cursor
 * cell. The cursor stays hidden until the first SetCursor.
 */
#include "ui/Z_MAIN_TEXT_VIEW.h"

#include <cstring>
#include <string>

#include "base/GFX_FONT.h"
#include "base/gui/GUI_DESKTOP.h"
#include "base/gui/GUI_STYLE.h"
#include "base/gui/GUI_WINDOW.h"
#include "ui/G_WIDGET_LOOK.h"

void Z_MAIN_TEXT_VIEW::Clear() {
    text = nullptr;
    alignment = ALIGN_LEFT;
    background = 0;
    cursorShown = 0;
    cursor = 0;
    backgroundTable = nullptr;
    cursorTable = nullptr;
}

void Z_MAIN_TEXT_VIEW::Construct(const SYS_RECT &newArea, const char *newText, u8 newStyle, u32 newBackground,
                                 u8 newAlignment) {
    // Destruct first, so a second Construct frees the earlier text.
    Destruct();
    GUI_ELEMENT::Construct(newArea, 0, newStyle, NoHelpText);
    flags |= FLAG_PASSIVE;
    ReplaceText(text, newText);
    alignment = newAlignment;
    background = newBackground;
}

void Z_MAIN_TEXT_VIEW::Destruct() {
    delete[] text;
    Clear();
}

void Z_MAIN_TEXT_VIEW::SetText(const char *newText) {
    ReplaceText(text, newText);
    Redraw();
}

void Z_MAIN_TEXT_VIEW::SetCursor(u16 position) {
    // The first call always shows and redraws, because cursorShown starts at 0; later calls redraw
    // only when the position changes.
    if (cursorShown && cursor == position)
        return;
    cursorShown = 1;
    cursor = position;
    Redraw();
}

void Z_MAIN_TEXT_VIEW::Draw(GFX_VIEW *view) {
    SYS_RECT S = GetScreenArea();
    if (GUI_DESKTOP *desk = owner ? owner->GetDesktop() : nullptr)
        desk->RefreshRegion(view, S);
    S = GetScreenArea();
    if (!view)
        return;
    if (background && backgroundTable)
        view->BarRemap(S, backgroundTable);
    const GUI_STYLE *look = GetStyle();
    if (!look || !look->font || !text)
        return;
    const GFX_FONT *font = look->font;
    const s32 w = G_WIDGET_LOOK_Width(S), h = G_WIDGET_LOOK_Height(S);
    s32 x = 0, y = 0;
    if (alignment != ALIGN_TOP_LEFT)
        y = (h - (s32)font->height) / 2;
    if (alignment == ALIGN_CENTRED) {
        const s32 textWidth = font->GetTextWidth(text);
        if (textWidth < w)
            x = (w - textWidth) / 2;
    }
    // style is the element's own style number, as given to Construct.
    if (style == 1) {
        x += 2;
        y += 2;
    }
    GFX_VIEW V = CreateElementView(view);
    if (look->printMode == 0)
        font->Print(&V, x, y, text, look->text, look->highlight, 0);
    else
        font->Print(&V, x, y, text);

    if (!cursorShown || !cursorTable)
        return;
    const size_t length = strlen(text);
    // The offset is the printed width of the characters before the cursor. Example: "abc" with the
    // cursor at 2 measures "ab". A cursor beyond the text gets offset 0.
    const s32 offset = cursor <= length ? font->GetTextWidth(std::string(text, cursor).c_str()) : 0;
    const u8 under = cursor < length ? (u8)text[cursor] : (u8)' ';
    const s32 cell = font->GetCharWidth(under);
    if (cell != 0)
        view->BarRemap(G_WIDGET_LOOK_Rect(S.left + x + offset, S.top, cell, h), cursorTable);
}
