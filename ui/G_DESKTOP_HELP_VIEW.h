// The help line of the in-game screen: prints the text of the game's text library that
// the desktop found under the pointer. It lies on the desktop's frame, so the desktop
// repaints under it.
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class G_DESKTOP_HELP_VIEW : public GUI_ELEMENT {
  public:
    u16 textId; // text of the game's text library; 0 = none

    G_DESKTOP_HELP_VIEW() { Clear(); }
    ~G_DESKTOP_HELP_VIEW() override { Destruct(); }

    void Clear();
    // Command 0, no help text, no access key, passive.
    void Construct(const SYS_RECT &area, u8 style);
    void Destruct() { Clear(); }

    void SetTextID(u16 id);

    void Draw(GFX_VIEW *view) override;
};
