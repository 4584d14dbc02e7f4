// The graphics core of QorvanGFX: display state, screen mode, render depth, the
// conversion of the render image onto the video surface and the shadow copy.
#include "framework/QorvanGFX.h"

#include <cstring>

#include "framework/QorFrameConvert.h"
#include "framework/QorPairLookup.h"
#include "framework/QorvanBackEnd.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"

u16 QorvanGFX::RenderWidth = 320;
u16 QorvanGFX::RenderHeight = 240;
u8 QorvanGFX::RenderBitDepth = 8;
u8 QorvanGFX::RenderByteDepth = 1;
s16 QorvanGFX::ScreenWidth = 0;
s16 QorvanGFX::ScreenHeight = 0;
s16 QorvanGFX::WindowWidth = 320;
s16 QorvanGFX::WindowHeight = 240;
s16 QorvanGFX::WindowX = 0;
s16 QorvanGFX::WindowY = 0;
u8 QorvanGFX::DisplayMode = 1;
u8 QorvanGFX::DisplayOpenBefore = 0;
u8 QorvanGFX::GFXActiveState = 0;
u8 QorvanGFX::ShowPointer = 1;
u8 QorvanGFX::ScreenLocked = 0;
u8 QorvanGFX::ForceNoDirty = 1;
u8 *QorvanGFX::DirtyList = nullptr;
u8 QorvanGFX::PageFlipping = 0;
s32 QorvanGFX::Changed[QorvanGFX::MAX_CHANGED][4] = {};
u32 QorvanGFX::ChangedCount = 0;
u8 QorvanGFX::OpenGL = 0;
u8 QorvanGFX::Display2D = 1;
s32 QorvanGFX::CallBackTime = 15;
u16 QorvanGFX::FPSLimit = 65;
u32 QorvanGFX::MaxChunkies = 500;
u32 QorvanGFX::MaxFonts = 1;
QorFont *QorvanGFX::Font = nullptr;
u32 QorvanGFX::UsedFont = 0;
u32 *QorvanGFX::xscaletable = nullptr;
u32 *QorvanGFX::yscaletable = nullptr;
u32 QorvanGFX::xscaletable_size = 0;
u32 QorvanGFX::yscaletable_size = 0;
u32 QorvanGFX::last_x_scale = 0;
u32 QorvanGFX::last_y_scale = 0;
f64 QorvanGFX::last_x_ratio = 0;
f64 QorvanGFX::last_y_ratio = 0;

QorvanGFX::QorvanGFX() { InitColour(); }

// ---- Start, mode and shut-down ----

bool QorvanGFX::GFXInit() {
    if (!Chunky)
        Chunky = new ChunkyObject[MaxChunkies];
    if (MaxFonts && !Font) {
        if (MaxFonts * 256 > MaxChunkies)
            MaxFonts = MaxChunkies / 256;
        if (MaxFonts)
            Font = new QorFont[MaxFonts];
        UsedFont = 0;
    }
    GFXOSInit();
    return InitDisplay();
}

bool QorvanGFX::GFXOSInit() { return true; }

bool QorvanGFX::SetScreenMode(u16 width, u16 height, u8 depth, u8 mode) {
    u8 *saved = nullptr;
    s32 savedSize = 0;
    if (DisplayOpenBefore) {
        if (width == RenderWidth && height == RenderHeight && depth == RenderBitDepth &&
            (mode == 0 || mode == DisplayMode))
            return true;
        // A switch between window and full screen keeps the frame on show.
        if (ValidChunky(0)) {
            savedSize = Chunky[0].Size;
            saved = static_cast<u8 *>(QorvanMemory::AllocMemory(static_cast<u32>(savedSize)));
            if (saved)
                memcpy(saved, Chunky[0].Data, static_cast<size_t>(savedSize));
        }
    }
    if (GFXActiveState) {
        GFXDeActivate();
        CloseDisplay();
    }
    if (mode == 4)
        DisplayMode = DisplayMode == 2 ? 1 : 2;
    else if (mode != 0)
        DisplayMode = mode;
    RenderWidth = width;
    RenderHeight = height;
    RenderBitDepth = depth;
    RenderByteDepth = static_cast<u8>(depth / 8);
    WindowWidth = static_cast<s16>(width);
    WindowHeight = static_cast<s16>(height);
    if (ScreenWidth > static_cast<s32>(width))
        WindowX = static_cast<s16>((ScreenWidth - width) >> 1);
    if (ScreenHeight > static_cast<s32>(height))
        WindowY = static_cast<s16>((ScreenHeight - height) >> 1);
    if (!DisplayOpenBefore)
        return true;
    bool ok = InitDisplay();
    if (saved) {
        if (ValidChunky(0) && Chunky[0].Size == savedSize)
            memcpy(Chunky[0].Data, saved, static_cast<size_t>(savedSize));
        QorvanMemory::FreeMemory(saved);
    }
    return ok;
}

