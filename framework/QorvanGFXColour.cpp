// Colours, palettes and pixel formats of QorvanGFX.
#include <cstring>

#include "framework/QorRaster16.h"
#include "framework/QorvanGFX.h"
#include "framework/QorvanMemory.h"

// PalTable is the working palette that callers edit. CheckTable holds what the last ShowPalette
// push saw. BackUpPal is a snapshot kept by BackUpPalette and RestorePalette.
PalEntry QorvanGFX::PalTable[256];
PalEntry QorvanGFX::CheckTable[256];
PalEntry QorvanGFX::BackUpPal[256];
f32 QorvanGFX::Brightness = 1.0f;
// PalLookup maps each of the 256 palette indices to a system pixel: 256 u16 values in 512 bytes,
// or 256 u32 values in 1024 bytes. PalLookupSize records which one it is, and 0 means there is
// none.
void *QorvanGFX::PalLookup = nullptr;
u32 QorvanGFX::PalLookupSize = 0;
// CloseTable is a 32768-byte nearest-colour cache. Make8BitPixel builds it on first use in mode 1,
// and UpdatePaletteTables drops it whenever the palette tables change.
u8 *QorvanGFX::CloseTable = nullptr;
u8 *QorvanGFX::TransTable = nullptr;
QorCol QorvanGFX::COLOUR_ZERO;
QorCol QorvanGFX::COLOUR_WHITE;
QorCol QorvanGFX::COLOUR_BLACK;
QorCol QorvanGFX::COLOUR_RED;
QorCol QorvanGFX::COLOUR_GREEN;
QorCol QorvanGFX::COLOUR_BLUE;
QorCol ChunkyObject::ColourKey;

// The system pixel format starts as RGB 565, 16 bits, 2 bytes.
u8 QorvanGFX::SystemRedBits = 5;
u8 QorvanGFX::SystemGreenBits = 6;
u8 QorvanGFX::SystemBlueBits = 5;
u8 QorvanGFX::SystemBitDepth = 16;
u8 QorvanGFX::SystemByteDepth = 2;
u8 QorvanGFX::SystemFlippedVideoRam = 0;
// Format 5 matches row 5 of the table in SetPixelFormat, which gives 5, 6, 5 bits at depth 16.
u8 QorvanGFX::SystemPixelFormat = 5;
u8 QorvanGFX::InternalPixelFormat = 5;
u16 QorvanGFX::TransparentMask16 = 0x7BEF;
// The pixel functions start on the 565 versions, and SetPixelFormat is what swaps them.
u16 (*QorvanGFX::Make16BitPixel)(u8, u8, u8) = QorvanGFX::MakePixel565;
void (*QorvanGFX::Get16BitRGB)(u16, u8 *, u8 *, u8 *) = QorvanGFX::GetRGBFrom565;
u32 (*QorvanGFX::Make32BitFrom16)(u16) = QorvanGFX::Make32BitFrom565;

// Blend state filled in by Prepare16BitBlend for the 16-bit raster functions.
u8 QorvanGFX::BlendHalf = 0;
u16 QorvanGFX::BlendHalfColour = 0;
s32 QorvanGFX::BlendWeight = 0;
s32 QorvanGFX::BlendRed = 0;
s32 QorvanGFX::BlendGreen = 0;
s32 QorvanGFX::BlendBlue = 0;
// The raster pointers start on the generic versions until Prepare16BitBlend picks format-specific
// ones. The two alpha pointers are never reassigned in this file.
QorvanGFX::TransSolidFn QorvanGFX::RasterBlit16_TransSolid = QorRaster16::TransSolidGeneric;
QorvanGFX::TransCookieFn QorvanGFX::RasterBlit16_TransCookie = QorRaster16::TransCookieGeneric;
QorvanGFX::ColourCookieFn QorvanGFX::RasterBlit16_ColourCookie = QorRaster16::ColourCookieGeneric;
QorvanGFX::ColourSolidFn QorvanGFX::RasterBlit16_ColourSolid = QorRaster16::ColourSolidGeneric;
QorvanGFX::AlphaBlendFn QorvanGFX::RasterBlit16_AlphaBlend = QorRaster16::AlphaBlendGeneric;
QorvanGFX::AlphaColourFn QorvanGFX::RasterBlit16_AlphaColour = QorRaster16::AlphaColourGeneric;

