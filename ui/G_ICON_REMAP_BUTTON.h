// A raised button textured with its style's sprite (through its remap table, when it has
// one), with a sprite in its middle. Pressed, the face sinks 3 pixels and the sprite 2;
// hovered or held, the face lights up; disabled, the whole button is darkened. Without a
// sprite it draws nothing at all, not even its background.
#pragma once
#include "base/GFX_BOB.h"
#include "base/gui/GUI_ELEMENT.h"

class G_ICON_REMAP_BUTTON : public GUI_ELEMENT {
  public:
    static constexpr u16 NotComputed = 0xFFFF;

    GFX_BOB *sprite; // not owned; null = none
    u16 textureX;    // where the button's face lies in the style's texture; 0xFFFF = not
    u16 textureY;    // yet computed (the first drawing does, and keeps it)
    u8 *remap;       // table through which the texture is drawn; null = none

    G_ICON_REMAP_BUTTON() { Clear(); }
    ~G_ICON_REMAP_BUTTON() override { Destruct(); }

    void Clear();
    // No remap.
    void Construct(const SYS_RECT &area, u16 id, GFX_BOB *newSprite, u8 newStyle, u16 help, u32 key);
    void Destruct() { Clear(); }

    void SetNewBob(GFX_BOB *newSprite);
    void SetRemap(u8 *newRemap);

    void Draw(GFX_VIEW *view) override;
};
