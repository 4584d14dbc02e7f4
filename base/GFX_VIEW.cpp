/*
 * Draws into the view's pixel block: single pixels, filled bars, horizontal and vertical runs,
 * frames, lines, ellipses and a seed fill, plus remapping runs that pass each pixel through a
 * lookup table. Most drawing ends in PutPixel or in one of the four private Clip helpers, which
 * bound each run by a clip rectangle built from Bounds(). Bounds() is empty when pixels is null,
 * so those paths write nothing without a pixel block. Fill clamps its own rectangle to the view.
 * Runs and bars treat right and bottom as exclusive, while GetPointSector, LineWithClip and Fill
 * treat their rectangle's right and bottom edges as inside.
 */
#include "base/GFX_VIEW.h"

#include <cstring>

// A view without pixels gets a 0 x 0 rectangle, which makes every clipped run below draw nothing.
SYS_RECT GFX_VIEW::Bounds() const {
    SYS_RECT r;
    r.Assign(0, 0, pixels ? width : 0, pixels ? height : 0);
    return r;
}

// Reading out of range, or without a pixel block, gives 0.
GFX_COLOR GFX_VIEW::GetPixel(u32 x, u32 y) const {
    if (!pixels || x >= width || y >= height)
        return 0;
    return pixels[y * pitch + x];
}

void GFX_VIEW::PutPixel(u32 x, u32 y, GFX_COLOR colour) {
    if (!pixels || x >= width || y >= height)
        return;
    pixels[y * pitch + x] = (u8)colour;
}

// Negative coordinates are dropped here; anything past the right or bottom edge is dropped by
// PutPixel.
void GFX_VIEW::PutClippedPixel(s32 x, s32 y, GFX_COLOR colour) {
    if (x < 0 || y < 0)
        return;
    PutPixel((u32)x, (u32)y, colour);
}

// Fills x1 .. x2 - 1 on row y after cutting both ends to the clip; an empty or reversed span
// writes nothing.
void GFX_VIEW::ClipHor(s32 x1, s32 x2, s32 y, GFX_COLOR colour, const SYS_RECT &clip) {
    if (y < clip.top || y >= clip.bottom)
        return;
    if (x1 < clip.left)
        x1 = clip.left;
    if (x2 > clip.right)
        x2 = clip.right;
    if (x1 >= x2)
        return;
    memset(pixels + (size_t)y * pitch + x1, (u8)colour, (size_t)(x2 - x1));
}

// Works like ClipHor down a column: rows y1 .. y2 - 1 at column x. A reversed span leaves the loop
// without writing.
void GFX_VIEW::ClipVer(s32 y1, s32 y2, s32 x, GFX_COLOR colour, const SYS_RECT &clip) {
    if (x < clip.left || x >= clip.right)
        return;
    if (y1 < clip.top)
        y1 = clip.top;
    if (y2 > clip.bottom)
        y2 = clip.bottom;
    for (s32 y = y1; y < y2; y++)
        pixels[(size_t)y * pitch + x] = (u8)colour;
}

// Replaces each pixel of the span by remap[pixel], so remap needs an entry for every byte value
// 0..255. The span is always clipped to the whole view.
void GFX_VIEW::ClipHorRemap(s32 x1, s32 x2, s32 y, const u8 *remap) {
    SYS_RECT clip = Bounds();
    if (!remap || y < clip.top || y >= clip.bottom)
        return;
    if (x1 < clip.left)
        x1 = clip.left;
    if (x2 > clip.right)
        x2 = clip.right;
    u8 *p = pixels + (size_t)y * pitch;
    for (s32 x = x1; x < x2; x++)
        p[x] = remap[p[x]];
}

void GFX_VIEW::ClipVerRemap(s32 y1, s32 y2, s32 x, const u8 *remap) {
    SYS_RECT clip = Bounds();
    if (!remap || x < clip.left || x >= clip.right)
        return;
    if (y1 < clip.top)
        y1 = clip.top;
    if (y2 > clip.bottom)
        y2 = clip.bottom;
    for (s32 y = y1; y < y2; y++) {
        u8 *p = pixels + (size_t)y * pitch + x;
        *p = remap[*p];
    }
}

