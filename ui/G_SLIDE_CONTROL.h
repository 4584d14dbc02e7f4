// A slider: a sprite and a label in the upper half, a groove in the lower half from 32
// pixels right of the left edge to 10 pixels left of the right edge, and a knob
// (interface sprite 131) with the amount printed on it. The knob is grabbed with the
// pointer and follows it in steps of one; a press elsewhere on the slider does nothing.
// With a max amount of 0 there is no knob.
#pragma once
#include "base/GFX_BOB.h"
#include "base/gui/GUI_ELEMENT.h"

class G_SLIDE_CONTROL : public GUI_ELEMENT {
  public:
    GFX_BOB *sprite;       // drawn left of the groove; null = none
    GFX_BOB *secondSprite; // kept for the callers; not drawn
    char *text;            // owned label; null = none
    u32 amount;            // 0 .. max amount (not clamped: the callers keep it there)
    u32 maxAmount;

    G_SLIDE_CONTROL() { Clear(); }
    ~G_SLIDE_CONTROL() override { Destruct(); }

    void Clear();
    // No help text; the knob is dragged (drag capture, fire on press of either button or
    // the key).
    void Construct(const SYS_RECT &area, u16 id, GFX_BOB *newSprite, GFX_BOB *newSecondSprite,
                   const char *newText, u8 newStyle);
    void Destruct();

    void SetAmount(u32 newAmount);
    void SetMaxAmount(u32 newMax);

    // The knob's centre relative to the element's left edge.
    s32 CalcButtonXPosition() const;
    // The amount for a pointer at screen x: 0 left of the groove, the max amount from its
    // right end on, in between in proportion.
    u32 GetAmountFromXPosition(s32 x) const;

    // 1 only on the knob (edges included), in the lower half.
    u32 PointIn(lPoint *point) override;
    // The amount follows the pointer while the knob is held.
    u32 InformAboutPosition(s32 x, s32 y) override;
    void Draw(GFX_VIEW *view) override;

  private:
    // Length of the groove; 0 for a slider narrower than its margins.
    u32 GrooveLength() const;
};
