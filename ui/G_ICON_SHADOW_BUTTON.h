// A sunken square button with a sprite: optionally a count below it ("-" for 0, none for
// -1; the sprite then sits 7 pixels higher), a stock-block mark at the top right, a number
// text along the bottom, and the selection frame while its value is set. Disabled, it
// shows interface sprite 40 instead of its sprite.
#pragma once
#include "base/GFX_BOB.h"
#include "base/gui/GUI_ELEMENT.h"

class G_ICON_SHADOW_BUTTON : public GUI_ELEMENT {
  public:
    static constexpr s32 NoAmount = -1;

    GFX_BOB *sprite;  // not owned; null = none
    u8 *remap;        // table for the sprite; null = none
    u32 value;        // non-zero draws the selection frame
    u32 numberShown;  // non-zero prints the number text
    u32 barShown;     // kept for the callers; not drawn
    u32 stockBlock;   // non-zero draws the stock-block mark
    u8 barValue;      // kept for the callers; not drawn
    char *numberText; // owned; null = none
    s32 amount;       // count shown; -1 = none

    G_ICON_SHADOW_BUTTON() { Clear(); }
    ~G_ICON_SHADOW_BUTTON() override { Destruct(); }

    void Clear();
    // Style 1.
    void Construct(const SYS_RECT &area, u16 id, GFX_BOB *newSprite, u16 help, u8 *newRemap, u32 key);
    void Destruct();

    void SetAmount(s32 newAmount);
    void SetStockBlock(u32 on);
    void SetValue(u32 newValue);
    void SetBob(GFX_BOB *newSprite);
    // value := !value, redrawn; the new value.
    u32 Toggle();
    // Shows a copy of text along the bottom / hides it.
    void EnableNum(const char *text);
    void DisableNum();
    void EnableBar(u8 v);
    void DisableBar();

    void Draw(GFX_VIEW *view) override;
};
