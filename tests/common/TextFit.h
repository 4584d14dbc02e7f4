// Whether a text fits the fixed box a widget shows it in, measured with the font it is drawn
// in: every line ('|' breaks them) at most as wide as the room, and the last line's foot
// inside the box when the first line's top is where the widget puts it.
#pragma once
#include <string>
#include <vector>

#include "base/GFX_FONT.h"

// "" when the text fits; else what sticks out, for a test's message.
inline std::string TextFitFault(const char *text, const GFX_FONT &font, s32 room, s32 top, s32 height) {
    if (!text || !*text)
        return "";
    std::vector<std::string> lines(1);
    for (const char *c = text; *c; c++) {
        if (*c == '|')
            lines.emplace_back();
        else
            lines.back() += *c;
    }
    std::string fault;
    for (const std::string &line : lines) {
        const s32 width = font.GetTextWidth(line.c_str());
        if (width > room)
            fault += "\"" + line + "\" is " + std::to_string(width) + " pixels wide in a room of " +
                     std::to_string(room) + "; ";
    }
    const s32 foot = top + s32(lines.size() - 1) * font.GetLineFeed() + font.height;
    if (top < 0 || foot > height)
        fault += std::to_string(lines.size()) + " lines from pixel " + std::to_string(top) + " to " +
                 std::to_string(foot) + " in a box " + std::to_string(height) + " high; ";
    return fault;
}