bool QorvanGFX::InitDisplay() {
    if (!OSInitDisplay())
        return false;
    DisplayOpenBefore = 1;
    GFXActivate();
    SetRenderDepth(RenderBitDepth, 0x10);
    ShowPalette(true);
    ClearChunky(0, COLOUR_ZERO, 0);
    RedrawDisplay();
    return true;
}

void QorvanGFX::SetRenderDepth(u8 depth, u8 flags) {
    ScreenLocked = (flags & 0x08) ? 1 : 0;
    RenderBitDepth = depth;
    UpdatePaletteTables(nullptr);
    if (!(ValidChunky(0) && Chunky[0].Width == RenderWidth && Chunky[0].Height == RenderHeight &&
          Chunky[0].BytesPerPixel == (depth + 1) / 8))
        InitChunky(0, RenderWidth, RenderHeight, depth);
    UseChunky(0);
    InitDirtyList();
}

bool QorvanGFX::OSInitDisplay() { return QorvanBackEnd::Current->OSInitDisplay(); }
void QorvanGFX::OSshowpalette() { QorvanBackEnd::Current->OSshowpalette(); }
void QorvanGFX::CloseDisplay() { QorvanBackEnd::Current->CloseDisplay(); }
void QorvanGFX::ReleaseDisplay() { QorvanBackEnd::Current->ReleaseDisplay(); }

void QorvanGFX::SetAppRefresh(s32 fps) {
    if (fps == FrameUnpaced || fps == FrameEndApplication) {
        CallBackTime = fps;
        FPSLimit = 0;
    } else if (fps == 0) {
        CallBackTime = 2000;
        FPSLimit = 2;
    } else {
        FPSLimit = static_cast<u16>(fps);
        CallBackTime = 950 / fps;
    }
}

void QorvanGFX::GFXActivate() { GFXActiveState = 1; }
bool QorvanGFX::GFXActive() { return GFXActiveState != 0; }

void QorvanGFX::GFXDeActivate() {
    GFXActiveState = 0;
    QorvanOS::Pause(200);
}

void QorvanGFX::GFXShutDown() {
    FreeXScaleTable();
    FreeYScaleTable();
    GFXDeActivate();
    CloseDisplay();
    ReleaseDisplay();
    FreeDirtyList();
    delete[] Font;
    Font = nullptr;
    FreeAllChunkies();
}

void QorvanGFX::FreeDirtyList() {
    if (DirtyList)
        QorvanMemory::FreeMemory(DirtyList);
    DirtyList = nullptr;
}

void QorvanGFX::FreeXScaleTable() {
    if (xscaletable)
        QorvanMemory::FreeMemory(xscaletable);
    xscaletable = nullptr;
    xscaletable_size = 0;
    last_x_scale = 0;
}

void QorvanGFX::FreeYScaleTable() {
    if (yscaletable)
        QorvanMemory::FreeMemory(yscaletable);
    yscaletable = nullptr;
    yscaletable_size = 0;
    last_y_scale = 0;
}

void QorvanGFX::HideMousePointer() { ShowPointer = 0; }
void QorvanGFX::ShowMousePointer() { ShowPointer = 1; }

void QorvanGFX::SetDisplayMode(u8 flags) {
    OpenGL = (flags >> 1) & 1;
    Display2D = flags & 1;
}

void QorvanGFX::SetMaxFonts(u32 n) {
    if (!Font)
        MaxFonts = n;
}

