/*
 * An on/off text line. Construct and SetText set the owned text, SetValue and ToggleValue set the
 * state, and Draw prints the text with an X over its O while on.
 */
#include "ui/G_SWITCH_BUTTON.h"

#include <string>

#include "base/GFX_FONT.h"
#include "base/gui/GUI_STYLE.h"
#include "ui/G_MISC.h"
#include "ui/G_WIDGET_LOOK.h"

void G_SWITCH_BUTTON::Clear() {
    text = nullptr;
    value = 0;
}

void G_SWITCH_BUTTON::Construct(const SYS_RECT &newArea, u16 id, const char *newText, u8 newStyle,
                                u32 newValue) {
    Destruct();
    GUI_ELEMENT::Construct(newArea, id, newStyle, NoHelpText);
    value = newValue;
    SetText(newText);
}

void G_SWITCH_BUTTON::Destruct() {
    delete[] text;
    Clear();
}

void G_SWITCH_BUTTON::SetText(const char *newText) {
    ReplaceText(text, newText);
    Redraw();
}

void G_SWITCH_BUTTON::SetValue(u32 newValue) { G_WIDGET_LOOK_Store(this, value, newValue); }

u32 G_SWITCH_BUTTON::ToggleValue() {
    // Any non-zero value turns to 0, and 0 turns to 1.
    value = !value;
    Redraw();
    return value;
}

void G_SWITCH_BUTTON::Draw(GFX_VIEW *view) {
    if (!text)
        return;
    RefreshBackground(view);
    const GUI_STYLE *look = GetStyle();
    if (!view || !look || !look->font)
        return;
    GFX_VIEW V = CreateElementView(view);
    // Both prints start at the element's top-left, so the X covers the O that begins the label.
    const std::string label = std::string("O ") + text;
    auto print = [&](const char *s) {
        // Print mode 0 uses the style's text and highlight colours; any other mode prints without
        // them.
        if (look->printMode == 0)
            look->font->Print(&V, 0, 0, s, look->text, look->highlight, 0);
        else
            look->font->Print(&V, 0, 0, s);
    };
    print(label.c_str());
    if (value)
        print("X");
    if (flags & FLAG_HOVER)
        if (const u8 *lit = G_MISC_GetGuiRemapTable(1))
            view->BarRemap(GetScreenArea(), lit);
}
