/*
 * An 8-bit palette canvas that owns its pixel buffer, with view as a surface over that buffer.
 * Drawing goes through view and is clipped at the canvas edges. Disks, polygons and turns are
 * computed in integers so that every machine produces the same pixels. ToBob hands the finished
 * pixels and a hot spot to a sprite.
 */
#include "tools/mkdata/MkCanvas.h"

#include <algorithm>

// The pitch equals the width, so pixel (x, y) sits at y * width + x, which Outline relies on.
MkCanvas::MkCanvas(u16 width, u16 height, u8 fill) : pixels((size_t)width * height, fill) {
    view.width = width;
    view.height = height;
    view.pitch = width;
    view.pixels = pixels.data();
}

// Callers pass coordinates inside the canvas; Outline checks its neighbours' bounds before
// calling.
u8 MkCanvas::At(s32 x, s32 y) const { return (u8)view.GetPixel((u32)x, (u32)y); }

void MkCanvas::Put(s32 x, s32 y, u8 colour) { view.PutClippedPixel(x, y, colour); }

void MkCanvas::Bar(s32 x, s32 y, s32 w, s32 h, u8 colour) {
    SYS_RECT r;
    r.Assign(x, y, w, h);
    view.Bar(r, colour);
}

void MkCanvas::Frame(s32 x, s32 y, s32 w, s32 h, u8 colour) {
    SYS_RECT r;
    r.Assign(x, y, w, h);
    view.DrawFrame(r, colour);
}

void MkCanvas::Bevel(s32 x, s32 y, s32 w, s32 h, u8 light, u8 dark, s32 depth) {
    // Each of the depth rings is drawn inward, light at the top and left, then dark at the bottom
    // and right. Because dark is drawn last, it wins the top-right and bottom-left corners.
    for (s32 i = 0; i < depth; i++) {
        Bar(x + i, y + i, w - 2 * i, 1, light);
        Bar(x + i, y + i, 1, h - 2 * i, light);
        Bar(x + i, y + h - 1 - i, w - 2 * i, 1, dark);
        Bar(x + w - 1 - i, y + i, 1, h - 2 * i, dark);
    }
}

void MkCanvas::Line(s32 x1, s32 y1, s32 x2, s32 y2, u8 colour, s32 thickness) {
    // The line is stamped on a square of offsets. Thickness 3 gives -1..1, thickness 2 gives 0..1,
    // and thickness 1 or 0 gives a single line.
    const s32 from = -(thickness - 1) / 2, to = thickness / 2;
    for (s32 dy = from; dy <= to; dy++)
        for (s32 dx = from; dx <= to; dx++)
            view.LineWithClip(x1 + dx, y1 + dy, x2 + dx, y2 + dy, colour,
                              SYS_RECT{0, 0, (s32)view.width - 1, (s32)view.height - 1});
    // A zero-length line also gets its one point through Put, at the centre only.
    if (x1 == x2 && y1 == y2)
        Put(x1, y1, colour);
}

void MkCanvas::Disk(s32 cx, s32 cy, s32 rx, s32 ry, u8 colour) {
    if (rx <= 0 || ry <= 0) {
        Put(cx, cy, colour);
        return;
    }
    // Pixel (x, y) is inside when (x/rx)^2 + (y/ry)^2 <= 1, in integers with a half-pixel margin.
    const s64 a = (s64)(2 * rx + 1) * (2 * rx + 1), b = (s64)(2 * ry + 1) * (2 * ry + 1);
    for (s32 y = -ry; y <= ry; y++)
        for (s32 x = -rx; x <= rx; x++)
            if ((s64)(2 * x) * (2 * x) * b + (s64)(2 * y) * (2 * y) * a <= a * b)
                Put(cx + x, cy + y, colour);
}

void MkCanvas::Ring(s32 cx, s32 cy, s32 r, u8 colour) {
    // Unlike Disk, a radius of zero or less draws nothing.
    if (r > 0)
        view.DrawCircle(cx, cy, (u16)r, colour);
}

