// A sunken tile with the small icon of one unit and its mode mark (eating or going home),
// and the selection frame while marked. No screen of the game uses it.
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class L_UNIT;

class G_ICON_UNIT_BUTTON : public GUI_ELEMENT {
  public:
    const L_UNIT *unit; // the unit shown; not owned; null = none
    u8 active;          // 0 makes the button passive
    u32 marked;         // non-zero draws the selection frame

    G_ICON_UNIT_BUTTON() { Clear(); }
    ~G_ICON_UNIT_BUTTON() override { Destruct(); }

    void Clear();
    // Style 3; help text none with a unit, else 250; passive when active is 0.
    void Construct(const SYS_RECT &area, const L_UNIT *newUnit, u8 newActive, u16 id);
    void Destruct() { Clear(); }

    void SetNewData(const L_UNIT *newUnit);
    void SetMarked(u32 newMarked);

    void Draw(GFX_VIEW *view) override;
};
