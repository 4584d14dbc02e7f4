// The stepping cursor: a tile position that moves one step in one of the eight directions
// (0 north, clockwise; 2 east, 4 south, 6 west) and never leaves columns 0..max x and rows
// 0..max y, the valid positions of the map. The world keeps one globally (lpCURSOR), which
// searches and map operations share: every user first puts it where it needs it, and one
// that needs its own start again keeps it with SaveValues / RestoreValues.
#pragma once
#include "framework/QorTypes.h"

class L_CURSOR {
  public:
    u8 x;
    u8 y;
    u32 maxX; // map width - 2
    u32 maxY; // map height - 2
    u8 savedX;
    u8 savedY;

    L_CURSOR() : x(0), y(0), maxX(0), maxY(0), savedX(0), savedY(0) {}
    void Construct(u32 width, u32 height, u8 px, u8 py);
    // New map size; the position stays.
    void SetNewValues(u32 width, u32 height);
    void SetPosition(u8 px, u8 py) {
        x = px;
        y = py;
    }
    // One step when the target lies within the valid area: 1 moved, 0 refused (the
    // position stays). A direction above 7 is refused too.
    u32 Move(u8 dir);
    // The step in the opposite direction; a direction above 7 is refused.
    u32 MoveBack(u8 dir);
    // 1 when (px, py) differs from the position by at most 1 in each coordinate and is
    // not the position itself.
    u32 IsNeighbour(u8 px, u8 py) const;
    // The direction from the position towards (px, py) by the signs of the differences;
    // the position itself gives 0.
    u8 GetNeighbourDir(u8 px, u8 py) const;
    void SaveValues() {
        savedX = x;
        savedY = y;
    }
    void RestoreValues() {
        x = savedX;
        y = savedY;
    }
};

extern L_CURSOR *lpCURSOR;
