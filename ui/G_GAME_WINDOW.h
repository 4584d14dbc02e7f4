// A window of the game whose background is the sprite of its window style, drawn from
// the window's top-left corner. Its elements' backgrounds are restored from the same
// sprite, aligned to the window. The side panel (G_MULTI_WINDOW) is one.
#pragma once
#include "base/gui/GUI_WINDOW.h"

class G_GAME_WINDOW : public GUI_WINDOW {
  public:
    u32 backgroundPending; // non-zero: the next RedrawWindow draws the background sprite

    G_GAME_WINDOW() : backgroundPending(0) {}

    void Construct(SYS_RECT newArea, u8 style);

    void TotalRedraw() override;
    void RedrawWindow(GFX_VIEW *view) override;
    // rect in window coordinates.
    void RefreshRegion(GFX_VIEW *view, SYS_RECT &rect, u8 style) override;
    void UpdateWindow() override {}
};
