#include "base/gui/GUI_TEXT_VIEW.h"

#include <cstring>
#include <vector>

#include "base/gui/GUI_STYLE.h"
#include "framework/QorvanMemory.h"

void GUI_TEXT_VIEW::Clear() {
    text = nullptr;
    alignment = 0;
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

void GUI_TEXT_VIEW::Draw(GFX_VIEW *view) {
    RefreshBackground(view);
    const GUI_STYLE *look = GetStyle();
    if (!text || !look || !look->font)
        return;
    const GFX_FONT *font = look->font;
    const SYS_RECT s = GetScreenArea();
    const s32 width = s.right - s.left;
    const u16 fit = (u16)(width < 0 ? 0 : width > 0xFFFF ? 0xFFFF : width);
    s32 y = alignment == ALIGN_TOP ? s.top + 1 : s.top + ((s.bottom - s.top) - (s32)font->height) / 2;
    std::vector<char> line(strlen(text) + 1);
    for (const char *rest = text; *rest;) {
        s32 x = s.left;
        if (alignment == ALIGN_CENTRED) {
            const s32 restWidth = font->GetTextWidth(rest);
            if (restWidth < width)
                x = s.left + (width - restWidth) / 2;
        }
        const u16 count = font->GetCharsToDraw(fit, rest);
        if (count == 0xFFFF) {
            look->PrintText(view, x, y, rest, look->text, look->highlight, look->frameDark);
            break;
        }
        if (count == 0) { // a character wider than the view is left out
            rest++;
            continue;
        }
        memcpy(line.data(), rest, count);
        line[count] = 0;
        look->PrintText(view, x, y, line.data(), look->text, look->highlight, look->frameDark);
        rest += count;
        y += font->GetLineFeed();
    }
}
