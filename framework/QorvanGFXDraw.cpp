// Pixels, lines, boxes and ellipses in the target image. Lines and ellipses take any
// coordinates: they are walked only where they can meet the target, and every pixel
// is checked against it.
#include <cstring>
#include <utility>

#include "framework/QorvanGFX.h"

namespace {

typedef __int128 Wide; // the ellipse's error terms pass 64 bits for the largest radii

// The target when it has 8-bit or 16-bit pixels.
ChunkyObject *Target() {
    ChunkyObject *t = QorvanGFX::TargetImage();
    return t && (t->BytesPerPixel == 1 || t->BytesPerPixel == 2) ? t : nullptr;
}

bool Inside(const ChunkyObject &t, s64 x, s64 y) { return x >= 0 && y >= 0 && x < t.Width && y < t.Height; }

// One pixel of a line: plotted, or with mode 4 blended half and half with the colour.
void LinePixel(ChunkyObject &t, s64 x, s64 y, u16 colour, u8 mode) {
    if (!Inside(t, x, y))
        return;
    const s64 at = y * t.Width + x;
    if (t.BytesPerPixel == 1) {
        u8 &p = t.Data[at];
        p = mode == 4 ? QorvanGFX::TransTable[(colour & 0xFF) * 256 + p] : static_cast<u8>(colour);
        return;
    }
    u16 &p = reinterpret_cast<u16 *>(t.Data)[at];
    const u16 mask = QorvanGFX::TransparentMask16;
    p = mode == 4 ? static_cast<u16>(((colour >> 1) & mask) + ((p >> 1) & mask)) : colour;
}

} // namespace

void QorvanGFX::Plot(s32 x, s32 y, QorCol colour) {
    ChunkyObject *t = Target();
    if (t)
        LinePixel(*t, x, y, colour.value, 0);
}

QorCol QorvanGFX::Point(s32 x, s32 y) {
    QorCol c;
    ChunkyObject *t = Target();
    if (t && Inside(*t, x, y)) {
        const s64 at = static_cast<s64>(y) * t->Width + x;
        c.value = t->BytesPerPixel == 1 ? t->Data[at] : reinterpret_cast<const u16 *>(t->Data)[at];
    }
    return c;
}

void QorvanGFX::Plot8(s32 x, s32 y, u8 colour) {
    ChunkyObject *t = Target();
    if (t && t->BytesPerPixel == 1 && Inside(*t, x, y))
        t->Data[static_cast<s64>(y) * t->Width + x] = colour;
}

u8 QorvanGFX::Point8(s32 x, s32 y) {
    ChunkyObject *t = Target();
    if (t && t->BytesPerPixel == 1 && Inside(*t, x, y))
        return t->Data[static_cast<s64>(y) * t->Width + x];
    return 0;
}

// Bresenham's line: along the longer axis every step is a pixel, and the other axis
// moves to the nearest pixel of the true line. Only the steps whose position on the
// longer axis lies inside the target are walked.
void QorvanGFX::Line(s32 x1, s32 y1, s32 x2, s32 y2, QorCol colour, u8 mode) {
    ChunkyObject *t = Target();
    if (!t || (mode == 4 && t->BytesPerPixel == 1 && !TransTable && !LoadTransTable(nullptr, 2)))
        return;
    const s64 dx = static_cast<s64>(x2) - x1, dy = static_cast<s64>(y2) - y1;
    const s64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool alongX = adx >= ady;
    const s64 major = alongX ? adx : ady, minor = alongX ? ady : adx;
    const s64 start = alongX ? x1 : y1, other = alongX ? y1 : x1;
    const s64 step = (alongX ? dx : dy) < 0 ? -1 : 1, otherStep = (alongX ? dy : dx) < 0 ? -1 : 1;
    const s64 size = alongX ? t->Width : t->Height;
    if (major == 0) {
        LinePixel(*t, x1, y1, colour.value, mode);
        return;
    }
    // Steps k with start + step x k in [0, size).
    s64 first = step > 0 ? -start : start - (size - 1), last = step > 0 ? size - 1 - start : start;
    if (first < 0)
        first = 0;
    if (last > major)
        last = major;
    for (s64 k = first; k <= last; k++) {
        const s64 offset =
            static_cast<s64>((2 * static_cast<Wide>(k) * minor + major) / (2 * static_cast<Wide>(major)));
        const s64 a = start + step * k, b = other + otherStep * offset;
        if (alongX)
            LinePixel(*t, a, b, colour.value, mode);
        else
            LinePixel(*t, b, a, colour.value, mode);
    }
}