namespace {
// The palette tables are ready before anything runs, whether or not the
// application object is part of the program.
struct QorColourStart {
    QorColourStart() { QorvanGFX::InitColour(); }
} ColourStart;

// Examples: value 200 with Brightness 1.5 gives 300, which clamps to 255; value 101 with
// Brightness 0.5 gives 50.5, which truncates to 50; any negative result gives 0.
u8 ClampComponent(s32 value) {
    // Brightness scales the value; truncation toward zero, then the 0..255 range.
    f64 scaled = static_cast<f64>(value) * static_cast<f64>(QorvanGFX::Brightness);
    if (scaled <= 0.0)
        return 0;
    if (scaled >= 255.0)
        return 255;
    return static_cast<u8>(static_cast<s32>(scaled));
}
} // namespace

// ---- Palette ----

void QorvanGFX::SetPaletteEntry(u8 index, s32 red, s32 green, s32 blue) {
    // Setting any component also resets alpha to 0. Nothing reaches the display until ShowPalette
    // is called.
    PalTable[index].red = ClampComponent(red);
    PalTable[index].green = ClampComponent(green);
    PalTable[index].blue = ClampComponent(blue);
    PalTable[index].alpha = 0;
}

void QorvanGFX::SetPaletteEntryRed(u8 index, s32 value) {
    PalTable[index].red = ClampComponent(value);
    PalTable[index].alpha = 0;
}

void QorvanGFX::SetPaletteEntryGreen(u8 index, s32 value) {
    PalTable[index].green = ClampComponent(value);
    PalTable[index].alpha = 0;
}

void QorvanGFX::SetPaletteEntryBlue(u8 index, s32 value) {
    PalTable[index].blue = ClampComponent(value);
    PalTable[index].alpha = 0;
}

// The index is a u8, so it always falls inside the 256 entries.
PalEntry *QorvanGFX::PaletteEntry(u8 index) { return &PalTable[index]; }
u8 QorvanGFX::PaletteEntryRed(u8 index) { return PalTable[index].red; }
u8 QorvanGFX::PaletteEntryGreen(u8 index) { return PalTable[index].green; }
u8 QorvanGFX::PaletteEntryBlue(u8 index) { return PalTable[index].blue; }

void QorvanGFX::ShowPalette(bool force) {
    // Nothing happens while graphics are inactive. At a render depth other than 8, the tables are
    // rebuilt with a null change list, which stands for every entry.
    if (!GFXActiveState)
        return;
    if (RenderBitDepth != 8) {
        UpdatePaletteTables(nullptr);
        return;
    }
    // Only entries that changed since the last push are rebuilt.
    u8 changed[256];
    bool any = false;
    for (int i = 0; i < 256; i++) {
        const PalEntry &p = PalTable[i];
        PalEntry &c = CheckTable[i];
        // Forcing marks all 256 entries. Otherwise an entry counts as changed only when its colour
        // differs from the CheckTable copy, and that copy is then brought up to date.
        changed[i] = force || p.red != c.red || p.green != c.green || p.blue != c.blue;
        if (changed[i]) {
            c.red = p.red;
            c.green = p.green;
            c.blue = p.blue;
            any = true;
        }
    }
    // When nothing changed there is no push, and the nearest-colour cache is kept.
    if (!any)
        return;
    // The system palette is set directly only in display mode 2 on an 8-bit system. The lookup
    // tables are updated in every case.
    if (DisplayMode == 2 && SystemBitDepth == 8)
        OSshowpalette();
    UpdatePaletteTables(changed);
}

