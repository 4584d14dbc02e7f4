// A sunken tile with a ware or house sprite and a label or a count, passive. Layouts:
//   0  the sprite above a count ("-" for 0)
//   1  a label at the left and a row of amount sprites, 14 pixels apart, ending 10 pixels
//      from the right edge
//   2  the sprite at the left and the count at the right
// The label text is also the help text. A set choice flag draws the selection frame.
#pragma once
#include "base/GFX_BOB.h"
#include "base/gui/GUI_ELEMENT.h"

class G_ICON_WARE_VIEW : public GUI_ELEMENT {
  public:
    static constexpr u8 LAYOUT_COUNT_BELOW = 0;
    static constexpr u8 LAYOUT_LABEL_ROW = 1;
    static constexpr u8 LAYOUT_COUNT_RIGHT = 2;

    GFX_BOB *sprite; // not owned; null = none
    u8 *remap;       // 256-byte table for the sprite; null = none
    u32 amount;      // count shown
    u16 textId;      // label text of the game's text library, also the help text
    u8 layout;       // LAYOUT_*
    u32 choice;      // non-zero draws the selection frame

    G_ICON_WARE_VIEW() { Clear(); }
    ~G_ICON_WARE_VIEW() override { Destruct(); }

    void Clear();
    // Style 3 for layout 1, else style 6; passive.
    void Construct(const SYS_RECT &area, GFX_BOB *newSprite, u32 newAmount, u16 newTextId, u8 newLayout,
                   u16 id);
    void Destruct() { Clear(); }

    // Label and help text; no redraw.
    void SetNewText(u16 id);
    void SetRemap(u8 *newRemap);
    void SetAmount(u32 newAmount);
    void SetBob(GFX_BOB *newSprite);
    void SetChoiceFlag(u32 newChoice);

    void Draw(GFX_VIEW *view) override;
};
