// Rectangle of every area on screen and on the map: left, top, right, bottom.
// The drawing code treats right and bottom as one past the last pixel (Assign(x, y, w, h)
// covers w x h pixels); CheckPosition treats all four edges as inside. Save records hold it
// as four little-endian s32 in this order.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct SYS_RECT {
    s32 left;
    s32 top;
    s32 right;
    s32 bottom;

    void Assign(s32 x, s32 y, s32 w, s32 h);
    void Size(s32 w, s32 h);
    void Move(s32 dx, s32 dy);
    void MoveTo(s32 x, s32 y);
    u32 CheckPosition(s32 x, s32 y) const;
    void Grow(s32 dx, s32 dy);
    u32 IsOverlapping(const SYS_RECT &other) const;
    u32 Intersect(const SYS_RECT &other, SYS_RECT &result) const;
};
QOR_STORED_END
QOR_STORED_SIZE(SYS_RECT, 16);
