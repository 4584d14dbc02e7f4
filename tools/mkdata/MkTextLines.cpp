#include "tools/mkdata/MkTextLines.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "tools/mkdata/MkFonts.h"

namespace {

// The in-game interface's styles print with these fonts: style 4 (names, prompts) the
// outline font, style 5 (the message window) the antiqua font, style 6 (small texts) the
// grey font; the main menu's briefing scroll the briefing font.
const char *const NAME_FONT = "outline", *const MESSAGE_FONT = "antiqua", *const SMALL_FONT = "grey",
                  *const BRIEFING_FONT = "briefing";
// The side panel's views are 180 pixels wide in both layouts; the economy page's info 156.
constexpr s32 PANEL = 180, ECONOMY_INFO = 156;
// The message window's text field: the window's width less 127, 600 - 127 in the
// low-resolution layout (800 - 127 in the high one).
constexpr s32 MESSAGE = 600 - 127;

} // namespace

const std::vector<MkTextView> &MkTextLines_Views() {
    static const std::vector<MkTextView> views = {
        {MKTEXT_GAME, 100, 134, SMALL_FONT, PANEL, "the unit page's description of the unit"},
        {MKTEXT_GAME, 176, 176, NAME_FONT, PANEL, "the quit page's question"},
        {MKTEXT_GAME, 230, 230, SMALL_FONT, PANEL, "the house page of a house under construction"},
        {MKTEXT_GAME, 232, 232, SMALL_FONT, PANEL, "the demolish page's question"},
        {MKTEXT_GAME, 266, 270, NAME_FONT, PANEL, "the unit page's prompt for a target"},
        {MKTEXT_GAME, 287, 292, MESSAGE_FONT, MESSAGE, "the message window: a house's or a unit's message"},
        {MKTEXT_GAME, 294, 294, NAME_FONT, ECONOMY_INFO, "the economy page's info on iron"},
        {MKTEXT_GAME, 296, 296, NAME_FONT, ECONOMY_INFO, "the economy page's info on coal"},
        {MKTEXT_GAME, 298, 298, NAME_FONT, ECONOMY_INFO, "the economy page's info on boards"},
        {MKTEXT_GAME, 300, 300, NAME_FONT, ECONOMY_INFO, "the economy page's info on grain"},
        {MKTEXT_GAME, 500, 539, MESSAGE_FONT, MESSAGE,
         "the message window: a mission's goal or tutorial step"},
        {MKTEXT_SETUP, 180, 199, BRIEFING_FONT, MK_BRIEFING_WIDTH, "the briefing scroll of missions 1..20"},
    };
    return views;
}

std::string MkTextLines_Break(const char *text, const GFX_FONT &font, s32 width) {
    std::string out;
    if (!text)
        return out;
    // Each line the text has already is broken on its own; the words of a line are what
    // lies between single spaces, so that any other spaces are kept as they are.
    for (const char *line = text;;) {
        const char *end = line;
        while (*end && *end != '|')
            end++;
        std::string shown; // the part of the line already set, without its last word
        for (const char *word = line; word <= end;) {
            const char *space = word;
            while (space < end && *space != ' ')
                space++;
            const std::string next(word, space);
            const std::string longer = word == line ? next : shown + " " + next;
            if (word != line && font.GetTextWidth(longer.c_str()) > width) {
                out += shown;
                out += '|';
                shown = next;
            } else {
                shown = longer;
            }
            word = space + 1;
        }
        out += shown;
        if (!*end)
            break;
        out += '|';
        line = end + 1;
    }
    return out;
}

bool MkTextLines_Apply(MkTextLibrary library, std::vector<MkText> &texts, std::deque<std::string> &storage) {
    std::map<std::string, std::unique_ptr<GFX_FONT>> fonts;
    for (const MkTextView &view : MkTextLines_Views()) {
        if (view.library != library)
            continue;
        std::unique_ptr<GFX_FONT> &font = fonts[view.font];
        if (!font) {
            font = std::make_unique<GFX_FONT>();
            if (!MkFonts_Make(view.font, *font))
                return false;
        }
        for (MkText &t : texts) {
            if (t.id < view.first || t.id > view.last)
                continue;
            storage.push_back(MkTextLines_Break(t.text, *font, view.width));
            t.text = storage.back().c_str();
            for (const char *line = t.text; line; line = strchr(line, '|') ? strchr(line, '|') + 1 : nullptr)
                if (font->GetTextWidth(line) > view.width)
                    fprintf(stderr, "mkdata: text %u has a word wider than %s\n", t.id, view.view);
        }
    }
    return true;
}
