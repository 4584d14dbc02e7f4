// Cutting shapes out of images: the trim to the shape, and grabbing a rectangle into
// another image with an optional alpha map (from brightness, soft edges, or a glow).
#include <cstring>
#include <vector>

#include "framework/QorvanApp.h"
#include "framework/QorvanGFX.h"

namespace {

// The source pixel at (x, y) of the source image, or false when (x, y) is outside it.
bool SourcePixel(const ChunkyObject &source, s64 x, s64 y, u16 &pixel) {
    // False for any point off the source, so reads past its edges never happen; callers pass only
    // 16-bit sources, as this reads the pixels as u16.
    if (x < 0 || y < 0 || x >= source.Width || y >= source.Height)
        return false;
    pixel = reinterpret_cast<const u16 *>(source.Data)[y * source.Width + x];
    return true;
}

// The alpha map of `out` from the 16-bit source pixels under the rectangle.
bool BuildAlpha(ChunkyObject &out, const ChunkyObject &source, const QorRect &rect, u16 flags, s32 softness,
                QorCol colour) {
    // The alpha map is laid out w by h, one byte per pixel of the rectangle, so `out` must already
    // have exactly the rectangle's size.
    const s64 w = rect.Width(), h = rect.Height();
    if (source.BytesPerPixel != 2 || out.Width != w || out.Height != h || !out.Data ||
        !out.InitAlpha(out.Width, out.Height))
        return false;
    const u16 key = ChunkyObject::ColourKey.value;
    u8 *alpha = out.AlphaMap;
    // Covered: inside the rectangle and the source, and not the key.
    auto covered = [&](s64 x, s64 y) {
        u16 p;
        return x >= 0 && y >= 0 && x < w && y < h && SourcePixel(source, rect.left + x, rect.top + y, p) &&
               p != key;
    };
    if (flags & 0x04) {
        for (s64 y = 0; y < h; y++)
            for (s64 x = 0; x < w; x++) {
                u16 p = 0;
                u8 r = 0, g = 0, b = 0;
                if (SourcePixel(source, rect.left + x, rect.top + y, p))
                    QorvanGFX::Get16BitRGB(p, &r, &g, &b);
                // Brightness as alpha: the three channels summed and scaled, so full white (765)
                // gives 263, capped at 255.
                const s32 a = static_cast<s32>((r + g + b) * 0.3448275862068966);
                alpha[y * w + x] = static_cast<u8>(a > 255 ? 255 : a);
            }
    } else {
        // Soft edges: how much of a disc around each pixel the shape covers.
        s32 s = softness < 0 ? 0 : softness;
        // A glow widens the soft edge by 1.6, so it spreads further than a plain soft grab of the
        // same softness.
        if (flags & 0x10)
            s = static_cast<s32>(s * 1.6);
        const s32 radius = s / 8 > 1 ? s / 8 : 1;
        const f64 f = 6.0 / (s + 1);
        const s32 reach = QorvanApp::DistanceExact(0, 0, radius, radius) + 1;
        // Weights are stored row by row, j outer and i inner, which is the same order the
        // per-pixel loop walks with its pointer; changing either loop order alone would pair
        // weights with the wrong offsets.
        std::vector<s32> weight;
        f64 total = 4 * f;
        for (s32 j = -radius; j <= radius; j++)
            for (s32 i = -radius; i <= radius; i++) {
                // The nearest offsets weigh most: reach minus the distance stays positive even at
                // the disc's corners.
                weight.push_back(reach - QorvanApp::DistanceExact(0, 0, i, j));
                total += weight.back();
            }
        for (s64 y = 0; y < h; y++)
            for (s64 x = 0; x < w; x++) {
                u16 p;
                const bool isKey = !SourcePixel(source, rect.left + x, rect.top + y, p) || p == key;
                // In a glow the key pixels stay fully transparent; only pixels of the shape get an
                // edge value.
                if ((flags & 0x10) && isKey) {
                    alpha[y * w + x] = 0;
                    continue;
                }
                f64 sum = 0;
                const s32 *wt = weight.data();
                for (s32 j = -radius; j <= radius; j++)
                    for (s32 i = -radius; i <= radius; i++, wt++) {
                        if (!covered(x + i, y + j))
                            continue;
                        sum += *wt;
                        // The centre and its four neighbours add the extra f, giving the pixel's
                        // own area more weight when the softness is small.
                        if ((i == 0 && (j >= -1 && j <= 1)) || (j == 0 && (i == -1 || i == 1)))
                            sum += f;
                    }
                // The covered share of the total weight, scaled to 0..256 and clamped to a byte.
                const s32 a = static_cast<s32>(256 * sum / total);
                alpha[y * w + x] = static_cast<u8>(a < 0 ? 0 : a > 255 ? 255 : a);
            }
    }
    if (flags & 0x10) {
        // The glow: the half-covered edge takes on the colour.
        if (out.BytesPerPixel != 2)
            return false;
        u16 *pixels = reinterpret_cast<u16 *>(out.Data);
        u8 cr, cg, cb;
        QorvanGFX::Get16BitRGB(colour.value, &cr, &cg, &cb);
        for (s64 i = 0; i < w * h; i++) {
            const s32 a = alpha[i];
            // Fully clear and fully solid pixels keep their colour; only the half-covered edge is
            // tinted.
            if (a == 0 || a == 255)
                continue;
            if (pixels[i] == key) {
                pixels[i] = colour.value;
                continue;
            }
            u8 pr, pg, pb;
            QorvanGFX::Get16BitRGB(pixels[i], &pr, &pg, &pb);
            // Two mixes toward the pixel by a: with a = 128, colour 255 over pixel 0 gives 126,
            // then 62.
            auto glow = [a](s32 c, s32 p) {
                const s32 c1 = (c * (255 - a) + p * a) / 256;
                return static_cast<u8>((c1 * (255 - a) + p * a) / 256);
            };
            pixels[i] = QorvanGFX::Make16BitPixel(glow(cr, pr), glow(cg, pg), glow(cb, pb));
        }
    }
    return true;
}

} // namespace