void GFX_VIEW::Bar(SYS_RECT &rect, GFX_COLOR colour) {
    // Example: with a width of 320, a rect.right of 400 becomes 320, and the caller sees that
    // change too.
    if (rect.right > width)
        rect.right = width;
    if (rect.bottom > height)
        rect.bottom = height;
    // Left and top stay as the caller gave them; a negative one is only cut for the fill.
    SYS_RECT clip = Bounds();
    for (s32 y = rect.top < 0 ? 0 : rect.top; y < rect.bottom; y++)
        ClipHor(rect.left, rect.right, y, colour, clip);
}

// Unlike Bar, this leaves the caller's rectangle unchanged; top and bottom are cut here, left and
// right by ClipHorRemap.
void GFX_VIEW::BarRemap(const SYS_RECT &rect, const u8 *remap) {
    s32 top = rect.top < 0 ? 0 : rect.top;
    s32 bottom = rect.bottom > height ? height : rect.bottom;
    for (s32 y = top; y < bottom; y++)
        ClipHorRemap(rect.left, rect.right, y, remap);
}

// The u16 arguments widen to s32, so only the view bounds clip these lines.
void GFX_VIEW::HorLine(u16 x1, u16 x2, u16 y, GFX_COLOR colour) { ClipHor(x1, x2, y, colour, Bounds()); }

void GFX_VIEW::VerLine(u16 y1, u16 y2, u16 x, GFX_COLOR colour) { ClipVer(y1, y2, x, colour, Bounds()); }

void GFX_VIEW::HorRemapLine(u16 x1, u16 x2, u16 y, const u8 *remap) { ClipHorRemap(x1, x2, y, remap); }

void GFX_VIEW::VerRemapLine(u16 y1, u16 y2, u16 x, const u8 *remap) { ClipVerRemap(y1, y2, x, remap); }

// The top row spans left .. right - 1, and the bottom row stops one pixel short because the right
// column covers that corner. Example: rect (0,0)-(4,3) draws x 0..3 on row 0, x 0..2 on row 2, and
// rows 0..2 in columns 0 and 3.
void GFX_VIEW::DrawFrame(const SYS_RECT &rect, GFX_COLOR colour) {
    SYS_RECT clip = Bounds();
    ClipHor(rect.left, rect.right, rect.top, colour, clip);
    ClipHor(rect.left, rect.right - 1, rect.bottom - 1, colour, clip);
    ClipVer(rect.top, rect.bottom, rect.left, colour, clip);
    ClipVer(rect.top, rect.bottom, rect.right - 1, colour, clip);
}

void GFX_VIEW::Draw3DFrame(const SYS_RECT &rect, GFX_COLOR light, GFX_COLOR dark) {
    // The bevel is two pixels deep; on a rectangle thinner than that the inner lines would
    // leave it, so every line is kept inside the rectangle as well as the view.
    SYS_RECT clip = Bounds();
    if (rect.left > clip.left)
        clip.left = rect.left;
    if (rect.top > clip.top)
        clip.top = rect.top;
    if (rect.right < clip.right)
        clip.right = rect.right;
    if (rect.bottom < clip.bottom)
        clip.bottom = rect.bottom;
    // Light goes on the top two rows and the left two columns, dark on the bottom two rows and the
    // right two columns. The light lines are drawn first, so pixels that both colours touch end up
    // dark.
    const s32 l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    ClipHor(l, r, t, light, clip);
    ClipHor(l, r, t + 1, light, clip);
    ClipVer(t, b, l, light, clip);
    ClipVer(t, b - 1, l + 1, light, clip);
    ClipHor(l, r - 1, b - 1, dark, clip);
    ClipHor(l + 1, r - 1, b - 2, dark, clip);
    ClipVer(t, b, r - 1, dark, clip);
    ClipVer(t + 1, b - 1, r - 2, dark, clip);
}

