#include "base/GFX_BOB.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"

namespace {
// The part of a target rectangle that lies inside the view; false when nothing does.
struct ClippedArea {
    s64 x, y;   // unclipped top-left
    s64 cx, cy; // clipped top-left
    s64 cw, ch; // clipped size
};

bool ClipToView(const GFX_VIEW *view, s64 x, s64 y, s64 w, s64 h, ClippedArea &area) {
    if (!view || !view->pixels || w <= 0 || h <= 0)
        return false;
    if (x >= view->width || y >= view->height || x + w < 1 || y + h < 1)
        return false;
    area.x = x;
    area.y = y;
    area.cx = x < 0 ? 0 : x;
    area.cy = y < 0 ? 0 : y;
    const s64 right = x + w > view->width ? view->width : x + w;
    const s64 bottom = y + h > view->height ? view->height : y + h;
    area.cw = right - area.cx;
    area.ch = bottom - area.cy;
    return area.cw > 0 && area.ch > 0;
}
} // namespace

void GFX_BOB::Clear() {
    width = 0;
    height = 0;
    hotX = 0;
    hotY = 0;
    pixels = nullptr;
}

void GFX_BOB::Construct(u16 newWidth, u16 newHeight, const u8 *source) {
    // Pixels of an earlier Construct are freed, not forgotten.
    Destruct();
    if (newWidth == 0 || newHeight == 0)
        return;
    const u32 size = (u32)newWidth * newHeight;
    pixels = (u8 *)QorvanMemory::AllocMemory(size);
    if (!pixels)
        return;
    if (source)
        memcpy(pixels, source, size);
    else
        memset(pixels, 0, size);
    width = newWidth;
    height = newHeight;
}

void GFX_BOB::Destruct() {
    if (pixels)
        QorvanMemory::FreeMemory(pixels);
    Clear();
}

u32 GFX_BOB::ReadfromFile(void *file) {
    Destruct();
    u8 head[sizeof(GFX_BOB_RECORD)];
    if (QorvanFile::FileRead(file, head, sizeof head) != (s32)sizeof head)
        return 0;
    const u16 w = QorvanEndian::GetWordLSB(head + 0);
    const u16 h = QorvanEndian::GetWordLSB(head + 2);
    const s32 hx = (s32)QorvanEndian::GetLongLSB(head + 4);
    const s32 hy = (s32)QorvanEndian::GetLongLSB(head + 8);
    if (w > MaxSize || h > MaxSize)
        return 0;
    // A record can never hold more pixel bytes than are left in the file.
    if (w && h && (u32)w * h > QorvanFile::FileSize(file) - QorvanFile::FilePoss(file))
        return 0;
    Construct(w, h);
    if (w && h) {
        const s32 size = (s32)w * h;
        if (!pixels || QorvanFile::FileRead(file, pixels, size) != size) {
            Destruct();
            return 0;
        }
    }
    hotX = hx;
    hotY = hy;
    return 1;
}

u32 GFX_BOB::WriteToFile(void *file) const {
    if (!pixels)
        return 0;
    u8 head[sizeof(GFX_BOB_RECORD)];
    QorvanEndian::PutWordLSB(head + 0, width);
    QorvanEndian::PutWordLSB(head + 2, height);
    QorvanEndian::PutLongLSB(head + 4, (u32)hotX);
    QorvanEndian::PutLongLSB(head + 8, (u32)hotY);
    if (QorvanFile::FileWrite(file, head, sizeof head) != (s32)sizeof head)
        return 0;
    const s32 size = (s32)width * height;
    return QorvanFile::FileWrite(file, pixels, size) == size;
}

u32 GFX_BOB::Load(void *file) {
    Destruct();
    return ReadfromFile(file);
}