void QorvanGFX::UpdatePaletteTables(const u8 *changed) {
    // Lookup entries are rewritten only for changed indices, or for all 256 when the list is null.
    // A size of 1024 holds 32-bit pixels; otherwise Make16BitPixel fills 16-bit ones.
    if (RenderBitDepth == 8 && AllocatePaletteLookup()) {
        for (int i = 0; i < 256; i++) {
            if (changed && !changed[i])
                continue;
            const PalEntry &p = PalTable[i];
            if (PalLookupSize == 1024)
                static_cast<u32 *>(PalLookup)[i] = Make32BitPixel(p.red, p.green, p.blue);
            else
                static_cast<u16 *>(PalLookup)[i] = Make16BitPixel(p.red, p.green, p.blue);
        }
    }
    // The nearest-colour cache depends on the palette.
    if (CloseTable) {
        QorvanMemory::FreeMemory(CloseTable);
        CloseTable = nullptr;
    }
    struct Named {
        QorCol *colour;
        u8 r, g, b;
    } named[5] = {{&COLOUR_WHITE, 255, 255, 255},
                  {&COLOUR_BLACK, 0, 0, 0},
                  {&COLOUR_RED, 255, 0, 0},
                  {&COLOUR_GREEN, 0, 255, 0},
                  {&COLOUR_BLUE, 0, 0, 255}};
    // The named colours are set again with mode 2. At render depth 8 with a change list, a colour
    // is redone only when the entry its current value points at has changed.
    for (const Named &n : named)
        if (!changed || RenderBitDepth != 8 || changed[n.colour->value & 0xFF])
            SetColour(*n.colour, n.r, n.g, n.b, 2);
    if (SystemBitDepth > 8)
        ForceNoDirty = 1;
}

bool QorvanGFX::AllocatePaletteLookup() {
    // The sizes are 256 × 2 bytes for a 16-bit system and 256 × 4 bytes for a 32-bit one. Any
    // other combination needs no table, so an existing one is freed and the call returns false.
    u32 needed = 0;
    if (RenderBitDepth == 8) {
        if (SystemBitDepth == 16)
            needed = 512;
        else if (SystemBitDepth == 32)
            needed = 1024;
    }
    // A table of the right size is reused as it is.
    if (PalLookup && PalLookupSize == needed && needed)
        return true;
    if (PalLookup)
        QorvanMemory::FreeMemory(PalLookup);
    PalLookup = nullptr;
    PalLookupSize = 0;
    if (!needed)
        return false;
    PalLookup = QorvanMemory::AllocMemory(needed);
    // When allocation fails, the pointer and size stay null and 0, so the next call tries again.
    if (!PalLookup)
        return false;
    PalLookupSize = needed;
    return true;
}

// Brightness is applied only in ClampComponent, when entries are set. ShowPalette(true) re-pushes
// the stored entries as they are and does not rescale them.
void QorvanGFX::SetBrightnessLevel(f32 factor) {
    Brightness = factor;
    ShowPalette(true);
}

// Frees all three tables and resets the brightness and the palette. The static object runs this
// once at start-up, and it can be called again later.
void QorvanGFX::InitColour() {
    if (TransTable)
        QorvanMemory::FreeMemory(TransTable);
    TransTable = nullptr;
    if (CloseTable)
        QorvanMemory::FreeMemory(CloseTable);
    CloseTable = nullptr;
    Brightness = 1.0f;
    if (PalLookup)
        QorvanMemory::FreeMemory(PalLookup);
    PalLookup = nullptr;
    PalLookupSize = 0;
    // 1,1,1 differs from every entry's 0,0,0, so the first push sees all as changed.
    for (int i = 0; i < 256; i++) {
        CheckTable[i] = PalEntry{1, 1, 1, 0};
        PalTable[i] = PalEntry{0, 0, 0, 0};
    }
}