bool QorvanGFX::CalcShapeClip(u32 id, QorRect &rect) {
    if (!ValidChunky(id))
        return false;
    const ChunkyObject &c = Chunky[id];
    // The rectangle must be non-empty and lie wholly inside the image; anything else is refused
    // rather than clipped.
    if (rect.left < 0 || rect.top < 0 || rect.right > c.Width || rect.bottom > c.Height ||
        rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    // Other depths keep the rectangle as given but still succeed.
    if ((RenderBitDepth != 8 && RenderBitDepth != 16) || (c.BytesPerPixel != 1 && c.BytesPerPixel != 2))
        return true;
    const u16 key =
        c.BytesPerPixel == 1 ? (ChunkyObject::ColourKey.value & 0xFF) : ChunkyObject::ColourKey.value;
    auto isKey = [&](s32 x, s32 y) {
        const u64 at = static_cast<u64>(y) * c.Width + x;
        return (c.BytesPerPixel == 1 ? c.Data[at] : reinterpret_cast<const u16 *>(c.Data)[at]) == key;
    };
    auto rowEmpty = [&](s32 y) {
        for (s32 x = rect.left; x < rect.right; x++)
            if (!isKey(x, y))
                return false;
        return true;
    };
    auto columnEmpty = [&](s32 x) {
        for (s32 y = rect.top; y < rect.bottom; y++)
            if (!isKey(x, y))
                return false;
        return true;
    };
    // Rows are trimmed first, then columns over the rows left; each side stops at one pixel, so an
    // all-key rectangle shrinks to a single pixel rather than vanishing.
    while (rect.bottom - rect.top > 1 && rowEmpty(rect.top))
        rect.top++;
    while (rect.bottom - rect.top > 1 && rowEmpty(rect.bottom - 1))
        rect.bottom--;
    while (rect.right - rect.left > 1 && columnEmpty(rect.left))
        rect.left++;
    while (rect.right - rect.left > 1 && columnEmpty(rect.right - 1))
        rect.right--;
    return true;
}

bool QorvanGFX::GrabChunky(u32 destination, u32 source, s32 x, s32 y, s32 width, s32 height, u16 flags,
                           s32 softness, QorCol colour) {
    if (!ValidChunky(source) || destination >= MaxChunkies)
        return false;
    // A glow needs the area around the shape, so it never trims.
    if (flags & 0x10)
        flags |= 0x01;
    const s64 right = static_cast<s64>(x) + width, bottom = static_cast<s64>(y) + height;
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || right > 0x7FFFFFFF ||
        bottom > 0x7FFFFFFF)
        return false;
    QorRect rect(x, y, static_cast<s32>(right), static_cast<s32>(bottom));
    // Without the 0x01 flag the rectangle is trimmed and must fit the source; with it, it may
    // reach beyond the source.
    if (!(flags & 0x01) && !CalcShapeClip(source, rect))
        return false;
    const ChunkyObject &from = Chunky[source];
    // The new image is made aside, so a grab may also replace its own source.
    ChunkyObject made;
    ChunkyObject *out = &Chunky[destination];
    // With 0x04 nothing is copied: the alpha map is built on the existing destination, which must
    // already match the rectangle's size.
    if (!(flags & 0x04)) {
        if (!made.Init(static_cast<u16>(rect.Width()), static_cast<u16>(rect.Height()), from.BitDepth()))
            return false;
        const u64 bytes = from.BytesPerPixel;
        for (s64 row = 0; row < rect.Height(); row++) {
            const s64 sy = rect.top + row;
            if (sy < 0 || sy >= from.Height)
                continue;
            // Columns before the source's left edge and past its right are skipped: rect.left -2,
            // width 10, source width 5 copies columns 2 to 6.
            const s64 first = rect.left < 0 ? -static_cast<s64>(rect.left) : 0;
            const s64 last =
                rect.right > from.Width ? from.Width - static_cast<s64>(rect.left) : rect.Width();
            if (last > first)
                memcpy(made.Data + (row * made.Width + first) * bytes,
                       from.Data + (sy * from.Width + rect.left + first) * bytes, (last - first) * bytes);
        }
        // The offsets record how far trimming moved the corner: a left edge trimmed by 3 gives -3.
        made.SetOffsets(static_cast<s16>(x - rect.left), static_cast<s16>(y - rect.top));
        out = &made;
    }
    bool done = true;
    if (flags & (0x04 | 0x08 | 0x10))
        done = BuildAlpha(*out, from, rect, flags, softness, colour);
    if (out == &made)
        Chunky[destination].Swap(made);
    Chunky[destination].CheckCookie();
    // When the alpha map fails the copied image is still in place; only the result says so.
    return done;
}
