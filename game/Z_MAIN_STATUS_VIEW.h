// The status line of the network screens: the session's error texts and the reason a screen
// was left, whole inside the room the screen leaves for it. The text is broken into lines
// at its spaces and at '|' (a word wider than the room is cut where it must be), each line
// centred, the lines standing at the foot of the room or in its middle; a text taller than
// the room shows the first lines that fit whole.
#pragma once
#include <string>
#include <vector>

#include "ui/Z_MAIN_TEXT_VIEW.h"

class GFX_FONT;

class Z_MAIN_STATUS_VIEW : public Z_MAIN_TEXT_VIEW {
  public:
    u8 atFoot = 1; // 1: the lines stand at the room's foot; 0: in its middle

    // The text's lines as they are drawn in a room `width` pixels wide.
    static std::vector<std::string> Lines(const GFX_FONT &font, const char *text, s32 width);

    void Draw(GFX_VIEW *view) override;
};