void QorvanGFX::BackUpPalette() { memcpy(BackUpPal, PalTable, sizeof(PalTable)); }
void QorvanGFX::RestorePalette() { memcpy(PalTable, BackUpPal, sizeof(PalTable)); }

void QorvanGFX::PaletteClear(PalEntry *palette, u32 first, u32 count) {
    // The range is clipped at 256 entries; for example first 250 with count 10 covers 250 to 255.
    for (u32 i = first; i < first + count && i < 256; i++)
        palette[i] = PalEntry{0, 0, 0, 0};
}

void QorvanGFX::PaletteCopy(PalEntry *destination, const PalEntry *source, u32 first, u32 count) {
    for (u32 i = first; i < first + count && i < 256; i++)
        destination[i] = source[i];
}

// Squared distance over the three components; at most 3 × 255² = 195075, which fits in 32 bits.
u32 QorvanGFX::PaletteDifference(const PalEntry &a, const PalEntry &b) {
    s32 dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
    return static_cast<u32>(dr * dr + dg * dg + db * db);
}

// ---- Colours ----

void QorvanGFX::SetColour(QorCol &colour, u8 red, u8 green, u8 blue, u8 mode) {
    colour.SetColour(red, green, blue, mode);
}

QorCol QorvanGFX::Colour(u8 red, u8 green, u8 blue, u8 mode) { return QorCol(red, green, blue, mode); }

u8 QorvanGFX::Make8BitPixel(u8 red, u8 green, u8 blue, u8 mode) {
    PalEntry want{red, green, blue, 0};
    // Mode 1 reads a 32 × 32 × 32 cache keyed by the top five bits of each component. Each cell is
    // filled by an exact search at multiples of 8. Example: 200, 100, 17 give 25, 12, 2, so the
    // key is (25 << 10) + (12 << 5) + 2 = 25986.
    if (mode == 1) {
        if (!CloseTable) {
            CloseTable = static_cast<u8 *>(QorvanMemory::AllocMemory(32768));
            if (CloseTable) {
                for (u32 r = 0; r < 32; r++)
                    for (u32 g = 0; g < 32; g++)
                        for (u32 b = 0; b < 32; b++)
                            CloseTable[(r << 10) + (g << 5) + b] = Make8BitPixel(
                                static_cast<u8>(r * 8), static_cast<u8>(g * 8), static_cast<u8>(b * 8), 2);
            }
        }
        // If the cache could not be allocated, the call falls through to the exact search.
        if (CloseTable)
            return CloseTable[((red >> 3) << 10) + ((green >> 3) << 5) + (blue >> 3)];
    }
    // Exact search: the first entry with the smallest distance.
    u8 best = 0;
    u32 bestDistance = PaletteDifference(PalTable[0], want);
    // The search stops early at a distance of 0, and on a tie the lower index is kept.
    for (int i = 1; i < 256 && bestDistance; i++) {
        u32 d = PaletteDifference(PalTable[i], want);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<u8>(i);
        }
    }
    return best;
}

void QorvanGFX::GetQorColRGB(QorCol colour, u8 *red, u8 *green, u8 *blue) {
    // The value is decoded with the current format's function, as a system 16-bit pixel.
    Get16BitRGB(colour.value, red, green, blue);
}

void QorvanGFX::SetColourKey(QorCol colour) { ChunkyObject::ColourKey = colour; }
void QorvanGFX::SetColourKey(u8 red, u8 green, u8 blue) {
    ChunkyObject::ColourKey = QorCol(red, green, blue, 2);
}
QorCol QorvanGFX::GetColourKey() { return ChunkyObject::ColourKey; }

// ---- Pixel formats ----

