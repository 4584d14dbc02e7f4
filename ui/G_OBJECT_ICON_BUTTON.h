// A button with its own copy of a sprite in its middle, lit while the pointer is over it.
// No screen of the game uses it.
#pragma once
#include "base/GFX_BOB.h"
#include "base/gui/GUI_ELEMENT.h"

class G_OBJECT_ICON_BUTTON : public GUI_ELEMENT {
  public:
    GFX_BOB *icon; // owned copy of the sprite given to Construct; null = none

    G_OBJECT_ICON_BUTTON() { Clear(); }
    ~G_OBJECT_ICON_BUTTON() override { Destruct(); }

    void Clear() { icon = nullptr; }
    // Style 0, no help text; the icon is a copy of the sprite's pixels and hot spot.
    void Construct(const SYS_RECT &area, u16 id, const GFX_BOB *sprite);
    void Destruct();

    void Draw(GFX_VIEW *view) override;
};
