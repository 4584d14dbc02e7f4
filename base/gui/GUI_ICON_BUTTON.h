// A raised button showing a sprite's shape in one colour (the sprite is not owned).
#pragma once
#include "base/GFX_BOB.h"
#include "base/gui/GUI_ELEMENT.h"

class GUI_ICON_BUTTON : public GUI_ELEMENT {
  public:
    GFX_BOB *icon; // not owned; null = none

    GUI_ICON_BUTTON() : icon(nullptr) {}

    void Construct(const SYS_RECT &newArea, GFX_BOB *newIcon, u16 id, u8 newStyle, u32 key);

    void Draw(GFX_VIEW *view) override;
};