void QorvanGFX::WindowBounds() {
    if (WindowX < 0)
        WindowX = 0;
    if (WindowY < 0)
        WindowY = 0;
    if (ScreenWidth > 0 && WindowX + WindowWidth > ScreenWidth)
        WindowX = static_cast<s16>(ScreenWidth > WindowWidth ? ScreenWidth - WindowWidth : 0);
    if (ScreenHeight > 0 && WindowY + WindowHeight > ScreenHeight)
        WindowY = static_cast<s16>(ScreenHeight > WindowHeight ? ScreenHeight - WindowHeight : 0);
    if (ScreenWidth > 0 && WindowX + WindowWidth > ScreenWidth)
        WindowWidth = static_cast<s16>(ScreenWidth - WindowX);
    if (ScreenHeight > 0 && WindowY + WindowHeight > ScreenHeight)
        WindowHeight = static_cast<s16>(ScreenHeight - WindowY);
}

// ---- Presenting a frame ----

void QorvanGFX::RedrawDisplay() {
    if (!GFXActiveState || !QorvanOS::AppActive || !ValidChunky(0))
        return;
    u8 *pixels = nullptr;
    u32 pitch = 0, width = 0, height = 0;
    if (!QorvanBackEnd::Current->LockDisplay(&pixels, &pitch, &width, &height))
        return;
    // A surface smaller than the render image would be written past its end.
    const ChunkyObject &c = Chunky[0];
    ChangedCount = 0;
    if (width >= c.Width && height >= c.Height && pitch >= c.Width * static_cast<u32>(SystemByteDepth))
        DumpChunkyBuffer(0, pixels, pitch);
    QorvanBackEnd::Current->UnlockDisplay(Changed, ChangedCount);
}

void QorvanGFX::DumpChunkyBuffer(u32 id, u8 *pixels, u32 pitch) {
    if (!ValidChunky(id) || !pixels)
        return;
    // The shadow is laid out like the render image; another image never uses it.
    const bool shadowFits =
        DirtyList && QorvanMemory::MemorySize(DirtyList) >= static_cast<u32>(Chunky[id].Size);
    bool useShadow = shadowFits && !ForceNoDirty && !PageFlipping;
    // The whole image, unless the conversion tells the parts it changed.
    Changed[0][0] = Changed[0][1] = 0;
    Changed[0][2] = Chunky[id].Width;
    Changed[0][3] = Chunky[id].Height;
    ChangedCount = 1;
    if (RenderBitDepth == 8)
        DumpChunkyBuffer8(id, pixels, pitch, useShadow);
    else
        DumpChunkyBuffer16(id, pixels, pitch, useShadow);
    if (ForceNoDirty) {
        if (shadowFits)
            memcpy(DirtyList, Chunky[id].Data, static_cast<size_t>(Chunky[id].Size));
        ForceNoDirty = 0;
    }
}

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the conversions read indices and write pixels as little-endian words");

// The pair table of the 16-bit conversion (256 KB, kept for the life of the program).
QorPairLookup PairLookup16;

// Two palette indices as one entry of the pair table.
inline u32 PairIndex(const u8 *src) {
    u16 pair;
    memcpy(&pair, src, 2);
    return pair;
}

// The hot path of every frame onto the game's 16-bit surface: two pixels per load of the
// pair table, eight pixels per pair of 64-bit stores; an odd width ends with one lookup.
void ConvertRow16(const u8 *src, u8 *dst, u32 width, const u32 *pairs, const u16 *lut) {
    u32 x = 0;
    for (; x + 8 <= width; x += 8) {
        const u64 p0 = pairs[PairIndex(src + x)], p1 = pairs[PairIndex(src + x + 2)];
        const u64 p2 = pairs[PairIndex(src + x + 4)], p3 = pairs[PairIndex(src + x + 6)];
        const u64 low = p0 | p1 << 32, high = p2 | p3 << 32;
        memcpy(dst + 2 * x, &low, 8);
        memcpy(dst + 2 * x + 8, &high, 8);
    }
    for (; x + 2 <= width; x += 2)
        memcpy(dst + 2 * x, &pairs[PairIndex(src + x)], 4);
    if (x < width)
        memcpy(dst + 2 * x, &lut[src[x]], 2);
}

