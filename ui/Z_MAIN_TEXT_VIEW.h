// A passive text field of the main menu and the in-game interface: a text ('|' breaks
// lines) in its style's font, optionally over its area shaded through a background table,
// and, inside an input window, a text cursor: the cell of the character under it (a
// space's width at the end of the text) shaded through a cursor table. It lies on the
// desktop's own background, which the desktop repaints under it.
//
// Alignment 0: left edge, vertically centred; 1: top-left; 2: centred both ways (a text
// wider than the field starts at its left edge). A field of style 1 moves the text 2
// pixels right and down.
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class Z_MAIN_TEXT_VIEW : public GUI_ELEMENT {
  public:
    static constexpr u8 ALIGN_LEFT = 0;
    static constexpr u8 ALIGN_TOP_LEFT = 1;
    static constexpr u8 ALIGN_CENTRED = 2;

    char *text;          // owned copy; null = none
    u8 alignment;        // ALIGN_*
    u32 background;      // non-zero: the area is shaded through the background table first
    u32 cursorShown;     // non-zero: the cursor is drawn
    u16 cursor;          // character index of the cursor
    u8 *backgroundTable; // 256-byte remap table, set by the owner
    u8 *cursorTable;     // 256-byte remap table of the cursor cell, set by the owner

    Z_MAIN_TEXT_VIEW() { Clear(); }
    ~Z_MAIN_TEXT_VIEW() override { Destruct(); }

    // No text, the cursor hidden at 0, no tables.
    void Clear();
    // Command 0, no help text, passive; a copy of the text. The owner sets the tables.
    void Construct(const SYS_RECT &area, const char *newText, u8 newStyle, u32 newBackground,
                   u8 newAlignment);
    void Destruct();

    // A copy of a non-null text (null leaves none); redraws.
    void SetText(const char *newText);
    // Shows the cursor at a character; nothing when it is shown there already.
    void SetCursor(u16 position);

    void Draw(GFX_VIEW *view) override;
};