u16 QorvanGFX::MakePixel565(u8 r, u8 g, u8 b) {
    // Keeps the top 5, 6 and 5 bits of the components; for example 255, 255, 255 gives 0xFFFF.
    return static_cast<u16>(((r & 0xF8) << 8) + ((g & 0xFC) << 3) + (b >> 3));
}
u16 QorvanGFX::MakePixel555(u8 r, u8 g, u8 b) {
    return static_cast<u16>(((r & 0xF8) << 7) + ((g & 0xF8) << 2) + (b >> 3));
}
// The PC variants are the same pixels with their two bytes swapped.
static u16 Swap16(u16 p) { return static_cast<u16>((p << 8) | (p >> 8)); }
u16 QorvanGFX::MakePixel565PC(u8 r, u8 g, u8 b) { return Swap16(MakePixel565(r, g, b)); }
u16 QorvanGFX::MakePixel555PC(u8 r, u8 g, u8 b) { return Swap16(MakePixel555(r, g, b)); }

// The dropped low bits come back as zeros, so 0xFFFF decodes to 248, 252, 248.
void QorvanGFX::GetRGBFrom565(u16 p, u8 *r, u8 *g, u8 *b) {
    *r = static_cast<u8>((p & 0xF800) >> 8);
    *g = static_cast<u8>((p & 0x7E0) >> 3);
    *b = static_cast<u8>((p & 31) * 8);
}
void QorvanGFX::GetRGBFrom555(u16 p, u8 *r, u8 *g, u8 *b) {
    *r = static_cast<u8>((p & 0x7C00) >> 7);
    *g = static_cast<u8>((p & 0x3E0) >> 2);
    *b = static_cast<u8>((p & 31) * 8);
}
void QorvanGFX::GetRGBFrom565PC(u16 p, u8 *r, u8 *g, u8 *b) { GetRGBFrom565(Swap16(p), r, g, b); }
void QorvanGFX::GetRGBFrom555PC(u16 p, u8 *r, u8 *g, u8 *b) { GetRGBFrom555(Swap16(p), r, g, b); }

u32 QorvanGFX::Make32BitFrom565(u16 p) {
    // Produces 0x00RRGGBB with the low bits of each component zero; for example red 0xF800 × 256
    // gives 0xF80000.
    return static_cast<u32>((p & 0xF800) * 256 + (p & 0x7E0) * 32 + (p & 31) * 8);
}
u32 QorvanGFX::Make32BitFrom555(u16 p) {
    return static_cast<u32>((p & 0x7C00) * 512 + (p & 0x3E0) * 64 + (p & 31) * 8);
}
u32 QorvanGFX::Make32BitPixel(u8 r, u8 g, u8 b) {
    return (static_cast<u32>(r) << 16) + (static_cast<u32>(g) << 8) + b;
}

void QorvanGFX::SetPixelFormat(u8 format) {
    struct Row {
        u8 red, green, blue, bits, swapped;
    };
    static const Row rows[14] = {{3, 3, 2, 8, 0},  {5, 5, 5, 16, 0}, {5, 5, 5, 16, 0}, {5, 5, 5, 16, 1},
                                 {5, 5, 5, 16, 1}, {5, 6, 5, 16, 0}, {5, 6, 5, 16, 0}, {5, 6, 5, 16, 1},
                                 {5, 6, 5, 16, 1}, {8, 8, 8, 24, 0}, {8, 8, 8, 24, 0}, {8, 8, 8, 32, 0},
                                 {8, 8, 8, 32, 0}, {8, 8, 8, 32, 0}};
    // For format 14 or above the bit counts and depths keep their previous values, but
    // SystemPixelFormat and the functions are still set.
    SystemPixelFormat = format;
    if (format < 14) {
        const Row &r = rows[format];
        SystemRedBits = r.red;
        SystemGreenBits = r.green;
        SystemBlueBits = r.blue;
        SystemBitDepth = r.bits;
        SystemByteDepth = static_cast<u8>(r.bits / 8);
        SystemFlippedVideoRam = r.swapped;
    }
    // Formats with their own functions; every other one works through RGB 565.
    Make16BitPixel = MakePixel565;
    Get16BitRGB = GetRGBFrom565;
    Make32BitFrom16 = Make32BitFrom565;
    InternalPixelFormat = 5;
    TransparentMask16 = 0x7BEF;
    if (format == 1) {
        Make16BitPixel = MakePixel555;
        Get16BitRGB = GetRGBFrom555;
        Make32BitFrom16 = Make32BitFrom555;
        InternalPixelFormat = 1;
        TransparentMask16 = 0x3DEF;
    } else if (format == 3) {
        Make16BitPixel = MakePixel555PC;
        Get16BitRGB = GetRGBFrom555PC;
        Make32BitFrom16 = Make32BitFrom555;
        InternalPixelFormat = 3;
        // Formats 3 and 7 set the mask to 0, which turns off the half-blend shortcut in
        // Prepare16BitBlend. Format 7 keeps Make32BitFrom565 from the defaults above.
        TransparentMask16 = 0;
    } else if (format == 7) {
        Make16BitPixel = MakePixel565PC;
        Get16BitRGB = GetRGBFrom565PC;
        InternalPixelFormat = 7;
        TransparentMask16 = 0;
    }
}