// Onto a 32-bit surface: eight pixels read at once, each stored as it is looked up (a
// small array of eight copied out compiles to shuffles, which are slower).
void ConvertRow32(const u8 *src, u32 *dst, u32 width, const u32 *lut) {
    u32 x = 0;
    for (; x + 8 <= width; x += 8) {
        u64 eight;
        memcpy(&eight, src + x, 8);
        for (int i = 0; i < 8; i++)
            dst[x + i] = lut[(eight >> (8 * i)) & 0xFF];
    }
    for (; x < width; x++)
        dst[x] = lut[src[x]];
}

typedef QorFrameConvert::Span Span;

inline bool Empty(const Span &s) { return s.left >= s.right; }

// The rows of a frame in bands of QorvanGFX::MAX_CHANGED at most, each noted in
// QorvanGFX::Changed with the columns that changed in it; a band with none is left out.
class ChangedBands {
  public:
    explicit ChangedBands(u32 height)
        : height(height), rows((height + QorvanGFX::MAX_CHANGED - 1) / QorvanGFX::MAX_CHANGED) {
        QorvanGFX::ChangedCount = 0;
    }
    ~ChangedBands() { Close(); }
    ChangedBands(const ChangedBands &) = delete;
    ChangedBands &operator=(const ChangedBands &) = delete;
    void Row(u32 y, const Span &s) {
        if (y / rows != band) {
            Close();
            band = y / rows;
            columns = Span{~0u, 0};
        }
        if (Empty(s))
            return;
        columns.left = s.left < columns.left ? s.left : columns.left;
        columns.right = s.right > columns.right ? s.right : columns.right;
    }

  private:
    const u32 height, rows;
    u32 band = ~0u;
    Span columns{~0u, 0};
    void Close() {
        if (band == ~0u || Empty(columns) || QorvanGFX::ChangedCount >= QorvanGFX::MAX_CHANGED)
            return;
        s32 *r = QorvanGFX::Changed[QorvanGFX::ChangedCount++];
        const u32 top = band * rows;
        r[0] = static_cast<s32>(columns.left);
        r[1] = static_cast<s32>(top);
        r[2] = static_cast<s32>(columns.right - columns.left);
        r[3] = static_cast<s32>(top + rows <= height ? rows : height - top);
    }
};

inline bool SameWord(const u8 *a, const u8 *b) {
    u64 x, y;
    memcpy(&x, a, 8);
    memcpy(&y, b, 8);
    return x == y;
}

// The columns of a row that differ from the shadow, widened to whole groups of four (the
// last width % 4 pixels of a row count one by one); none when the row did not change. An
// unchanged row costs one memcmp; a changed one a walk in from each end to its changes.
Span RowChanges(const u8 *src, const u8 *shadow, u32 width) {
    if (memcmp(src, shadow, width) == 0)
        return Span{0, 0};
    u32 left = 0, right = width;
    while (left + 8 <= width && SameWord(src + left, shadow + left))
        left += 8;
    while (src[left] == shadow[left])
        left++;
    while (right >= left + 8 && SameWord(src + right - 8, shadow + right - 8))
        right -= 8;
    while (src[right - 1] == shadow[right - 1])
        right--;
    const u32 groups = width - width % 4;
    return Span{left < groups ? left & ~3u : left, right <= groups ? (right + 3) & ~3u : right};
}

// Rows whose spans are found and then converted together: the vector path sets up its
// lookup once for each block.
constexpr u32 SPAN_ROWS = 64;

// The shadow conversion: each row's changed span (RowChanges) is stored into the shadow and
// converted by convert(first row, rows, their spans) a block of rows at a time; a block
// without changes is not converted at all. The columns that changed are noted in bands.
template <class Convert>
void ConvertChangedSpans(const u8 *image, u8 *shadow, u32 w, u32 h, Convert convert) {
    ChangedBands bands(h);
    Span spans[SPAN_ROWS];
    for (u32 top = 0; top < h; top += SPAN_ROWS) {
        const u32 rows = h - top < SPAN_ROWS ? h - top : SPAN_ROWS;
        bool any = false;
        for (u32 r = 0; r < rows; r++) {
            const size_t row = static_cast<size_t>(top + r) * w;
            const Span s = spans[r] = RowChanges(image + row, shadow + row, w);
            bands.Row(top + r, s);
            if (Empty(s))
                continue;
            memcpy(shadow + row + s.left, image + row + s.left, s.right - s.left);
            any = true;
        }
        if (any)
            convert(top, rows, spans);
    }
}

} // namespace