// Bresenham with a combined error term: dy is kept negative, and each step moves x when 2 * err >=
// dy and y when 2 * err <= dx, so a diagonal step moves both. Example (0,0)-(3,1): dx 3, dy -1,
// err 2, which plots (0,0), (1,0), (2,1), (3,1). Coordinates are read as s32, so values above
// INT32_MAX turn negative and PutClippedPixel drops them.
void GFX_VIEW::Line(u32 x1, u32 y1, u32 x2, u32 y2, GFX_COLOR colour) {
    s64 x = (s32)x1, y = (s32)y1;
    const s64 ex = (s32)x2, ey = (s32)y2;
    const s64 dx = ex > x ? ex - x : x - ex;
    const s64 dy = -(ey > y ? ey - y : y - ey);
    const s64 sx = x < ex ? 1 : -1;
    const s64 sy = y < ey ? 1 : -1;
    s64 err = dx + dy;
    for (;;) {
        PutClippedPixel((s32)x, (s32)y, colour);
        // Both ends are plotted; the test comes after the plot, so a line from a point to itself
        // still draws that pixel.
        if (x == ex && y == ey)
            break;
        const s64 e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

u32 GFX_VIEW::GetPointSector(s32 x, s32 y, const SYS_RECT &rect) {
    u32 code = 0;
    // A point lying on an edge gets no bit, because edges count as inside.
    if (x < rect.left)
        code |= 1;
    else if (x > rect.right)
        code |= 2;
    if (y < rect.top)
        code |= 4;
    else if (y > rect.bottom)
        code |= 8;
    return code;
}

void GFX_VIEW::LineWithClip(s32 x1, s32 y1, s32 x2, s32 y2, GFX_COLOR colour, const SYS_RECT &rect) {
    // A zero-length line draws nothing.
    if (x1 == x2 && y1 == y2)
        return;
    s64 px[2] = {x1, x2}, py[2] = {y1, y2};
    u32 code[2] = {GetPointSector(x1, y1, rect), GetPointSector(x2, y2, rect)};
    // Each move puts a point onto an edge, so a few rounds always settle it.
    for (int round = 0; code[0] | code[1]; round++) {
        // When both ends lie outside the same edge, no part of the line is visible. The round cap
        // ends the loop if the moves never settle.
        if ((code[0] & code[1]) || round >= 16)
            return;
        // Moves the first end while it is outside, then the second.
        const int i = code[0] ? 0 : 1;
        const s64 ax = px[i], ay = py[i], bx = px[1 - i], by = py[1 - i];
        s64 nx, ny;
        // The x edges are handled before the y edges. The new point is found by similar triangles
        // along the segment, in 64 bits so the product cannot overflow. Example: from (-10,0) to
        // (10,10) with left 0, ny = 0 + 10 * 10 / 20 = 5.
        if (code[i] & 1 || code[i] & 2) {
            nx = (code[i] & 1) ? rect.left : rect.right;
            s64 div = bx - ax;
            if (div == 0)
                div = 1;
            ny = ay + (by - ay) * (nx - ax) / div;
        } else {
            ny = (code[i] & 4) ? rect.top : rect.bottom;
            s64 div = by - ay;
            if (div == 0)
                div = 1;
            nx = ax + (bx - ax) * (ny - ay) / div;
        }
        // A point outside the s32 range means the line is not drawn.
        if (nx < INT32_MIN || nx > INT32_MAX || ny < INT32_MIN || ny > INT32_MAX)
            return;
        px[i] = nx;
        py[i] = ny;
        code[i] = GetPointSector((s32)nx, (s32)ny, rect);
    }
    // Line takes unsigned coordinates, so a line whose clipped ends still lie left of or above 0
    // is not drawn.
    if (px[0] < 0 || py[0] < 0 || px[1] < 0 || py[1] < 0)
        return;
    Line((u32)px[0], (u32)py[0], (u32)px[1], (u32)py[1], colour);
}

u32 GFX_VIEW::Fill(s32 x, s32 y, SYS_RECT rect, GFX_COLOR colour) {
    // The area never leaves the view either.
    if (rect.left < 0)
        rect.left = 0;
    if (rect.top < 0)
        rect.top = 0;
    // Right and bottom are inclusive here: a 320-wide view allows a right edge of at most 319.
    if (rect.right > (s32)width - 1)
        rect.right = (s32)width - 1;
    if (rect.bottom > (s32)height - 1)
        rect.bottom = (s32)height - 1;
    if (!pixels || x < rect.left || x > rect.right || y < rect.top || y > rect.bottom)
        return 0;
    const u8 nv = (u8)colour;
    const u8 ov = pixels[(size_t)y * pitch + x];
    // Filling with the colour already there would find the filled pixels still matching and never
    // stop, so such a call is refused.
    if (ov == nv)
        return 0;

    struct Segment {
        s32 y, xl, xr, dy;
    };
    static const int StackSize = 2000;
    Segment stack[StackSize];
    int sp = 0;
    // A segment is pushed only when the row it leads to is inside; a full stack drops it.
    auto push = [&](s32 py, s32 xl, s32 xr, s32 dy) {
        if (sp < StackSize && py + dy >= rect.top && py + dy <= rect.bottom)
            stack[sp++] = {py, xl, xr, dy};
    };
    auto at = [&](s32 px, s32 py) -> u8 & { return pixels[(size_t)py * pitch + px]; };

    // Each entry is an already-handled span on row y plus the direction dy of the row to scan
    // next. The pops come in reverse order, so the seed row y is scanned first (going up) and row
    // y + 1 later (going down).
    push(y, x, x, 1);
    push(y + 1, x, x, -1);
    while (sp > 0) {
        const Segment s = stack[--sp];
        const s32 dy = s.dy, x1 = s.xl, x2 = s.xr;
        y = s.y + dy;
        // Runs left from the parent span's start, filling while the pixel still has the seed's old
        // colour.
        for (x = x1; x >= rect.left && at(x, y) == ov; x--)
            at(x, y) = nv;
        // skip is set when nothing was filled left of x1, meaning x1 itself did not match, so the
        // right-hand part starts by looking for the next matching pixel.
        bool skip = x >= x1;
        s32 l = 0;
        if (!skip) {
            l = x + 1;
            // The filled run reaches left past the parent span, so rows back in the other
            // direction may connect there; that stretch is queued with -dy.
            if (l < x1)
                push(y, l, x1 - 1, -dy);
            x = x1 + 1;
        }
        do {
            if (!skip) {
                for (; x <= rect.right && at(x, y) == ov; x++)
                    at(x, y) = nv;
                // The run just filled is queued to carry on in the same direction.
                push(y, l, x - 1, dy);
                // Likewise, a run reaching right past the parent span's end is queued back in the
                // reverse direction.
                if (x > x2 + 1)
                    push(y, x2 + 1, x - 1, -dy);
            }
            skip = false;
            // Passes over non-matching pixels inside the parent span to find where the next run
            // starts.
            for (x++; x <= x2 && at(x, y) != ov; x++) {
            }
            l = x;
        } while (x <= x2);
    }
    return 1;
}

void GFX_VIEW::Ellipse(s32 cx, s32 cy, u16 rx, u16 ry, GFX_COLOR colour) {
    // Error-stepping ellipse over one quadrant, mirrored four ways: every step moves one
    // pixel in x, y or both, so the outline is closed, and it reaches exactly rx and ry.
    // 64-bit arithmetic: no radius can overflow. A zero radius gives a straight line.
    auto plot = [&](s64 px, s64 py) {
        // Drops points that would not fit an s32; PutClippedPixel then drops the negative ones.
        if (px >= 0 && py >= 0 && px <= INT32_MAX && py <= INT32_MAX)
            PutClippedPixel((s32)px, (s32)py, colour);
    };
    auto plot4 = [&](s64 x, s64 y) {
        plot(cx - x, cy + y);
        plot(cx + x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
    };
    const s64 a2 = (s64)rx * rx, b2 = (s64)ry * ry;
    s64 x = -(s64)rx, y = 0;
    // Example rx 2, ry 1 (a2 4, b2 1, err starts at 1): the loop plots (±2,0), (±1,±1) and (0,±1)
    // and ends when x reaches 1. y already equals ry, so the tip loop adds nothing.
    s64 err = x * (2 * b2 + x) + b2;
    do {
        plot4(x, y);
        const s64 e2 = 2 * err;
        if (e2 >= (x * 2 + 1) * b2) {
            x++;
            err += (x * 2 + 1) * b2;
        }
        if (e2 <= (y * 2 + 1) * a2) {
            y++;
            err += (y * 2 + 1) * a2;
        }
    } while (x <= 0);
    // A flat ellipse stops before its tips: finish them along the axis.
    while (y++ < ry)
        plot4(0, y);
}

// A circle is an ellipse with equal radii.
void GFX_VIEW::DrawCircle(s32 cx, s32 cy, u16 r, GFX_COLOR colour) { Ellipse(cx, cy, r, r, colour); }
