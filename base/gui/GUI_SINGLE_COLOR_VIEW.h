// A passive view that fills its area with one colour.
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class GUI_SINGLE_COLOR_VIEW : public GUI_ELEMENT {
  public:
    GFX_COLOR colour;

    GUI_SINGLE_COLOR_VIEW() : colour(0) {}

    void Construct(const SYS_RECT &newArea, GFX_COLOR newColour);
    void SetColor(GFX_COLOR newColour);

    void Draw(GFX_VIEW *view) override;
};