void QorvanGFX::SetPixelFormat(u8, u8 greenBits, u8, u8 bitsPerPixel) {
    // Only the green bit count and the depth are read. At 16 bits, a green count of 5 selects
    // format 1 and any other count selects 5; an unknown depth falls back to 5.
    u8 format = 5;
    if (bitsPerPixel == 16)
        format = greenBits == 5 ? 1 : 5;
    else if (bitsPerPixel == 24)
        format = 9;
    else if (bitsPerPixel == 32)
        format = 11;
    else if (bitsPerPixel == 8)
        format = 0;
    SetPixelFormat(format);
}

// ---- 16-bit blending ----

void QorvanGFX::Prepare16BitBlend(QorCol colour, s32 percent) {
    // The half shortcut is used only between 48 and 52 percent and only when the mask is nonzero,
    // so byte-swapped formats never use it.
    BlendHalf = percent >= 48 && percent <= 52 && TransparentMask16 != 0;
    BlendHalfColour = static_cast<u16>((colour.value >> 1) & TransparentMask16);
    // The weight is percent × 2.55 truncated; BlendRed, BlendGreen and BlendBlue then hold each
    // colour component times the remaining weight.
    BlendWeight = static_cast<s32>(static_cast<f64>(percent) * 2.55);
    u8 r, g, b;
    Get16BitRGB(colour.value, &r, &g, &b);
    BlendRed = r * (255 - BlendWeight);
    BlendGreen = g * (255 - BlendWeight);
    BlendBlue = b * (255 - BlendWeight);
    // Formats 5 and 1 get their own raster functions and every other format gets the generic ones;
    // the alpha pointers are left as they are.
    if (InternalPixelFormat == 5) {
        RasterBlit16_TransSolid = QorRaster16::TransSolid565;
        RasterBlit16_TransCookie = QorRaster16::TransCookie565;
        RasterBlit16_ColourCookie = QorRaster16::ColourCookie565;
        RasterBlit16_ColourSolid = QorRaster16::ColourSolid565;
    } else if (InternalPixelFormat == 1) {
        RasterBlit16_TransSolid = QorRaster16::TransSolid555;
        RasterBlit16_TransCookie = QorRaster16::TransCookie555;
        RasterBlit16_ColourCookie = QorRaster16::ColourCookie555;
        RasterBlit16_ColourSolid = QorRaster16::ColourSolid555;
    } else {
        RasterBlit16_TransSolid = QorRaster16::TransSolidGeneric;
        RasterBlit16_TransCookie = QorRaster16::TransCookieGeneric;
        RasterBlit16_ColourCookie = QorRaster16::ColourCookieGeneric;
        RasterBlit16_ColourSolid = QorRaster16::ColourSolidGeneric;
    }
}
