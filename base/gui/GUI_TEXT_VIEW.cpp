/*
 * Keeps a text in a framework memory block and splits it into lines on demand. Draw repaints the
 * background, then prints each line from GetLines one line feed below the last. SetText copies
 * before it frees, so the view's own text may be passed. Destruct frees the block through the same
 * allocator.
 */
#include "base/gui/GUI_TEXT_VIEW.h"

#include <cstring>

#include "base/gui/GUI_STYLE.h"
#include "framework/QorvanMemory.h"

void GUI_TEXT_VIEW::Clear() {
    text = nullptr;
    alignment = 0;
    indent = 0;
}

void GUI_TEXT_VIEW::Construct(const SYS_RECT &newArea, const char *newText, u8 newStyle, u8 newAlignment) {
    Destruct();
    GUI_ELEMENT::Construct(newArea, 0, newStyle, NoHelpText);
    flags |= FLAG_PASSIVE;
    alignment = newAlignment;
    SetText(newText);
}

void GUI_TEXT_VIEW::Destruct() {
    if (text)
        QorvanMemory::FreeMemory(text);
    Clear();
}

void GUI_TEXT_VIEW::SetText(const char *newText) {
    char *copy = nullptr; // made before the old text goes: it may be the same text
    if (newText && *newText) {
        const size_t length = strlen(newText);
        // Limiting the length keeps length + 1 within the u32 the allocator takes; a longer text
        // leaves the view without text.
        if (length < 0xFFFFFFFFu) {
            copy = (char *)QorvanMemory::AllocMemory((u32)length + 1);
            if (copy)
                memcpy(copy, newText, length + 1);
        }
    }
    if (text)
        QorvanMemory::FreeMemory(text);
    text = copy;
    Redraw();
}

std::vector<GUI_TEXT_LINE> GUI_TEXT_VIEW::GetLines() const {
    std::vector<GUI_TEXT_LINE> lines;
    const GUI_STYLE *look = GetStyle();
    if (!text || !look || !look->font)
        return lines;
    const GFX_FONT *font = look->font;
    const s32 full = area.right - area.left;
    for (const char *rest = text; *rest;) {
        // The lines after the first in the room right of the indent (one narrower than the
        // view is none).
        const s32 left = !lines.empty() && indent < full ? indent : 0;
        const s32 width = full - left;
        // The room is clamped to 0..65535 to fit the font's u16 parameter.
        const u16 fit = (u16)(width < 0 ? 0 : width > 0xFFFF ? 0xFFFF : width);
        s32 x = left;
        // The centring uses the width of the whole rest. Example: room 100 and rest 60 give x =
        // left + 20; a rest as wide as the room or wider stays at left.
        if (alignment == ALIGN_CENTRED) {
            const s32 restWidth = font->GetTextWidth(rest);
            if (restWidth < width)
                x = left + (width - restWidth) / 2;
        }
        const u16 count = font->GetCharsToDraw(fit, rest);
        // The code takes 0xFFFF from the font to mean that the rest goes on one line, so the rest
        // is pushed whole and the loop ends.
        if (count == 0xFFFF) {
            lines.push_back({x, rest});
            break;
        }
        if (count == 0) { // a character wider than the view is left out
            rest++;
            continue;
        }
        // Otherwise the first count characters form the line, and the next line starts right after
        // them.
        lines.push_back({x, std::string(rest, count)});
        rest += count;
    }
    return lines;
}

void GUI_TEXT_VIEW::Draw(GFX_VIEW *view) {
    RefreshBackground(view);
    const GUI_STYLE *look = GetStyle();
    if (!text || !look || !look->font)
        return;
    const GFX_FONT *font = look->font;
    const SYS_RECT s = GetScreenArea();
    // ALIGN_TOP starts one pixel below the top. Other alignments centre one font height in the
    // area, so only the first line is centred and the later lines run down from it.
    s32 y = alignment == ALIGN_TOP ? s.top + 1 : s.top + ((s.bottom - s.top) - (s32)font->height) / 2;
    for (const GUI_TEXT_LINE &line : GetLines()) {
        look->PrintText(view, s.left + line.x, y, line.text.c_str(), look->text, look->highlight,
                        look->frameDark);
        y += font->GetLineFeed();
    }
}
