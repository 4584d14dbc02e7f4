// A soldier group drawn as a grid of small figures, one per member, per line figures a
// row. The figure size follows the grid: the first of six interface sprites for grids of
// up to 2 rows and columns, the last for 7 and more. Passive.
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class G_ICON_GROUP_BUTTON : public GUI_ELEMENT {
  public:
    u16 perLine;    // figures per row
    u16 amount;     // number of figures
    u16 baseSprite; // first of six interface sprites; 0 = none

    G_ICON_GROUP_BUTTON() { Clear(); }
    ~G_ICON_GROUP_BUTTON() override { Destruct(); }

    void Clear();
    // Command 0, style 2, no help text, passive.
    void Construct(const SYS_RECT &area, u16 newBaseSprite);
    void Destruct() { Clear(); }

    void SetNewAmount(u16 newAmount);
    void SetNewLines(u16 newPerLine);

    // The rows of the grid and the interface sprite its figures use.
    u16 GetRows() const;
    u16 GetSpriteNumber() const;

    void Draw(GFX_VIEW *view) override;
};