void MkCanvas::Polygon(const std::vector<s32> &points, u8 colour) {
    const size_t n = points.size() / 2;
    if (n < 3)
        return;
    // Work in half pixels so that pixel centres are exact.
    for (s32 y = 0; y < view.height; y++) {
        const s64 py = 2 * (s64)y + 1;
        std::vector<s64> crossings;
        for (size_t i = 0; i < n; i++) {
            const s64 x1 = 2 * (s64)points[2 * i], y1 = 2 * (s64)points[2 * i + 1];
            const s64 x2 = 2 * (s64)points[2 * ((i + 1) % n)], y2 = 2 * (s64)points[2 * ((i + 1) % n) + 1];
            if ((y1 <= py && y2 > py) || (y2 <= py && y1 > py))
                crossings.push_back(x1 + (py - y1) * (x2 - x1) / (y2 - y1));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (s32 x = 0; x < view.width; x++) {
                const s64 px = 2 * (s64)x + 1;
                if (px >= crossings[i] && px < crossings[i + 1])
                    Put(x, y, colour);
            }
    }
}

// Points are relative to (cx, cy) and are taken by value, so the caller's list is unchanged. step
// counts eighth turns modulo 8. For example, step 3 turns (10, 0) a quarter to (0, 10), then an
// eighth to (-1810 / 256, 1810 / 256), which truncates to (-7, 7).
void MkCanvas::TurnedPolygon(std::vector<s32> points, s32 cx, s32 cy, u32 step, u8 colour) {
    // Quarter turns are exact; a remaining eighth turn uses 0.7071 as 181 / 256, in integers,
    // so that every machine draws the same pixels.
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        s32 x = points[i], y = points[i + 1];
        for (u32 q = 0; q < (step % 8) / 2; q++) {
            const s32 t = x;
            x = -y;
            y = t;
        }
        if (step % 2) {
            const s32 tx = (s32)(((s64)(x - y) * 181) / 256);
            y = (s32)(((s64)(x + y) * 181) / 256);
            x = tx;
        }
        points[i] = x + cx;
        points[i + 1] = y + cy;
    }
    Polygon(points, colour);
}

void MkCanvas::Outline(u8 colour) {
    // The ring is collected first so that pixels coloured in this pass do not count as neighbours
    // of others. A zero pixel joins the ring when any of its eight in-canvas neighbours is
    // nonzero, so colour 0 acts as empty.
    std::vector<u8> ring(pixels.size(), 0);
    for (s32 y = 0; y < view.height; y++)
        for (s32 x = 0; x < view.width; x++) {
            if (At(x, y))
                continue;
            bool near = false;
            for (s32 dy = -1; dy <= 1 && !near; dy++)
                for (s32 dx = -1; dx <= 1 && !near; dx++)
                    near = x + dx >= 0 && y + dy >= 0 && x + dx < view.width && y + dy < view.height &&
                           At(x + dx, y + dy) != 0;
            ring[(size_t)y * view.width + x] = near;
        }
    for (size_t i = 0; i < pixels.size(); i++)
        if (ring[i])
            pixels[i] = colour;
}

void MkCanvas::Text(const GFX_FONT &font, s32 cx, s32 cy, const char *text, u8 colour) {
    // The text is centred by half its width and half the font height, so odd widths sit half a
    // pixel left.
    const s32 w = font.GetTextWidth(text);
    font.Print(&view, cx - w / 2, cy - font.height / 2, text, colour);
}

u32 MkCanvas::NextRandom(u32 &state) {
    // This is a linear congruential step modulo 2^32 through u32 wraparound. The top 24 bits are
    // returned because the low bits of such a generator repeat quickly.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

void MkCanvas::Texture(s32 x, s32 y, s32 w, s32 h, u8 base, u32 steps, u32 seed) {
    // The same seed always gives the same texture. steps of 0 acts as 1 and gives flat base
    // colour, and base plus the offset wraps within u8.
    u32 state = seed;
    for (s32 row = y; row < y + h; row++)
        for (s32 col = x; col < x + w; col++)
            Put(col, row, (u8)(base + NextRandom(state) % (steps ? steps : 1)));
}

void MkCanvas::ToBob(GFX_BOB &bob, s32 hotX, s32 hotY) const {
    // The hot spot is set after Construct.
    bob.Construct(view.width, view.height, pixels.data());
    bob.hotX = hotX;
    bob.hotY = hotY;
}