namespace {

// One row of a keyed sprite: every pixel whose sprite byte is not 0 takes value(byte). The
// holes of a sprite follow no pattern, so a pixel is chosen without a branch; a run of
// sixteen takes the sprite's bytes (or one colour) at once where value is the byte itself
// (or one colour).
template <class Value> inline void KeyedRow(u8 *dst, const u8 *src, s64 w, Value value) {
    for (s64 i = 0; i < w; i++) {
        const u8 p = src[i];
        const u8 keep = static_cast<u8>(p ? 0 : 0xFF);
        dst[i] = static_cast<u8>((value(p) & ~keep) | (dst[i] & keep));
    }
}

#if defined(__SSE2__)
// Sixteen pixels at a time while whole runs fit: each takes the sprite byte, its remapped
// byte or the one colour where the sprite byte is not 0. Returns the pixels done; the rest
// of the row goes to KeyedRow.
enum KeyedValue { KEYED_BYTE, KEYED_REMAP, KEYED_COLOUR };
template <KeyedValue VALUE> inline s64 KeyedRuns(u8 *dst, const u8 *src, s64 w, const u8 *remap, u8 colour) {
    const __m128i zero = _mm_setzero_si128(), fill = _mm_set1_epi8(static_cast<char>(colour));
    s64 i = 0;
    for (; i + 16 <= w; i += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst + i));
        const __m128i hole = _mm_cmpeq_epi8(p, zero);
        __m128i value = VALUE == KEYED_COLOUR ? fill : p;
        if (VALUE == KEYED_REMAP) {
            // Built in registers: sixteen byte stores read back as one vector would stall.
            u64 low = 0, high = 0;
            for (int j = 7; j >= 0; j--) {
                low = low << 8 | remap[src[i + j]];
                high = high << 8 | remap[src[i + 8 + j]];
            }
            value = _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i),
                         _mm_or_si128(_mm_and_si128(hole, d), _mm_andnot_si128(hole, value)));
    }
    return i;
}
#endif

} // namespace

void GFX_BOB::Blit(GFX_VIEW *view, s32 x, s32 y, u16 rows, DrawMode mode, const u8 *remap, u8 colour) const {
    if (!pixels)
        return;
    ClippedArea a;
    if (!ClipToView(view, (s64)x + hotX, (s64)y + hotY, width, rows, a))
        return;
    // The sizes in locals: the pixel stores could otherwise alias them.
    const s64 spritePitch = width, viewPitch = view->pitch;
    const u8 *src = pixels + (a.cy - a.y) * spritePitch + (a.cx - a.x);
    u8 *dst = view->pixels + a.cy * viewPitch + a.cx;
    const s64 w = a.cw;
    for (s64 row = 0; row < a.ch; row++, src += spritePitch, dst += viewPitch) {
        switch (mode) {
        case DRAW_OPAQUE:
            memcpy(dst, src, (size_t)w);
            break;
        case DRAW_COPY: {
            s64 done = 0;
#if defined(__SSE2__)
            done = KeyedRuns<KEYED_BYTE>(dst, src, w, nullptr, 0);
#endif
            KeyedRow(dst + done, src + done, w - done, [](u8 p) { return p; });
            break;
        }
        case DRAW_REMAP: {
            s64 done = 0;
#if defined(__SSE2__)
            done = KeyedRuns<KEYED_REMAP>(dst, src, w, remap, 0);
#endif
            KeyedRow(dst + done, src + done, w - done, [remap](u8 p) { return remap[p]; });
            break;
        }
        case DRAW_COLOUR: {
            s64 done = 0;
#if defined(__SSE2__)
            done = KeyedRuns<KEYED_COLOUR>(dst, src, w, nullptr, colour);
#endif
            KeyedRow(dst + done, src + done, w - done, [colour](u8) { return colour; });
            break;
        }
        }
    }
}

void GFX_BOB::Put(GFX_VIEW *view, s32 x, s32 y, const u8 *remap) const {
    Blit(view, x, y, height, remap ? DRAW_REMAP : DRAW_COPY, remap, 0);
}

void GFX_BOB::Put(GFX_VIEW *view, s32 x, s32 y) const { Blit(view, x, y, height, DRAW_COPY, nullptr, 0); }

void GFX_BOB::PutColorized(GFX_VIEW *view, s32 x, s32 y, GFX_COLOR colour) const {
    Blit(view, x, y, height, DRAW_COLOUR, nullptr, (u8)colour);
}

void GFX_BOB::PutAbs(GFX_VIEW *view, s32 x, s32 y) const {
    Blit(view, x, y, height, DRAW_OPAQUE, nullptr, 0);
}

