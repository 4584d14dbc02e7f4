/*
 * Members of QorRect: setting the edges, point tests with inclusive edges, moving, and comparing
 * edge by edge.
 */
#include "framework/QorRect.h"

void QorRect::Set(s32 l, s32 t, s32 r, s32 b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
}

void QorRect::Set(const QorRect &o) { *this = o; }

// Every edge is inside: a rectangle from 0 to 10 holds x = 10.
bool QorRect::PointInRect(s32 x, s32 y) const { return x >= left && x <= right && y >= top && y <= bottom; }

bool QorRect::PointInRect(const lPoint &p) const { return PointInRect(p.x, p.y); }

// Shifts all four edges by the same amount, so Width and Height stay unchanged.
void QorRect::OffsetRect(s32 dx, s32 dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

bool QorRect::operator==(const QorRect &o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
}

bool QorRect::operator!=(const QorRect &o) const { return !(*this == o); }
