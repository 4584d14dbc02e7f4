#include "game/Z_MAIN_SCROLL_VIEW.h"

#include <cstring>

#include "base/gui/GUI_STYLE.h"
#include "framework/QorvanOS.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"

namespace {
// Lines that have risen this far above the element are no longer printed.
constexpr s32 ABOVE_TOP = -20;
} // namespace

void Z_MAIN_SCROLL_VIEW::Clear() {
    text = firstLine = nullptr;
    nextRedraw = 0;
    scrollOffset = 0;
}

void Z_MAIN_SCROLL_VIEW::Construct(const SYS_RECT &area, u8 newStyle, const char *newText) {
    GUI_ELEMENT::Construct(area, 0, newStyle, NoHelpText);
    flags |= FLAG_PASSIVE;
    text = firstLine = newText;
    nextRedraw = QorvanOS::Time();
    scrollOffset = 1;
}

u32 Z_MAIN_SCROLL_VIEW::WorkOnScrolling() {
    if (nextRedraw == FINISHED)
        return 0;
    const u32 now = QorvanOS::Time();
    if (now > nextRedraw) {
        nextRedraw = now + STEP_MS;
        Redraw();
    }
    return 1;
}

void Z_MAIN_SCROLL_VIEW::Draw(GFX_VIEW *view) {
    if (!view)
        return;
    Z_MAIN_RefreshUnder(*this, view);
    const GUI_STYLE *look = GetStyle();
    const GFX_FONT *font = look ? look->font : nullptr;
    const s32 w = area.right - area.left, h = area.bottom - area.top;
    bool printed = false;
    // Printed into the element's own view: lines rising past its top are cut there.
    GFX_VIEW own = CreateElementView(view);
    if (font && firstLine && own.pixels) {
        // The pen in 64 bits: the offset grows without end while nobody stops the scroll.
        s64 y = s64(h) - scrollOffset;
        const char *line = firstLine;
        while (y < h) {
            const char *end = strchr(line, '|');
            if (line[0] && line[0] != '|' && y > ABOVE_TOP) {
                s32 x, unused;
                Z_MAIN_TextPosition(*font, w, h, line, x, unused);
                font->Print(&own, x, s32(y), line, 0, 0, 1);
                printed = true;
            }
            y += font->GetLineFeed();
            if (!end)
                break;
            line = end + 1;
        }
    }
    if (!printed)
        nextRedraw = FINISHED;
    scrollOffset++;
}
