// A passive view that draws a one-pixel frame of one colour along its area (the
// selection bar of the menu's list boxes).
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class GUI_FRAME_COLOR_VIEW : public GUI_ELEMENT {
  public:
    GFX_COLOR colour;

    GUI_FRAME_COLOR_VIEW() : colour(0) {}

    void Construct(const SYS_RECT &newArea, GFX_COLOR newColour);
    void SetColor(GFX_COLOR newColour);
    // Replaces the area (window coordinates).
    void SetNewSize(const SYS_RECT &newArea);

    void Draw(GFX_VIEW *view) override;
};