void GFX_BOB::PutVerSized(GFX_VIEW *view, s32 x, s32 y, const u8 *remap, u16 maxRows) const {
    const u16 rows = height > maxRows ? maxRows : height;
    Blit(view, x, y, rows, remap ? DRAW_REMAP : DRAW_COPY, remap, 0);
}

void GFX_BOB::PutMorphed(GFX_VIEW *view, s32 x, s32 y, u16 newWidth, u16 newHeight) const {
    if (!pixels || !view || !view->pixels || newWidth == 0 || newHeight == 0)
        return;
    const u32 stepX = (u32)width * 1000 / newWidth;
    const u32 stepY = (u32)height * 1000 / newHeight;
    u32 accY = 0;
    for (u32 row = 0; row < newHeight; row++, accY += stepY) {
        const s64 ty = (s64)y + row;
        if (ty < 0 || ty >= view->height)
            continue;
        const u8 *src = pixels + (accY / 1000) * width;
        u8 *dst = view->pixels + ty * view->pitch;
        u32 accX = 0;
        for (u32 col = 0; col < newWidth; col++, accX += stepX) {
            const s64 tx = (s64)x + col;
            const u8 p = src[accX / 1000];
            if (p && tx >= 0 && tx < view->width)
                dst[tx] = p;
        }
    }
}

void GFX_BOB::PutVerAskewed(GFX_VIEW *view, s32 x, s32 y, s32 skew) const {
    if (!pixels)
        return;
    const s64 askew = skew < 0 ? -(s64)skew : skew;
    const s64 slope = askew * 256 / height; // 8-bit fraction of a row per column
    const s64 X = (s64)x + hotX;
    const s64 Y = (s64)y + hotY + (skew < 0 ? skew : 0);
    ClippedArea a;
    // One screen column per source row; the columns are as tall as a row plus the shear.
    if (!ClipToView(view, X, Y, height, width + askew, a))
        return;
    const s64 top = a.cy, bottom = a.cy + a.ch;
    for (s64 i = a.cx - X; i < a.cx - X + a.cw; i++) {
        const s64 shift = skew >= 0 ? i * slope / 256 : (askew * 256 - i * slope) / 256;
        const s64 start = Y + shift; // screen row of source pixel 0 of this column
        s64 j0 = top - start, j1 = bottom - start;
        if (j0 < 0)
            j0 = 0;
        if (j1 > width)
            j1 = width;
        const u8 *src = pixels + i * width;
        u8 *dst = view->pixels + (X + i);
        for (s64 j = j0; j < j1; j++)
            if (src[j])
                dst[(start + j) * view->pitch] = src[j];
    }
}

void GFX_BOB::Grab(const u8 *source, u16 sourcePitch) {
    if (!pixels || !source)
        return;
    for (u32 row = 0; row < height; row++)
        memcpy(pixels + row * width, source + (size_t)row * sourcePitch, width);
}

void GFX_BOB::GrabFromBob(const GFX_BOB *source, u16 x, u16 y) {
    if (!pixels || !source || !source->pixels || x >= source->width || y >= source->height)
        return;
    // Only the part of the rectangle that lies inside the source is copied.
    const u32 cols = source->width - x < width ? source->width - x : width;
    const u32 rows = source->height - y < height ? source->height - y : height;
    for (u32 row = 0; row < rows; row++)
        memcpy(pixels + row * width, source->pixels + (size_t)(y + row) * source->width + x, cols);
}

void GFX_BOB::GrabFromView(const GFX_VIEW *view, s32 x, s32 y) {
    if (!pixels)
        return;
    ClippedArea a;
    if (!ClipToView(view, x, y, width, height, a))
        return;
    for (s64 row = 0; row < a.ch; row++)
        memcpy(pixels + (a.cy - a.y + row) * width + (a.cx - a.x),
               view->pixels + (a.cy + row) * view->pitch + a.cx, (size_t)a.cw);
}

u8 GFX_BOB::GetColor(u16 x, u16 y) const {
    if (!pixels || x >= width || y >= height)
        return 0;
    return pixels[(u32)y * width + x];
}
