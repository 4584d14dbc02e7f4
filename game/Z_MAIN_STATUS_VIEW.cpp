/*
 * Breaks a status text into lines that fit the element's width, then draws as many lines as fit
 * whole in its height, each one centred. Lines does the breaking from a font and a width alone.
 * Draw only chooses how many lines to show and where the block starts.
 */
#include "game/Z_MAIN_STATUS_VIEW.h"

#include "base/GFX_FONT.h"
#include "base/gui/GUI_DESKTOP.h"
#include "base/gui/GUI_STYLE.h"
#include "base/gui/GUI_WINDOW.h"

std::vector<std::string> Z_MAIN_STATUS_VIEW::Lines(const GFX_FONT &font, const char *text, s32 width) {
    std::vector<std::string> lines;
    if (!text)
        return lines;
    auto fits = [&](const std::string &s) { return s32(font.GetTextWidth(s.c_str())) <= width; };
    for (const char *part = text;;) {
        const char *end = part;
        while (*end && *end != '|')
            end++;
        std::string line;
        // Runs of spaces count as one, and an empty part gives an empty line: "a||b" makes three
        // lines.
        for (const char *p = part; p < end;) {
            while (p < end && *p == ' ')
                p++;
            const char *q = p;
            while (q < end && *q != ' ')
                q++;
            if (q == p)
                break;
            std::string word(p, q);
            p = q;
            const std::string longer = line.empty() ? word : line + " " + word;
            if (fits(longer)) {
                line = longer;
                continue;
            }
            if (!line.empty())
                lines.push_back(line);
            // A word wider than the room (a path, say) goes over several lines.
            while (!fits(word)) {
                size_t n = 1;
                while (n < word.size() && fits(word.substr(0, n + 1)))
                    n++;
                lines.push_back(word.substr(0, n));
                word.erase(0, n);
            }
            // The rest of the cut word starts the next line.
            line = word;
        }
        lines.push_back(line);
        if (!*end)
            break;
        part = end + 1;
    }
    return lines;
}

void Z_MAIN_STATUS_VIEW::Draw(GFX_VIEW *view) {
    SYS_RECT S = GetScreenArea();
    if (GUI_DESKTOP *desk = owner ? owner->GetDesktop() : nullptr)
        desk->RefreshRegion(view, S);
    S = GetScreenArea();
    const GUI_STYLE *look = GetStyle();
    if (!view || !text || !look || !look->font)
        return;
    const GFX_FONT *font = look->font;
    const s32 w = S.right - S.left, h = S.bottom - S.top, feed = font->GetLineFeed();
    const std::vector<std::string> lines = Lines(*font, text, w);
    size_t shown = lines.size();
    // Lines are dropped from the end until the block fits, but one always stays. With height 10,
    // feed 12 and room 30, three lines need 34 and two need 22.
    while (shown > 1 && s32(font->height) + s32(shown - 1) * feed > h)
        shown--;
    const s32 height = s32(font->height) + s32(shown - 1) * feed;
    // The clamp starts a single line that is too tall at the top.
    s32 y = atFoot ? h - height : (h - height) / 2;
    if (y < 0)
        y = 0;
    GFX_VIEW V = CreateElementView(view);
    for (size_t i = 0; i < shown; i++, y += feed) {
        const s32 width = font->GetTextWidth(lines[i].c_str());
        const s32 x = width < w ? (w - width) / 2 : 0;
        if (look->printMode == 0)
            font->Print(&V, x, y, lines[i].c_str(), look->text, look->highlight, 0);
        else
            font->Print(&V, x, y, lines[i].c_str());
    }
}
