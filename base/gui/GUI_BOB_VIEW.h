// A passive view of one sprite (not owned), optionally through a remap table.
// Mode bits 0..4: 1 centred (the sprite's hot spot applies), 2 scaled to the area, other
// values at the top-left. Mode bit 7: draw over what is there, without the repaint.
#pragma once
#include "base/GFX_BOB.h"
#include "base/gui/GUI_ELEMENT.h"

class GUI_BOB_VIEW : public GUI_ELEMENT {
  public:
    static constexpr u8 MODE_CENTRED = 1;
    static constexpr u8 MODE_SCALED = 2;
    static constexpr u8 MODE_NO_REPAINT = 0x80;

    GFX_BOB *bob;    // not owned; null = none
    const u8 *remap; // 256 entries, not owned; null = none
    u8 mode;

    GUI_BOB_VIEW() { Clear(); }
    ~GUI_BOB_VIEW() override { Destruct(); }

    void Clear();
    void Construct(const SYS_RECT &newArea, GFX_BOB *sprite, const u8 *remapTable, u8 drawMode);
    void Destruct() { Clear(); }

    void SetBob(GFX_BOB *sprite);
    // Marks the view for drawing only when the table changed.
    void SetRemap(const u8 *remapTable);
    // 0 disables the view (background only), anything else enables it.
    void Activate(u32 on);

    void Draw(GFX_VIEW *view) override;
};
