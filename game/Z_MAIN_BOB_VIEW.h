// A sprite of the main menu shown over the menu's background (the title, the corner
// pillars): passive, it repaints the background under itself and puts the sprite (not
// owned) at its top-left, unless it is disabled or has no sprite.
#pragma once
#include "base/GFX_BOB.h"
#include "base/gui/GUI_ELEMENT.h"

class Z_MAIN_BOB_VIEW : public GUI_ELEMENT {
  public:
    GFX_BOB *sprite; // not owned; null = none

    Z_MAIN_BOB_VIEW() { Clear(); }
    ~Z_MAIN_BOB_VIEW() override { Destruct(); }

    void Clear() { sprite = nullptr; }
    void Construct(const SYS_RECT &area, GFX_BOB *newSprite);
    void Destruct() { sprite = nullptr; }
    void SetBob(GFX_BOB *newSprite);
    // 0 disables (only the background shows), anything else enables; redrawn either way.
    void Activate(u32 on);

    void Draw(GFX_VIEW *view) override;
};
