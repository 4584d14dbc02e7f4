// A button of three sprites: a background at its top-left, and in its middle the normal
// sprite, or the highlighted one while hovered or while its value is set. With the value
// clear the whole button is shaded down. No screen of the game uses it.
#pragma once
#include "base/GFX_BOB.h"
#include "base/gui/GUI_ELEMENT.h"

class G_ICON_AREA_BUTTON : public GUI_ELEMENT {
  public:
    static constexpr u32 BACKGROUND = 0;
    static constexpr u32 NORMAL = 1;
    static constexpr u32 HIGHLIGHTED = 2;

    GFX_BOB *sprites[3]; // BACKGROUND, NORMAL, HIGHLIGHTED; not owned; null = none
    u32 value;           // non-zero shows the highlighted sprite

    G_ICON_AREA_BUTTON() { Clear(); }
    ~G_ICON_AREA_BUTTON() override { Destruct(); }

    void Clear();
    // Style 0; threeSprites may be null (no sprites).
    void Construct(const SYS_RECT &area, u16 id, GFX_BOB *const *threeSprites, u16 help, u32 key);
    void Destruct() { Clear(); }

    // Redrawn always.
    void SetValue(u32 newValue);

    void Draw(GFX_VIEW *view) override;
};
