// A passive, multi-line text in its area: broken into lines that fit the area's width
// (and at every '|'), printed in the style's font and colours.
// Alignment 0: left edge, first line vertically centred; 1: left edge, first line at the
// top + 1; 2: first line vertically centred, each line centred when it is narrower than
// the area.
#pragma once
#include <string>
#include <vector>

#include "base/gui/GUI_ELEMENT.h"

// One printed line of a text view.
struct GUI_TEXT_LINE {
    s32 x;            // its left edge, in pixels right of the view's
    std::string text; // what is printed there ('|' and '~' marks included)
};

class GUI_TEXT_VIEW : public GUI_ELEMENT {
  public:
    static constexpr u8 ALIGN_LEFT = 0;
    static constexpr u8 ALIGN_TOP = 1;
    static constexpr u8 ALIGN_CENTRED = 2;

    char *text; // owned (framework memory block); null = none
    u8 alignment;
    // Pixels by which every line after the first is moved right (and its room narrowed):
    // a text broken into lines shows where it goes on. 0 after Construct.
    u16 indent;

    GUI_TEXT_VIEW() { Clear(); }
    ~GUI_TEXT_VIEW() override { Destruct(); }

    void Clear();
    void Construct(const SYS_RECT &newArea, const char *newText, u8 newStyle, u8 newAlignment);
    void Destruct();

    // Keeps a copy of a non-empty text; null or "" leaves the view without text.
    void SetText(const char *newText);

    // The lines as Draw prints them, top to bottom, one line feed apart; none without a
    // text or a font.
    std::vector<GUI_TEXT_LINE> GetLines() const;

    // The text is never written to while it is drawn: each line is copied out.
    void Draw(GFX_VIEW *view) override;
};
