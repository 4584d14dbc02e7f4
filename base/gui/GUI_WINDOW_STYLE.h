// The look of a window: the toolkit fills a window's background with its colour; the
// game's windows draw its sprite instead. A desktop holds ten of them.
#pragma once
#include "base/GFX_BOB.h"
#include "base/GFX_VIEW.h"

struct GUI_WINDOW_STYLE {
    u32 unused;           // not read by any part of the game
    GFX_COLOR background; // background fill of the toolkit's windows
    GFX_COLOR spare;      // not read by any part of the game
    GFX_BOB *sprite;      // background sprite of the game's windows; not owned

    // Everything zero, sprite null.
    void Clear() {
        unused = 0;
        background = 0;
        spare = 0;
        sprite = nullptr;
    }
};
