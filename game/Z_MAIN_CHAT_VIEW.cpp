/*
 * Keeps the chat as one heap string of '|'-joined lines. AddText joins the new line, trims the
 * string to the newest maximumLines and swaps the buffer; ClearText frees it. Draw shades the
 * background with the desktop's remap table 0 and prints the string with the style's font.
 */
#include "game/Z_MAIN_CHAT_VIEW.h"

#include <cstring>
#include <new>
#include <string>

#include "base/GFX_FONT.h"
#include "base/gui/GUI_STYLE.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"

void Z_MAIN_CHAT_VIEW::Clear() {
    text = nullptr;
    maximumLines = 1;
}

void Z_MAIN_CHAT_VIEW::Construct(const SYS_RECT &area, u8 newStyle, u16 newMaximumLines) {
    Destruct();
    GUI_ELEMENT::Construct(area, 0, newStyle, NoHelpText);
    flags |= FLAG_PASSIVE;
    // A maximum of 0 becomes 1, so AddText always keeps at least the newest line.
    maximumLines = newMaximumLines ? newMaximumLines : 1;
}

void Z_MAIN_CHAT_VIEW::Destruct() {
    delete[] text;
    Clear();
}

void Z_MAIN_CHAT_VIEW::AddText(const char *line) {
    if (!line || !line[0])
        return;
    std::string all = text ? std::string(text) + "|" + line : std::string(line);
    // From the end towards the start: once the lines passed exceed the maximum, everything
    // up to and including that '|' goes.
    u32 lines = 1;
    // Example with maximumLines 2 and "a|b|c": scanning back, the '|' before c makes 2 lines and
    // the one before b makes 3, so "a|" is erased, leaving "b|c".
    for (size_t i = all.size(); i-- > 0;) {
        if (all[i] != '|')
            continue;
        if (++lines > maximumLines) {
            all.erase(0, i + 1);
            break;
        }
    }
    // If the allocation fails, the old text stays as it was and nothing redraws.
    char *kept = new (std::nothrow) char[all.size() + 1];
    if (!kept)
        return;
    memcpy(kept, all.c_str(), all.size() + 1);
    delete[] text;
    text = kept;
    Redraw();
}

void Z_MAIN_CHAT_VIEW::ClearText() {
    delete[] text;
    text = nullptr;
    Redraw();
}

void Z_MAIN_CHAT_VIEW::Draw(GFX_VIEW *view) {
    if (!view)
        return;
    Z_MAIN_RefreshUnder(*this, view);
    // Shading needs a desktop; without one the text still prints over the repainted background.
    const u8 *shade = lpMAINDESKTOP ? lpMAINDESKTOP->Remap[0] : nullptr;
    if (shade)
        view->BarRemap(GetScreenArea(), shade);
    const GUI_STYLE *look = GetStyle();
    if (!look || !look->font || !text)
        return;
    GFX_VIEW inside = CreateElementView(view);
    if (look->printMode == 0)
        look->font->Print(&inside, 2, 3, text, look->text, look->highlight, 0);
    else
        look->font->Print(&inside, 2, 3, text, 0, look->highlight, 0);
}
