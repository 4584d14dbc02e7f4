// The map cursor (global lpMAPCURSOR): the tile under the mouse pointer in the landscape
// view, kept inside the current map.
#pragma once
#include "framework/QorTypes.h"

class L_MAPCURSOR {
  public:
    u16 width; // size of the cursor in tiles (1 in the game)
    u16 height;
    s32 x;     // column of the cursor's top-left tile
    s32 y;     // row
    u32 flag1; // 1 after Construct; not read
    u32 flag2; // 0 after Construct; not read

    L_MAPCURSOR() : width(1), height(1), x(0), y(0), flag1(0), flag2(0) {}
    void Construct(u16 w, u16 h);
    void Destruct() {}
    void SetPosition(u16 px, u16 py);
    void Move(s32 dx, s32 dy);
    void SetSize(u16 w, u16 h);
    void SetNewMap();
    // Clamps to the current map (lpMAP); without a map only negative values are clamped.
    void CheckBorder();
};

extern L_MAPCURSOR *lpMAPCURSOR;
