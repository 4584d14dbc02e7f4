// Blits of chunky images into the target image: plain, keyed, silhouette, shaded,
// blended, tinted and through an alpha map; scaled through the scale tables; rotated.
// Every path is clipped to the target, and sizes are worked out in 64 bits, so no
// position or size an image can have writes outside it.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "framework/QorvanGFX.h"
#include "framework/QorvanMemory.h"

namespace {

s32 ClampPercent(s32 percent) { return percent < 0 ? 0 : percent > 100 ? 100 : percent; }

// The part of a width x height block placed at x, y that lies inside a target of
// tw x th: how much of the block is skipped on the left and top, and what remains.
struct Clip {
    s64 skipX, skipY, width, height;
};

bool ClipBlock(s64 x, s64 y, s64 width, s64 height, s64 tw, s64 th, Clip &c) {
    const s64 left = x > 0 ? x : 0, top = y > 0 ? y : 0;
    const s64 right = x + width < tw ? x + width : tw, bottom = y + height < th ? y + height : th;
    if (right <= left || bottom <= top)
        return false;
    c = Clip{left - x, top - y, right - left, bottom - top};
    return true;
}

// Draws the width x height region of the image at sourceX, sourceY (inside the image)
// with its corner at x, y of the target.
void DrawRegion(const ChunkyObject &image, s64 sourceX, s64 sourceY, s64 width, s64 height, s64 x, s64 y,
                s16 mode, QorCol colour, s32 percent) {
    ChunkyObject *target = QorvanGFX::TargetImage();
    const u8 bytes = image.BytesPerPixel;
    if (!target || target->BytesPerPixel != bytes || (bytes != 1 && bytes != 2))
        return;
    Clip c;
    if (!ClipBlock(x, y, width, height, target->Width, target->Height, c))
        return;
    const s64 sx = sourceX + c.skipX, sy = sourceY + c.skipY, tx = x + c.skipX, ty = y + c.skipY;
    const u32 w = static_cast<u32>(c.width), h = static_cast<u32>(c.height);
    const u16 key = ChunkyObject::ColourKey.value;
    if (bytes == 1) {
        QorvanGFX::Blit8(image.Data + sy * image.Width + sx, image.Width,
                         target->Data + ty * target->Width + tx, target->Width, w, h, static_cast<u8>(key),
                         mode, static_cast<u8>(colour.value));
        return;
    }
    const u16 *source = reinterpret_cast<const u16 *>(image.Data) + sy * image.Width + sx;
    u16 *to = reinterpret_cast<u16 *>(target->Data) + ty * target->Width + tx;
    if (mode & 0x40) {
        if (image.AlphaMap)
            QorvanGFX::AlphaBlit16(source, image.AlphaMap + sy * image.Width + sx, image.Width, to,
                                   target->Width, w, h, mode, colour, percent);
        return;
    }
    QorvanGFX::Blit16(source, image.Width, to, target->Width, w, h, key, mode, colour.value, percent);
}

// The percent rules shared by Blit and BlitArea.
void PrepareMode(s16 &mode, s32 &percent) {
    if (mode & 0x40) {
        if (percent == -1)
            percent = 100;
        return;
    }
    if (percent == -1)
        percent = 50;
    if (mode & 0x10) {
        // Tint counts from the other side; the ends are a plain copy and a silhouette.
        percent = 100 - percent;
        if (percent >= 98)
            mode = 0;
        else if (percent < 3)
            mode = 2;
    }
}

// The rows of modes 0 (copy) and 2 (silhouette), alike at either depth. The keyed
// forms are a select the compiler turns into vector code, since key pixels sit
// anywhere in a sprite. False for the other modes.
template <class Pixel>
bool PlainRow(Pixel *target, const Pixel *source, u32 width, Pixel key, s16 mode, bool opaque, Pixel colour) {
    if (mode == 0 && opaque) {
        memmove(target, source, width * sizeof(Pixel));
    } else if (mode == 0) {
        for (u32 x = 0; x < width; x++)
            target[x] = source[x] != key ? source[x] : target[x];
    } else if (mode == 2) {
        for (u32 x = 0; x < width; x++)
            target[x] = source[x] != key ? colour : target[x];
    } else {
        return false;
    }
    return true;
}

// How the scaled copy reads and writes one pixel depth.
struct Pixels8 {
    typedef u8 Pixel;
    static void RGB(Pixel p, s32 &r, s32 &g, s32 &b) {
        const PalEntry &e = QorvanGFX::PalTable[p];
        r = e.red;
        g = e.green;
        b = e.blue;
    }
    static Pixel Make(s32 r, s32 g, s32 b) {
        return QorvanGFX::Make8BitPixel(static_cast<u8>(r), static_cast<u8>(g), static_cast<u8>(b), 1);
    }
    static Pixel Key() { return static_cast<u8>(ChunkyObject::ColourKey.value); }
};

struct Pixels16 {
    typedef u16 Pixel;
    static void RGB(Pixel p, s32 &r, s32 &g, s32 &b) {
        u8 r8, g8, b8;
        QorvanGFX::Get16BitRGB(p, &r8, &g8, &b8);
        r = r8;
        g = g8;
        b = b8;
    }
    static Pixel Make(s32 r, s32 g, s32 b) {
        return QorvanGFX::Make16BitPixel(static_cast<u8>(r), static_cast<u8>(g), static_cast<u8>(b));
    }
    static Pixel Key() { return ChunkyObject::ColourKey.value; }
};

s32 Clamp255(s32 v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Fills the destination rectangle (clipped to the destination) from the source
// rectangle through the scale tables. Source pixels outside the source image are not
// read: the destination pixels they would give are left alone.
template <class P>
void Scale(const ChunkyObject &source, ChunkyObject &destination, const QorRect &from, const QorRect &to,
           u16 flags) {
    typedef typename P::Pixel Pixel;
    const s64 toWidth = static_cast<s64>(to.right) - to.left, toHeight = static_cast<s64>(to.bottom) - to.top;
    if (toWidth <= 0 || toHeight <= 0 || QorvanGFX::xscaletable_size < toWidth + 2 ||
        QorvanGFX::yscaletable_size < toHeight + 2)
        return;
    Clip c;
    if (!ClipBlock(to.left, to.top, toWidth, toHeight, destination.Width, destination.Height, c))
        return;
    const Pixel *src = reinterpret_cast<const Pixel *>(source.Data);
    Pixel *dst = reinterpret_cast<Pixel *>(destination.Data);
    const Pixel key = P::Key();
    const s64 sw = source.Width, sh = source.Height;
    const u32 *xs = QorvanGFX::xscaletable, *ys = QorvanGFX::yscaletable;
    // Smoothing reads the source block of destination column (row) i: [start, end), at
    // least one pixel, inside the source; false when it starts outside.
    auto block = [](const u32 *table, s64 i, s64 size, s64 origin, s64 limit, s64 &start, s64 &end) {
        start = origin + table[i];
        end = i + 2 < size ? origin + table[i + 1] : start + 1;
        if (end <= start)
            end = start + 1;
        if (end > limit)
            end = limit;
        return start >= 0 && start < limit;
    };
    if (!(flags & 0x04)) {
        // Nearest pixel. The table only grows, so the columns whose source lies inside
        // the image are one run.
        s64 first = c.skipX, end = c.skipX + c.width;
        while (first < end && from.left + static_cast<s64>(xs[first]) < 0)
            first++;
        while (end > first && from.left + static_cast<s64>(xs[end - 1]) >= sw)
            end--;
        s64 previousRow = -1, previousY = -1;
        for (s64 row = c.skipY; row < c.skipY + c.height; row++) {
            const s64 y = from.top + static_cast<s64>(ys[row]);
            if (y < 0 || y >= sh)
                continue;
            // Indices, not pointers: the rectangles may start left of their images.
            const s64 in = y * sw + from.left,
                      out = (to.top + row) * static_cast<s64>(destination.Width) + to.left;
            if (flags & 0x10) {
                for (s64 col = first; col < end; col++) {
                    const Pixel v = src[in + xs[col]];
                    dst[out + col] = v != key ? v : dst[out + col];
                }
            } else if (y == previousY) {
                // Scaled up: the row above came from the same source row.
                memcpy(dst + out + first, dst + previousRow + first,
                       static_cast<size_t>(end - first) * sizeof(Pixel));
            } else {
                for (s64 col = first; col < end; col++)
                    dst[out + col] = src[in + xs[col]];
                previousRow = out;
                previousY = y;
            }
        }
        return;
    }
    for (s64 row = c.skipY; row < c.skipY + c.height; row++) {
        s64 y0, y1;
        if (!block(ys, row, toHeight, from.top, sh, y0, y1))
            continue;
        const s64 out = (to.top + row) * static_cast<s64>(destination.Width) + to.left;
        s32 errorRed = 0, errorGreen = 0, errorBlue = 0;
        for (s64 col = c.skipX; col < c.skipX + c.width; col++) {
            s64 x0, x1;
            if (!block(xs, col, toWidth, from.left, sw, x0, x1))
                continue;
            s32 red = 0, green = 0, blue = 0, n = 0;
            for (s64 y = y0; y < y1; y++)
                for (s64 x = x0; x < x1; x++) {
                    const Pixel p = src[y * sw + x];
                    if (p == key)
                        continue;
                    s32 r, g, b;
                    P::RGB(p, r, g, b);
                    red += r;
                    green += g;
                    blue += b;
                    n++;
                }
            if (n == 0) {
                if (!(flags & 0x10))
                    dst[out + col] = key;
                continue;
            }
            const s32 r = Clamp255(red / n + errorRed), g = Clamp255(green / n + errorGreen),
                      b = Clamp255(blue / n + errorBlue);
            const Pixel v = P::Make(r, g, b);
            s32 cr, cg, cb;
            P::RGB(v, cr, cg, cb);
            errorRed = (errorRed + r - cr) / 2;
            errorGreen = (errorGreen + g - cg) / 2;
            errorBlue = (errorBlue + b - cb) / 2;
            if (!(flags & 0x10) || v != key)
                dst[out + col] = v;
        }
    }
}

} // namespace

ChunkyObject *QorvanGFX::TargetImage() {
    const u32 id = UsedChunky();
    return ValidChunky(id) ? &Chunky[id] : nullptr;
}

void QorvanGFX::Blit(u32 id, s32 x, s32 y, s16 mode, QorCol colour, s32 percent) {
    if (!ValidChunky(id))
        return;
    const ChunkyObject &image = Chunky[id];
    PrepareMode(mode, percent);
    if ((mode & 0x40) && !image.AlphaMap)
        mode = static_cast<s16>(mode & ~0x40);
    if (!image.Cookie)
        mode = static_cast<s16>(mode | 0x01);
    DrawRegion(image, 0, 0, image.Width, image.Height, static_cast<s64>(x) - image.HotX,
               static_cast<s64>(y) - image.HotY, mode, colour, percent);
}

void QorvanGFX::BlitArea(u32 id, s32 sourceX, s32 sourceY, s32 width, s32 height, s32 x, s32 y, s16 mode,
                         QorCol colour, s32 percent) {
    if (!ValidChunky(id))
        return;
    const ChunkyObject &image = Chunky[id];
    // The part of the rectangle inside the image, moved where it is drawn.
    Clip c;
    if (!ClipBlock(sourceX, sourceY, width, height, image.Width, image.Height, c))
        return;
    PrepareMode(mode, percent);
    DrawRegion(image, sourceX + c.skipX, sourceY + c.skipY, c.width, c.height, static_cast<s64>(x) + c.skipX,
               static_cast<s64>(y) + c.skipY, mode, colour, percent);
}

void QorvanGFX::Blit8(const u8 *source, u32 sourcePitch, u8 *target, u32 targetPitch, u32 width, u32 height,
                      u8 key, s16 mode, u8 colour) {
    const bool opaque = mode & 0x01;
    mode = static_cast<s16>(mode & ~0x01);
    if (mode != 0 && mode != 2 && mode != 4 && mode != 8 && mode != 16)
        return;
    if (mode >= 4 && !TransTable && !LoadTransTable(nullptr, 2))
        return;
    const u8 *table = TransTable;
    for (u32 row = 0; row < height; row++, source += sourcePitch, target += targetPitch) {
        if (PlainRow(target, source, width, key, mode, opaque, colour))
            continue;
        for (u32 x = 0; x < width; x++) {
            const u8 s = source[x];
            if (s == key)
                continue;
            if (mode == 4)
                target[x] = table[colour * 256 + target[x]];
            else if (mode == 8)
                target[x] = table[s * 256 + target[x]];
            else
                target[x] = table[colour * 256 + s];
        }
    }
}

void QorvanGFX::Blit16(const u16 *source, u32 sourcePitch, u16 *target, u32 targetPitch, u32 width,
                       u32 height, u16 key, s16 mode, u16 colour, s32 percent) {
    const bool opaque = mode & 0x01;
    mode = static_cast<s16>(mode & ~0x01);
    if (mode != 0 && mode != 2 && mode != 4 && mode != 8 && mode != 16)
        return;
    if (mode >= 4) {
        QorCol c;
        c.value = colour;
        Prepare16BitBlend(c, ClampPercent(percent));
    }
    const s32 n = static_cast<s32>(width);
    for (u32 row = 0; row < height; row++, source += sourcePitch, target += targetPitch) {
        if (PlainRow(target, source, width, key, mode, opaque, colour))
            continue;
        switch (mode) {
        case 4:
            if (opaque)
                RasterBlit16_ColourSolid(target, n);
            else
                RasterBlit16_ColourCookie(target, source, n, key);
            break;
        case 8:
            if (opaque)
                RasterBlit16_TransSolid(target, source, n);
            else
                RasterBlit16_TransCookie(target, source, n, key);
            break;
        default:
            // Tint: the source pixels, then the colour blended into them.
            PlainRow(target, source, width, key, 0, opaque, colour);
            if (opaque)
                RasterBlit16_ColourSolid(target, n);
            else
                RasterBlit16_ColourCookie(target, source, n, key);
            break;
        }
    }
}

void QorvanGFX::AlphaBlit16(const u16 *source, const u8 *alpha, u32 sourcePitch, u16 *target, u32 targetPitch,
                            u32 width, u32 height, s16 mode, QorCol colour, s32 percent) {
    // The percent fades the whole map: 100 draws it as it is.
    const s32 fade = static_cast<s32>((100 - ClampPercent(percent)) * 2.55);
    u8 r, g, b;
    Get16BitRGB(colour.value, &r, &g, &b);
    const s32 n = static_cast<s32>(width);
    for (u32 row = 0; row < height;
         row++, source += sourcePitch, alpha += sourcePitch, target += targetPitch) {
        if (mode & 0x02)
            RasterBlit16_AlphaColour(target, alpha, n, colour.value, r, g, b, fade);
        else
            RasterBlit16_AlphaBlend(target, source, alpha, n, fade);
    }
}

bool QorvanGFX::UpdateScaleTables(u32 width, u32 height, f64 xRatio, f64 yRatio) {
    if (!(xRatio >= 0 && yRatio >= 0 && xRatio < 1e9 && yRatio < 1e9))
        return false;
    struct Axis {
        u32 *&table;
        u32 &size, &lastScale;
        f64 &lastRatio;
        u32 scale;
        f64 ratio;
    } axes[2] = {{xscaletable, xscaletable_size, last_x_scale, last_x_ratio, width, xRatio},
                 {yscaletable, yscaletable_size, last_y_scale, last_y_ratio, height, yRatio}};
    for (Axis &a : axes) {
        const u64 needed = static_cast<u64>(a.scale) + 2;
        if (needed > 0x3FFFFFFF)
            return false;
        if (a.size < needed) {
            if (a.table)
                QorvanMemory::FreeMemory(a.table);
            a.table = static_cast<u32 *>(QorvanMemory::AllocMemory(static_cast<u32>(needed * 4)));
            a.size = a.table ? static_cast<u32>(needed) : 0;
            a.lastScale = 0;
            if (!a.table)
                return false;
        }
        if (a.ratio == a.lastRatio && a.scale == a.lastScale)
            continue;
        // Entry i is trunc(i x ratio), by adding the ratio once per entry.
        f64 at = 0;
        for (u64 i = 0; i < needed; i++, at += a.ratio)
            a.table[i] = at < 4294967295.0 ? static_cast<u32>(at) : 0xFFFFFFFFu;
        a.lastScale = a.scale;
        a.lastRatio = a.ratio;
    }
    return true;
}

void QorvanGFX::ChunkyScale8(u32 source, u32 destination, const QorRect &from, const QorRect &to, u16 flags) {
    if (ValidChunky(source) && ValidChunky(destination) && Chunky[source].BytesPerPixel == 1 &&
        Chunky[destination].BytesPerPixel == 1)
        Scale<Pixels8>(Chunky[source], Chunky[destination], from, to, flags);
}

void QorvanGFX::ChunkyScale16(u32 source, u32 destination, const QorRect &from, const QorRect &to,
                              u16 flags) {
    if (ValidChunky(source) && ValidChunky(destination) && Chunky[source].BytesPerPixel == 2 &&
        Chunky[destination].BytesPerPixel == 2)
        Scale<Pixels16>(Chunky[source], Chunky[destination], from, to, flags);
}

void QorvanGFX::BlitScale(u32 id, const QorRect &from, const QorRect &to, s16 mode) {
    if (!ValidChunky(id) || !TargetImage())
        return;
    if (from == to) {
        BlitArea(id, from.left, from.top, from.Width(), from.Height(), from.left, from.top,
                 (mode & 0x10) ? 0 : 1, COLOUR_WHITE, -1);
        return;
    }
    const s64 fromWidth = static_cast<s64>(from.right) - from.left,
              fromHeight = static_cast<s64>(from.bottom) - from.top;
    const s64 toWidth = static_cast<s64>(to.right) - to.left, toHeight = static_cast<s64>(to.bottom) - to.top;
    if (fromWidth <= 0 || fromHeight <= 0 || toWidth <= 0 || toHeight <= 0 || toWidth > 0xFFFFFFF ||
        toHeight > 0xFFFFFFF)
        return;
    if (!UpdateScaleTables(static_cast<u32>(toWidth), static_cast<u32>(toHeight),
                           static_cast<f64>(fromWidth) / static_cast<f64>(toWidth),
                           static_cast<f64>(fromHeight) / static_cast<f64>(toHeight)))
        return;
    // The source rectangle is read from its own position, as the unscaled path does.
    if (Chunky[id].BytesPerPixel == 1)
        ChunkyScale8(id, TargetChunkyID, from, to, static_cast<u16>(mode));
    else
        ChunkyScale16(id, TargetChunkyID, from, to, static_cast<u16>(mode));
}

void QorvanGFX::BlitRotate(u32 id, s32 x, s32 y, f64 angle, s32 centreX, s32 centreY, s16 mode) {
    if (!ValidChunky(id) || !TargetImage())
        return;
    const ChunkyObject &image = Chunky[id];
    if (centreX == 0x7FFF)
        centreX = image.Width / 2;
    if (centreY == 0x7FFF)
        centreY = image.Height / 2;
    BlitRotate16(id, TargetChunkyID, x, y, angle, centreX, centreY, mode);
}

void QorvanGFX::BlitRotate16(u32 source, u32 target, s32 x, s32 y, f64 angle, s32 centreX, s32 centreY, s16) {
    if (!ValidChunky(source) || !ValidChunky(target) || Chunky[source].BytesPerPixel != 2 ||
        Chunky[target].BytesPerPixel != 2 || !std::isfinite(angle))
        return;
    const ChunkyObject &image = Chunky[source];
    ChunkyObject &to = Chunky[target];
    const u16 *src = reinterpret_cast<const u16 *>(image.Data);
    u16 *dst = reinterpret_cast<u16 *>(to.Data);
    const u16 key = ChunkyObject::ColourKey.value;
    const f64 radians = (360.0 - angle) * 0.01745277777777778;
    const f64 c = std::cos(radians), s = std::sin(radians);
    for (s64 py = 0; py < image.Height; py++) {
        const u16 *row = src + py * image.Width;
        bool any = false;
        for (u32 px = 0; px < image.Width && !any; px++)
            any = row[px] != key;
        if (!any)
            continue;
        for (s64 px = 0; px < image.Width; px++) {
            if (row[px] == key)
                continue;
            // Two points half a pixel apart on the diagonal of the pixel, so that every
            // target pixel the turned image covers gets one.
            for (f64 half : {0.25, 0.75}) {
                const f64 dx = static_cast<f64>(px) + half - centreX,
                          dy = static_cast<f64>(py) + half - centreY;
                const f64 tx = std::floor(dx * c - dy * s) + x, ty = std::floor(dx * s + dy * c) + y;
                if (tx >= 0 && ty >= 0 && tx < to.Width && ty < to.Height)
                    dst[static_cast<s64>(ty) * to.Width + static_cast<s64>(tx)] = row[px];
            }
        }
    }
}