void QorvanGFX::DumpChunkyBuffer8(u32 id, u8 *pixels, u32 pitch, bool useShadow) {
    if (!ValidChunky(id) || !pixels)
        return;
    const ChunkyObject &c = Chunky[id];
    const u32 w = c.Width, h = c.Height;
    u8 *shadow = useShadow ? DirtyList : nullptr;
    switch (SystemBitDepth) {
    case 16:
    case 32: {
        u32 want = SystemBitDepth == 16 ? 512 : 1024;
        if (PalLookupSize != want || !PalLookup)
            UpdatePaletteTables(nullptr);
        if (PalLookupSize != want || !PalLookup)
            return;
        const u8 *const image = c.Data;
        if (SystemBitDepth == 16) {
            const u16 *lut = static_cast<const u16 *>(PalLookup);
            if (shadow) {
                ConvertChangedSpans(image, shadow, w, h, [&](u32 top, u32 rows, const Span *spans) {
                    const u8 *src = image + static_cast<size_t>(top) * w;
                    u8 *dst = pixels + static_cast<size_t>(top) * pitch;
                    if (QorFrameConvert::Spans16(src, w, rows, dst, pitch, lut, spans))
                        return;
                    const u32 *pairs = PairLookup16.Sync(lut);
                    for (u32 r = 0; r < rows; r++)
                        if (!Empty(spans[r]))
                            ConvertRow16(src + r * w + spans[r].left, dst + r * pitch + 2 * spans[r].left,
                                         spans[r].right - spans[r].left, pairs, lut);
                });
                break;
            }
            if (QorFrameConvert::Frame16(image, w, h, pixels, pitch, lut))
                break;
            const u32 *pairs = PairLookup16.Sync(lut);
            for (u32 y = 0; y < h; y++)
                ConvertRow16(image + y * w, pixels + y * pitch, w, pairs, lut);
        } else {
            const u32 *lut = static_cast<const u32 *>(PalLookup);
            if (shadow) {
                ConvertChangedSpans(image, shadow, w, h, [&](u32 top, u32 rows, const Span *spans) {
                    const u8 *src = image + static_cast<size_t>(top) * w;
                    u8 *dst = pixels + static_cast<size_t>(top) * pitch;
                    if (QorFrameConvert::Spans32(src, w, rows, dst, pitch, lut, spans))
                        return;
                    for (u32 r = 0; r < rows; r++)
                        if (!Empty(spans[r]))
                            ConvertRow32(src + r * w + spans[r].left,
                                         reinterpret_cast<u32 *>(dst + r * pitch) + spans[r].left,
                                         spans[r].right - spans[r].left, lut);
                });
                break;
            }
            if (QorFrameConvert::Frame32(image, w, h, pixels, pitch, lut))
                break;
            for (u32 y = 0; y < h; y++)
                ConvertRow32(image + y * w, reinterpret_cast<u32 *>(pixels + y * pitch), w, lut);
        }
        break;
    }
    case 24:
        // Blue, green, red: the byte order of a 0x00RRGGBB value stored little-endian.
        for (u32 y = 0; y < h; y++) {
            const u8 *src = c.Data + y * w;
            u8 *dst = pixels + y * pitch;
            u8 *sh = shadow ? shadow + y * w : nullptr;
            for (u32 x = 0; x < w; x++) {
                if (sh) {
                    if (sh[x] == src[x])
                        continue;
                    sh[x] = src[x];
                }
                const PalEntry &p = PalTable[src[x]];
                dst[3 * x] = p.blue;
                dst[3 * x + 1] = p.green;
                dst[3 * x + 2] = p.red;
            }
        }
        break;
    case 8:
        if (!shadow && pitch == w) {
            memcpy(pixels, c.Data, static_cast<size_t>(w) * h);
            break;
        }
        for (u32 y = 0; y < h; y++) {
            const u8 *src = c.Data + y * w;
            u8 *dst = pixels + y * pitch;
            if (!shadow) {
                memcpy(dst, src, w);
                continue;
            }
            u8 *sh = shadow + y * w;
            u32 x = 0;
            for (; x + 8 <= w; x += 8) {
                if (memcmp(src + x, sh + x, 8) == 0)
                    continue;
                memcpy(sh + x, src + x, 8);
                memcpy(dst + x, src + x, 8);
            }
            for (; x < w; x++)
                if (sh[x] != src[x])
                    dst[x] = sh[x] = src[x];
        }
        break;
    default:
        break;
    }
}