void QorvanGFX::Box(s32 x1, s32 y1, s32 x2, s32 y2, QorCol colour, u8 mode) {
    Line(x1, y1, x2, y1, colour, mode);
    Line(x1, y1, x1, y2, colour, mode);
    Line(x2, y1, x2, y2, colour, mode);
    Line(x1, y2, x2, y2, colour, mode);
}

// The midpoint method over the first quadrant, each point mirrored into all four.
// Error terms are kept four times their value so that they stay whole numbers.
void QorvanGFX::DrawCircle(s32 x, s32 y, u16 radiusX, u16 radiusY, QorCol colour) {
    ChunkyObject *t = Target();
    if (!t)
        return;
    if (radiusX == 0 || radiusY == 0) {
        Line(x - radiusX, y - radiusY, x + radiusX, y + radiusY, colour, 0);
        return;
    }
    auto plot4 = [&](s64 px, s64 py) {
        LinePixel(*t, x + px, y + py, colour.value, 0);
        LinePixel(*t, x - px, y + py, colour.value, 0);
        LinePixel(*t, x + px, y - py, colour.value, 0);
        LinePixel(*t, x - px, y - py, colour.value, 0);
    };
    const Wide a2 = static_cast<Wide>(radiusX) * radiusX, b2 = static_cast<Wide>(radiusY) * radiusY;
    s64 px = 0, py = radiusY;
    Wide dx = 0, dy = 2 * a2 * py;
    Wide d = 4 * b2 - 4 * a2 * radiusY + a2;
    while (dx < dy) {
        plot4(px, py);
        px++;
        dx += 2 * b2;
        if (d < 0) {
            d += 4 * (dx + b2);
        } else {
            py--;
            dy -= 2 * a2;
            d += 4 * (dx - dy + b2);
        }
    }
    d = b2 * (2 * px + 1) * (2 * px + 1) + 4 * a2 * (py - 1) * (py - 1) - 4 * a2 * b2;
    while (py >= 0) {
        plot4(px, py);
        py--;
        dy -= 2 * a2;
        if (d > 0) {
            d += 4 * (a2 - dy);
        } else {
            px++;
            dx += 2 * b2;
            d += 4 * (dx - dy + a2);
        }
    }
}

void QorvanGFX::BoxFill(s32 x1, s32 y1, s32 x2, s32 y2, QorCol colour, u8 flags, s32 percent) {
    ChunkyObject *t = Target();
    if (!t || (flags != 2 && flags != 4))
        return;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // The part of the box inside the target; a box wholly outside draws nothing.
    const s64 left = x1 > 0 ? x1 : 0, top = y1 > 0 ? y1 : 0;
    const s64 right = x2 < t->Width - 1 ? x2 : t->Width - 1, bottom = y2 < t->Height - 1 ? y2 : t->Height - 1;
    if (right < left || bottom < top)
        return;
    const s64 w = right - left + 1;
    if (t->BytesPerPixel == 1) {
        if (flags == 4 && !TransTable && !LoadTransTable(nullptr, 2))
            return;
        const u8 c = static_cast<u8>(colour.value);
        for (s64 row = top; row <= bottom; row++) {
            u8 *p = t->Data + row * t->Width + left;
            if (flags == 2)
                memset(p, c, static_cast<size_t>(w));
            else
                for (s64 i = 0; i < w; i++)
                    p[i] = TransTable[c * 256 + p[i]];
        }
        return;
    }
    if (flags == 4)
        Prepare16BitBlend(colour, percent == -1 ? 50 : percent < 0 ? 0 : percent > 100 ? 100 : percent);
    for (s64 row = top; row <= bottom; row++) {
        u16 *p = reinterpret_cast<u16 *>(t->Data) + row * t->Width + left;
        if (flags == 2)
            for (s64 i = 0; i < w; i++)
                p[i] = colour.value;
        else
            RasterBlit16_ColourSolid(p, static_cast<s32>(w));
    }
}
