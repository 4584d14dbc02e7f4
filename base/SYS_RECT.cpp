/*
 * Plain arithmetic on the four edges; only Intersect reorders anything, by flipping a negative
 * width or height of its argument.
 */
#include "base/SYS_RECT.h"

void SYS_RECT::Assign(s32 x, s32 y, s32 w, s32 h) {
    left = x;
    top = y;
    right = x + w;
    bottom = y + h;
}

void SYS_RECT::Size(s32 w, s32 h) {
    right = left + w;
    bottom = top + h;
}

void SYS_RECT::Move(s32 dx, s32 dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void SYS_RECT::MoveTo(s32 x, s32 y) {
    // Right and bottom are computed before left and top are overwritten, so the size is kept.
    right = x + (right - left);
    bottom = y + (bottom - top);
    left = x;
    top = y;
}

u32 SYS_RECT::CheckPosition(s32 x, s32 y) const { return left <= x && x <= right && top <= y && y <= bottom; }

void SYS_RECT::Grow(s32 dx, s32 dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
}

u32 SYS_RECT::IsOverlapping(const SYS_RECT &other) const {
    return right > other.left && other.right > left && bottom > other.top && other.bottom > top;
}

u32 SYS_RECT::Intersect(const SYS_RECT &other, SYS_RECT &result) const {
    // The other rectangle, with its width and height made positive.
    s32 w = other.right - other.left;
    s32 h = other.bottom - other.top;
    SYS_RECT copy;
    // Example: other {10, 0, 4, 5} has width -6 and becomes {10, 0, 16, 5}; this copy is what
    // result holds when there is no overlap.
    copy.Assign(other.left, other.top, w < 0 ? -w : w, h < 0 ? -h : h);
    result = copy;
    if (!IsOverlapping(copy))
        return 0;
    result.left = left > copy.left ? left : copy.left;
    result.top = top > copy.top ? top : copy.top;
    result.right = right < copy.right ? right : copy.right;
    result.bottom = bottom < copy.bottom ? bottom : copy.bottom;
    return 1;
}
