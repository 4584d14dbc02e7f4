// The invisible click target over the minimap (global lpGMAPOVERVIEW, command id 1): a left
// click jumps the view there, a right click sends the chosen group (in-game desktop). It
// draws nothing; the overview map paints below it.
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class G_MAPOVERVIEW : public GUI_ELEMENT {
  public:
    // Over the minimap of lpMAPOVERVIEW (an empty area without one); style 0, no help text;
    // left and key firing on press.
    void Construct(u16 id);
    // The minimap's current rectangle: it is centred in its panel by the map's size, so it
    // changes with every new map and loaded game.
    void SetNewSize();

    void Draw(GFX_VIEW *) override {}
};

extern G_MAPOVERVIEW *lpGMAPOVERVIEW;
