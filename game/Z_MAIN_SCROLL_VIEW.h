// The credits scroller of the main menu: a text (not owned) whose lines ('|' between them)
// rise through the element one pixel per 25 ms, printed centred in the style's font. The
// scroll has finished once a draw printed no line, that is when the last line has risen
// 20 pixels above the element's top.
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class Z_MAIN_SCROLL_VIEW : public GUI_ELEMENT {
  public:
    static constexpr u32 FINISHED = 0xFFFFFFFF;
    static constexpr u32 STEP_MS = 25;

    const char *text;      // not owned
    const char *firstLine; // the text's start
    u32 nextRedraw;        // QorvanOS::Time of the next step; FINISHED once done
    u32 scrollOffset;      // pixels risen + 1

    Z_MAIN_SCROLL_VIEW() { Clear(); }
    ~Z_MAIN_SCROLL_VIEW() override { Destruct(); }

    void Clear();
    void Construct(const SYS_RECT &area, u8 newStyle, const char *newText);
    void Destruct() { Clear(); }
    // 0 once the scroll has finished; else 1, and the element is marked for drawing when
    // its next step is due.
    u32 WorkOnScrolling();

    void Draw(GFX_VIEW *view) override;
};
