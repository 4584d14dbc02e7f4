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
    bool useShadow = shadowFits && !ForceNoDirty;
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

// The columns of a row that a conversion changed, from `left` up to `right` (excluded);
// none when left >= right.
struct ChangedColumns {
    u32 left = ~0u, right = 0;
    void Add(u32 from, u32 to) {
        left = from < left ? from : left;
        right = to > right ? to : right;
    }
};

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
    void Row(u32 y, const ChangedColumns &c) {
        if (y / rows != band) {
            Close();
            band = y / rows;
            columns = ChangedColumns();
        }
        if (c.left < c.right)
            columns.Add(c.left, c.right);
    }

  private:
    const u32 height, rows;
    u32 band = ~0u;
    ChangedColumns columns;
    void Close() {
        if (band == ~0u || columns.left >= columns.right || QorvanGFX::ChangedCount >= QorvanGFX::MAX_CHANGED)
            return;
        s32 *r = QorvanGFX::Changed[QorvanGFX::ChangedCount++];
        const u32 top = band * rows;
        r[0] = static_cast<s32>(columns.left);
        r[1] = static_cast<s32>(top);
        r[2] = static_cast<s32>(columns.right - columns.left);
        r[3] = static_cast<s32>(top + rows <= height ? rows : height - top);
    }
};

// Only groups of four pixels that differ from the shadow are stored into it and converted
// (group(x, four indices)); a width that is not a multiple of four finishes its row pixel
// by pixel (one(x)). Returns the columns that changed.
template <class Group, class One>
ChangedColumns ConvertChangedGroups(const u8 *src, u8 *shadow, u32 width, Group group, One one) {
    ChangedColumns changed;
    u32 x = 0;
    for (; x + 4 <= width; x += 4) {
        u32 now, was;
        memcpy(&now, src + x, 4);
        memcpy(&was, shadow + x, 4);
        if (now == was)
            continue;
        memcpy(shadow + x, &now, 4);
        group(x, now);
        changed.Add(x, x + 4);
    }
    for (; x < width; x++)
        if (shadow[x] != src[x]) {
            shadow[x] = src[x];
            one(x);
            changed.Add(x, x + 1);
        }
    return changed;
}

ChangedColumns ConvertRowShadow16(const u8 *src, u8 *shadow, u8 *dst, u32 width, const u32 *pairs,
                                  const u16 *lut) {
    return ConvertChangedGroups(
        src, shadow, width,
        [&](u32 x, u32 four) {
            const u64 pixels = pairs[four & 0xFFFF] | static_cast<u64>(pairs[four >> 16]) << 32;
            memcpy(dst + 2 * x, &pixels, 8);
        },
        [&](u32 x) { memcpy(dst + 2 * x, &lut[src[x]], 2); });
}

ChangedColumns ConvertRowShadow32(const u8 *src, u8 *shadow, u32 *dst, u32 width, const u32 *lut) {
    return ConvertChangedGroups(
        src, shadow, width,
        [&](u32 x, u32 four) {
            for (int i = 0; i < 4; i++)
                dst[x + i] = lut[(four >> (8 * i)) & 0xFF];
        },
        [&](u32 x) { dst[x] = lut[src[x]]; });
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
        if (SystemBitDepth == 16) {
            const u16 *lut = static_cast<const u16 *>(PalLookup);
            if (!shadow && QorFrameConvert::Frame16(c.Data, w, h, pixels, pitch, lut))
                break;
            const u32 *pairs = PairLookup16.Sync(lut);
            if (shadow) {
                ChangedBands bands(h);
                for (u32 y = 0; y < h; y++)
                    bands.Row(y, ConvertRowShadow16(c.Data + y * w, shadow + y * w, pixels + y * pitch, w,
                                                    pairs, lut));
            } else {
                for (u32 y = 0; y < h; y++)
                    ConvertRow16(c.Data + y * w, pixels + y * pitch, w, pairs, lut);
            }
        } else {
            const u32 *lut = static_cast<const u32 *>(PalLookup);
            if (!shadow && QorFrameConvert::Frame32(c.Data, w, h, pixels, pitch, lut))
                break;
            if (shadow) {
                ChangedBands bands(h);
                for (u32 y = 0; y < h; y++)
                    bands.Row(y, ConvertRowShadow32(c.Data + y * w, shadow + y * w,
                                                    reinterpret_cast<u32 *>(pixels + y * pitch), w, lut));
            } else {
                for (u32 y = 0; y < h; y++)
                    ConvertRow32(c.Data + y * w, reinterpret_cast<u32 *>(pixels + y * pitch), w, lut);
            }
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

// Decides whether the shadow copy pays: full conversions against shadow conversions
// with a ninth of the bytes changed, each for at least 400 ms or 2 frames, at most 30.
void QorvanGFX::InitDirtyList() {
    FreeDirtyList();
    const f64 megabytes = static_cast<f64>(RenderWidth) * RenderHeight * SystemByteDepth * 9.536743e-7;
    auto measure = [&](bool flip) {
        u32 frames = 0, elapsed = 0;
        u32 t0 = QorvanOS::Time();
        const u32 size = static_cast<u32>(RenderWidth) * RenderHeight * RenderByteDepth;
        while ((elapsed < 400 || frames < 2) && frames < 30) {
            if (flip)
                for (u32 i = 0; i < size; i += 9)
                    DirtyList[i] ^= 0xFF;
            RedrawDisplay();
            frames++;
            elapsed = QorvanOS::Time() - t0;
        }
        // A clock that did not move counts as one ms, so the rate stays finite.
        return frames * megabytes / ((elapsed ? elapsed : 1) * 0.001);
    };
    f64 full = measure(false);
    u32 size = static_cast<u32>(RenderWidth) * RenderHeight * RenderByteDepth;
    if (size == 0)
        return;
    DirtyList = static_cast<u8 *>(QorvanMemory::AllocMemory(size));
    if (!DirtyList)
        return;
    ForceNoDirty = 1;
    RedrawDisplay();
    f64 shadowed = measure(true);
    if (full > shadowed)
        FreeDirtyList();
    else
        ForceNoDirty = 1;
}
