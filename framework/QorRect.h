// Rectangle of the graphics code: left, top, right, bottom; edges inclusive.
#pragma once
#include "framework/QorTypes.h"

struct lPoint {
    s32 x;
    s32 y;
};

// Rectangle with public edges; copying and assignment are member-wise.
class QorRect {
  public:
    s32 left, top, right, bottom;

    // The default is the single point 0,0, with Width and Height 0.
    QorRect() : left(0), top(0), right(0), bottom(0) {}
    QorRect(s32 l, s32 t, s32 r, s32 b) : left(l), top(t), right(r), bottom(b) {}
    QorRect(const QorRect &o) = default;
    // The corners are taken as given and nothing reorders them, so a bottomRight above or to the
    // left of topLeft gives a negative Width or Height.
    QorRect(const lPoint &topLeft, const lPoint &bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}
    QorRect &operator=(const QorRect &o) = default;

    void Set(s32 l, s32 t, s32 r, s32 b);
    void Set(const QorRect &o);
    s32 Left() const { return left; }
    s32 Top() const { return top; }
    s32 Right() const { return right; }
    s32 Bottom() const { return bottom; }
    // Width is right - left, so a rectangle from 0 to 10 covers 11 columns under its inclusive
    // edges but returns 10.
    s32 Width() const { return right - left; }
    s32 Height() const { return bottom - top; }
    bool PointInRect(s32 x, s32 y) const;
    bool PointInRect(const lPoint &p) const;
    void OffsetRect(s32 dx, s32 dy);
    bool operator==(const QorRect &o) const;
    bool operator!=(const QorRect &o) const;
};

// A mouse zone owned by the application object.
struct QorZone {
    QorRect Rect;
    u8 Active = 0;
};
