// A passive text of the game's text library, given by its id, in lines ('|' breaks them)
// in its style's font and colours. Alignment 0 centres the block of lines both ways, each
// line on its own; 1 (and any other value) puts it at the top-left. It repaints its
// window's background under itself first, so it can be drawn again on its own.
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class G_TEXT_VIEW : public GUI_ELEMENT {
  public:
    static constexpr u8 ALIGN_CENTRED = 0;
    static constexpr u8 ALIGN_TOP_LEFT = 1;

    u32 textId; // id in the game's text library
    u8 alignment;

    G_TEXT_VIEW() : textId(0), alignment(ALIGN_CENTRED) {}

    // Command 0, no help text, no access key, passive.
    void Construct(const SYS_RECT &area, u16 newTextId, u8 newStyle, u8 newAlignment);
    void Destruct() {}

    // The lines of a text: its '|' plus one (1 for a null text).
    static u16 GetMaxLines(const char *text);

    void Draw(GFX_VIEW *view) override;
};
