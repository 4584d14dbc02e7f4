#include "base/GFX_BOB.h"

#include <cstring>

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

void GFX_BOB::Blit(GFX_VIEW *view, s32 x, s32 y, u16 rows, DrawMode mode, const u8 *remap, u8 colour) const {
    if (!pixels)
        return;
    ClippedArea a;
    if (!ClipToView(view, (s64)x + hotX, (s64)y + hotY, width, rows, a))
        return;
    const u8 *src = pixels + (a.cy - a.y) * width + (a.cx - a.x);
    u8 *dst = view->pixels + a.cy * view->pitch + a.cx;
    const s64 w = a.cw;
    for (s64 row = 0; row < a.ch; row++, src += width, dst += view->pitch) {
        switch (mode) {
        case DRAW_OPAQUE:
            memcpy(dst, src, (size_t)w);
            break;
        case DRAW_COPY:
            for (s64 i = 0; i < w; i++)
                if (src[i])
                    dst[i] = src[i];
            break;
        case DRAW_REMAP:
            for (s64 i = 0; i < w; i++)
                if (src[i])
                    dst[i] = remap[src[i]];
            break;
        case DRAW_COLOUR:
            for (s64 i = 0; i < w; i++)
                if (src[i])
                    dst[i] = colour;
            break;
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
