/*
 * Builds, retexts and draws the frameless paper text button. The id constructor looks the text up
 * through lpMAINDESKTOP's text library. Construct resets the element and takes a copy of the text.
 * SetText swaps the text and asks for a redraw. Draw repaints the menu background under the
 * element, then prints the text into an element view.
 */
#include "game/Z_MAIN_TEXT_PAPER_BUTTON.h"

#include "base/TEXT_LIB.h"
#include "base/gui/GUI_STYLE.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"

Z_MAIN_TEXT_PAPER_BUTTON::Z_MAIN_TEXT_PAPER_BUTTON(const SYS_RECT &area, u16 command, u16 textId, u8 style,
                                                   u32 accessKey) {
    Clear();
    // With no desktop or no text library, the button gets no text, so Draw shows only the
    // repainted background.
    const TEXT_LIB *texts = lpMAINDESKTOP ? lpMAINDESKTOP->Texts : nullptr;
    Construct(area, command, texts ? texts->GetString(textId) : nullptr, style, accessKey);
}

void Z_MAIN_TEXT_PAPER_BUTTON::Construct(const SYS_RECT &area, u16 command, const char *newText, u8 newStyle,
                                         u32 key) {
    // Frees any earlier text first, so Construct can be called again on a button that is already
    // built.
    Destruct();
    GUI_ELEMENT::Construct(area, command, newStyle, 0);
    accessKey = key;
    ReplaceText(text, newText);
}

void Z_MAIN_TEXT_PAPER_BUTTON::Destruct() {
    delete[] text;
    text = nullptr;
}

void Z_MAIN_TEXT_PAPER_BUTTON::SetText(const char *newText) {
    ReplaceText(text, newText);
    Redraw();
}

void Z_MAIN_TEXT_PAPER_BUTTON::Draw(GFX_VIEW *view) {
    if (!view)
        return;
    Z_MAIN_RefreshUnder(*this, view);
    const GUI_STYLE *look = GetStyle();
    // Without a style, a font or a text, only the background repaint shows.
    if (!look || !look->font || !text)
        return;
    GFX_VIEW own = CreateElementView(view);
    if (!own.pixels || own.width == 0)
        return;
    // The element view starts at the screen area's top-left unless that lies off the view.
    const SYS_RECT screen = GetScreenArea();
    // Example: a screen left of -5 gives dx = -5, so a centred x of 12 lands at 7 in the view.
    const s32 dx = screen.left < 0 ? screen.left : 0, dy = screen.top < 0 ? screen.top : 0;
    s32 x, y;
    Z_MAIN_TextPosition(*look->font, area.right - area.left, area.bottom - area.top, text, x, y);
    x += dx;
    y += dy;
    // Hover, or either mouse button held, prints twice with the second print over the first, which
    // gives the bold look. The idle text takes the shadow print.
    if (flags & (FLAG_HOVER | FLAG_LEFT_HELD | FLAG_RIGHT_HELD)) {
        look->font->Print(&own, x - 1, y, text, look->frameLight, look->highlight, 0);
        look->font->Print(&own, x, y, text, look->text, look->highlight, 0);
    } else {
        Z_MAIN_ShadowPrint(&own, *look, x, y, text);
    }
}