void QorvanGFX::DumpChunkyBuffer16(u32 id, u8 *pixels, u32 pitch, bool useShadow) {
    if (!ValidChunky(id) || !pixels || Chunky[id].BytesPerPixel != 2)
        return;
    const ChunkyObject &c = Chunky[id];
    const u32 w = c.Width, h = c.Height, rowBytes = w * 2;
    u8 *shadow = useShadow ? DirtyList : nullptr;
    for (u32 y = 0; y < h; y++) {
        const u16 *src = reinterpret_cast<const u16 *>(c.Data + y * rowBytes);
        u8 *row = pixels + y * pitch;
        if (SystemBitDepth == 16) {
            u16 *dst = reinterpret_cast<u16 *>(row);
            u16 *sh = shadow ? reinterpret_cast<u16 *>(shadow + y * rowBytes) : nullptr;
            for (u32 x = 0; x < w; x++) {
                if (sh) {
                    // Pairs of pixels are compared as one word.
                    if ((x & 1) == 0 && x + 1 < w && sh[x] == src[x] && sh[x + 1] == src[x + 1]) {
                        x++;
                        continue;
                    }
                    sh[x] = src[x];
                }
                u16 p = src[x];
                dst[x] = SystemFlippedVideoRam ? static_cast<u16>((p << 8) | (p >> 8)) : p;
            }
        } else if (SystemBitDepth == 32) {
            u32 *dst = reinterpret_cast<u32 *>(row);
            for (u32 x = 0; x < w; x++)
                dst[x] = Make32BitFrom16(src[x]);
        } else if (SystemBitDepth == 24) {
            for (u32 x = 0; x < w; x++) {
                u32 v = Make32BitFrom16(src[x]);
                row[3 * x] = static_cast<u8>(v);
                row[3 * x + 1] = static_cast<u8>(v >> 8);
                row[3 * x + 2] = static_cast<u8>(v >> 16);
            }
        }
    }
}

// Decides whether the shadow copy pays, by timing frames as the frame loop shows them
// (converted and sent to the screen). Without the shadow every frame is converted and sent
// whole. With it a frame costs a compare with the frame before, and only the rows that
// changed are converted and sent: a frame that changed nothing (an idle menu, a paused game)
// costs little more than the compare, one that changed every row (the start-up frame below,
// with a ninth of the bytes changed) the most. The shadow is kept unless one frame of each
// of these two kinds takes longer than two full frames: what it saves where nothing changed
// must make up for what it costs where everything did. Each run lasts at least 400 ms or 2
// frames, at most 30 frames.
void QorvanGFX::InitDirtyList() {
    FreeDirtyList();
    // Each buffer of a flipping surface would need a shadow of its own frame: whole frames
    // are converted there instead, with nothing to weigh.
    if (PageFlipping)
        return;
    const u32 size = static_cast<u32>(RenderWidth) * RenderHeight * RenderByteDepth;
    // Milliseconds a frame; `change` alters the shadow before each one.
    auto measure = [&](bool change) {
        u32 frames = 0, elapsed = 0;
        u32 t0 = QorvanOS::Time();
        while ((elapsed < 400 || frames < 2) && frames < 30) {
            if (change)
                for (u32 i = 0; i < size; i += 9)
                    DirtyList[i] ^= 0xFF;
            RedrawDisplay();
            frames++;
            elapsed = QorvanOS::Time() - t0;
        }
        // A clock that did not move counts as one ms, so the time stays above 0.
        return (elapsed ? elapsed : 1) / static_cast<f64>(frames);
    };
    const f64 full = measure(false);
    if (size == 0)
        return;
    DirtyList = static_cast<u8 *>(QorvanMemory::AllocMemory(size));
    if (!DirtyList)
        return;
    ForceNoDirty = 1;
    RedrawDisplay();
    const f64 unchanged = measure(false), changed = measure(true);
    if (unchanged + changed > 2 * full)
        FreeDirtyList();
    else
        ForceNoDirty = 1;
}
