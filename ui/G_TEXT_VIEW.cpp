/*
 * Draws a passive multi-line label whose text is fetched from the text library by id on every
 * Draw, so a changed entry shows at the next draw. GetMaxLines counts the '|'-separated lines so
 * the block can be centred vertically. Each line is printed at its own x, and y advances by the
 * font's line feed.
 */
#include "ui/G_TEXT_VIEW.h"

#include <cstring>

#include "base/GFX_FONT.h"
#include "base/gui/GUI_STYLE.h"
#include "ui/G_MISC.h"
#include "ui/G_WIDGET_LOOK.h"

void G_TEXT_VIEW::Construct(const SYS_RECT &newArea, u16 newTextId, u8 newStyle, u8 newAlignment) {
    GUI_ELEMENT::Construct(newArea, 0, newStyle, NoHelpText);
    flags |= FLAG_PASSIVE;
    textId = newTextId;
    alignment = newAlignment;
}

u16 G_TEXT_VIEW::GetMaxLines(const char *text) {
    u32 lines = 1;
    for (const char *p = text; p && *p; p++)
        lines += *p == '|';
    // Clamped to 16 bits: a text with 70000 '|' gives 0xFFFF.
    return (u16)(lines > 0xFFFF ? 0xFFFF : lines);
}

void G_TEXT_VIEW::Draw(GFX_VIEW *view) {
    const GUI_STYLE *look = GetStyle();
    if (!look)
        return;
    const SYS_RECT S = GetScreenArea();
    const char *text = G_MISC_GetString((u16)textId);
    const s32 lines = GetMaxLines(text);
    // The background is repainted before the checks for an empty text, font or view, so an emptied
    // text leaves no old glyphs behind.
    RefreshBackground(view);
    const GFX_FONT *font = look->font;
    if (!text || !*text || !font || !view)
        return;
    const bool centred = alignment == ALIGN_CENTRED;
    const s32 w = G_WIDGET_LOOK_Width(S), h = G_WIDGET_LOOK_Height(S);
    // Example: a 40-pixel-high area and 2 lines of a 10-pixel font start at top + 10.
    s32 y = centred ? S.top + (h - lines * font->height) / 2 : S.top;
    for (const char *line = text; line;) {
        const s32 x = centred ? S.left + (w - (s32)font->GetTextWidth(line)) / 2 : S.left;
        font->Print(view, x, y, line, look->text, look->highlight, 1);
        y += font->GetLineFeed();
        // The next line starts just past its '|'. The last line has none, which ends the loop.
        line = strchr(line, '|');
        if (line)
            line++;
    }
}
