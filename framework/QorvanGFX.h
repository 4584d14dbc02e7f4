// The framework's graphics class (static members only): the display state and the
// screen mode, the table of chunky images with the render image 0, the palette and
// its lookup table, pixel formats and 16-bit raster operations, and the per-frame
// conversion of the render image onto the video surface. The SDL half (opening the
// surface, locking and flipping it) is in framework/linux, reached through
// QorvanBackEnd, so this class itself never needs SDL.
#pragma once
#include "framework/ChunkyObject.h"
#include "framework/PalEntry.h"
#include "framework/QorCol.h"
#include "framework/QorFont.h"
#include "framework/QorTypes.h"

struct SDL_Surface;

class QorvanGFX {
  public:
    QorvanGFX(); // the class constructor's defaults: InitColour

    // ---- Display state ----
    static u16 RenderWidth; // size of the render image and of the video surface
    static u16 RenderHeight;
    static u8 RenderBitDepth; // 8 or 16
    static u8 RenderByteDepth;
    static s16 ScreenWidth; // desktop size; 0 when the platform could not tell
    static s16 ScreenHeight;
    static s16 WindowWidth;
    static s16 WindowHeight;
    static s16 WindowX; // offset that centres the render size on the desktop
    static s16 WindowY;
    static u8 DisplayMode; // 1 window, 2 full screen
    static u8 DisplayOpenBefore;
    static u8 GFXActiveState;
    static u8 ShowPointer;
    static u8 ScreenLocked; // Alt+Return does not toggle the display while set
    static u8 ForceNoDirty; // next conversion converts every pixel, then refreshes the shadow
    static u8 *DirtyList;   // shadow copy of the render image, or null
    static u8 OpenGL;
    static u8 Display2D;
    static s32 CallBackTime; // frame period in ms, or FrameUnpaced / FrameEndApplication
    static u16 FPSLimit;
    static u32 MaxChunkies;
    static u32 MaxFonts;
    static SDL_Surface *screen; // the video surface (Linux back-end only)

    static const s32 FrameUnpaced = 0x6666;        // no wait after a frame
    static const s32 FrameEndApplication = 0x7777; // end after the current frame

    static bool GFXInit();
    static bool GFXOSInit();
    static bool SetScreenMode(u16 width, u16 height, u8 depth, u8 mode);
    static bool InitDisplay();
    static void SetRenderDepth(u8 depth, u8 flags);
    static bool OSInitDisplay();
    static void RedrawDisplay();
    static void DumpChunkyBuffer(u32 id, u8 *pixels, u32 pitch);
    static void DumpChunkyBuffer8(u32 id, u8 *pixels, u32 pitch, bool useShadow);
    static void DumpChunkyBuffer16(u32 id, u8 *pixels, u32 pitch, bool useShadow);
    static void InitDirtyList();
    static void FreeDirtyList();
    static void FreeXScaleTable();
    static void FreeYScaleTable();
    static void SetAppRefresh(s32 fps);
    static void GFXActivate();
    static bool GFXActive();
    static void GFXDeActivate();
    static void GFXShutDown();
    static void CloseDisplay();
    static void ReleaseDisplay();
    static void HideMousePointer();
    static void ShowMousePointer();
    static void SetDisplayMode(u8 flags);
    static void SetMaxFonts(u32 n);
    static void WindowBounds();
    static void OSshowpalette();

    // ---- Chunky images ----
    static ChunkyObject *Chunky; // MaxChunkies records from GFXInit to GFXShutDown
    static u32 TargetChunkyID;   // the drawing target
    static ChunkyObject *pTargetChunky;
    static void SetMaxChunkies(u32 n);
    static bool ValidChunky(u32 id);
    static bool ValidAlphaChunky(u32 id);
    static u8 *ChunkyAddress(u32 id);
    static u16 ChunkyWidth(u32 id);
    static u16 ChunkyHeight(u32 id);
    static u8 ChunkyBitDepth(u32 id);
    static bool InitChunky(u32 id, u16 width, u16 height, u8 bitDepth);
    static void FreeChunky(u32 id);
    static void FreeAllChunkies();
    static void ClearChunky(u32 id, QorCol colour, u32 rows);
    static void UseChunky(u32 id);
    static u32 UsedChunky();

    // ---- Picture files ----
    // Load flags: 0x01 take over the file's palette; the image depth is the render
    // depth unless 0x02 (8 bits), 0x08 (24), 0x04 (16) or 0x20 (the file's own, TGA and
    // BMP only) says otherwise, the later flag winning. 8-bit files always load as
    // 8-bit images. A file that is refused leaves the image and the palette as they were.
    static bool LoadChunky(u32 id, const char *path, u8 flags);
    static bool LoadChunkyTGA(u32 id, void *handle, u8 flags);
    static bool LoadChunkyBMP(u32 id, void *handle, u8 flags);
    static bool LoadChunkyPCX(u32 id, void *handle, u8 flags);
    static bool LoadChunkyQNP(u32 id, void *handle, u8 flags);
    // Formats: 0 BMP, 1 QNP (zlib level), 2 TGA. True when the whole file was written.
    static bool SaveChunky(u32 id, const char *path, u8 format, s32 level);
    static bool SaveChunkyBMP(u32 id, void *handle);
    static bool SaveChunkyQNP(u32 id, void *handle, s32 level);
    static bool SaveChunkyTGA(u32 id, void *handle);
    static bool SaveChunkyPCX(u32 id, void *handle); // not written: always false
    // n pixels of 3 bytes (order 10: blue, green, red; else red, green, blue) into a row
    // of depth 8 (dithered to the palette), 16 (dithered to the pixel format) or 24.
    static void ScanLineToBuffer(u8 *destination, const u8 *source, u32 n, u8 depth, u8 order);
    static u8 MaxDepthQNP; // bits kept of a 24-bit pixel saved compressed, 9..24
    static void SetMaxDepthQNP(u8 depth);

    // The blend table of translucent 8-bit drawing: table[a x 256 + b] is the palette
    // entry nearest to the colour halfway between entries a and b. Read from the file
    // when one is named and complete, else computed with the nearest-colour mode.
    static bool LoadTransTable(const char *path, u8 mode);
    static bool SaveTransTable(const char *path);

    // ---- Fonts and scale tables (filled by the drawing primitives) ----
    static QorFont *Font;
    static u32 UsedFont;
    static u16 *xscaletable;
    static u16 *yscaletable;
    static u32 xscaletable_size;
    static u32 yscaletable_size;

    // ---- Colours and palettes ----
    static PalEntry PalTable[256];
    static PalEntry CheckTable[256];
    static PalEntry BackUpPal[256];
    static f32 Brightness;
    static void *PalLookup;   // u16[256] for a 16-bit surface, u32[256] for a 32-bit one
    static u32 PalLookupSize; // bytes: 512, 1024 or 0
    static u8 *CloseTable;    // nearest-colour cache by 5-bit red, green, blue
    static u8 *TransTable;    // blend table of the image files
    static QorCol COLOUR_ZERO;
    static QorCol COLOUR_WHITE;
    static QorCol COLOUR_BLACK;
    static QorCol COLOUR_RED;
    static QorCol COLOUR_GREEN;
    static QorCol COLOUR_BLUE;

    static void SetPaletteEntry(u8 index, s32 red, s32 green, s32 blue);
    static void SetPaletteEntryRed(u8 index, s32 value);
    static void SetPaletteEntryGreen(u8 index, s32 value);
    static void SetPaletteEntryBlue(u8 index, s32 value);
    static PalEntry *PaletteEntry(u8 index);
    static u8 PaletteEntryRed(u8 index);
    static u8 PaletteEntryGreen(u8 index);
    static u8 PaletteEntryBlue(u8 index);
    static void ShowPalette(bool force);
    static void UpdatePaletteTables(const u8 *changed);
    static bool AllocatePaletteLookup();
    static void SetBrightnessLevel(f32 factor);
    static void InitColour();
    static void BackUpPalette();
    static void RestorePalette();
    static void PaletteClear(PalEntry *palette, u32 first, u32 count);
    static void PaletteCopy(PalEntry *destination, const PalEntry *source, u32 first, u32 count);
    static u32 PaletteDifference(const PalEntry &a, const PalEntry &b);

    static void SetColour(QorCol &colour, u8 red, u8 green, u8 blue, u8 mode);
    static QorCol Colour(u8 red, u8 green, u8 blue, u8 mode);
    static u8 Make8BitPixel(u8 red, u8 green, u8 blue, u8 mode);
    static void GetQorColRGB(QorCol colour, u8 *red, u8 *green, u8 *blue);
    static void SetColourKey(QorCol colour);
    static void SetColourKey(u8 red, u8 green, u8 blue);
    static QorCol GetColourKey();

    // ---- Pixel formats ----
    static u8 SystemRedBits;
    static u8 SystemGreenBits;
    static u8 SystemBlueBits;
    static u8 SystemBitDepth;
    static u8 SystemByteDepth;
    static u8 SystemFlippedVideoRam;
    static u8 SystemPixelFormat;
    static u8 InternalPixelFormat;
    static u16 TransparentMask16;
    static u16 (*Make16BitPixel)(u8 red, u8 green, u8 blue);
    static void (*Get16BitRGB)(u16 pixel, u8 *red, u8 *green, u8 *blue);
    static u32 (*Make32BitFrom16)(u16 pixel);
    static void SetPixelFormat(u8 format);
    static void SetPixelFormat(u8 redBits, u8 greenBits, u8 blueBits, u8 bitsPerPixel);

    static u16 MakePixel565(u8 r, u8 g, u8 b);
    static u16 MakePixel555(u8 r, u8 g, u8 b);
    static u16 MakePixel565PC(u8 r, u8 g, u8 b);
    static u16 MakePixel555PC(u8 r, u8 g, u8 b);
    static void GetRGBFrom565(u16 p, u8 *r, u8 *g, u8 *b);
    static void GetRGBFrom555(u16 p, u8 *r, u8 *g, u8 *b);
    static void GetRGBFrom565PC(u16 p, u8 *r, u8 *g, u8 *b);
    static void GetRGBFrom555PC(u16 p, u8 *r, u8 *g, u8 *b);
    static u32 Make32BitFrom565(u16 p);
    static u32 Make32BitFrom555(u16 p);
    static u32 Make32BitPixel(u8 r, u8 g, u8 b);

    // ---- 16-bit blending (render depth 16 only) ----
    static u8 BlendHalf;        // 48..52 percent with a mask: average the two pixels
    static u16 BlendHalfColour; // (colour >> 1) & TransparentMask16
    static s32 BlendWeight;     // destination weight a = trunc(percent x 2.55)
    static s32 BlendRed;        // the colour's components premultiplied by 255 - a
    static s32 BlendGreen;
    static s32 BlendBlue;
    static void Prepare16BitBlend(QorCol colour, s32 percent);

    typedef void (*TransSolidFn)(u16 *dst, const u16 *src, s32 n);
    typedef void (*TransCookieFn)(u16 *dst, const u16 *src, s32 n, u16 key);
    typedef void (*ColourSolidFn)(u16 *dst, s32 n);
    typedef void (*ColourCookieFn)(u16 *dst, const u16 *src, s32 n, u16 key);
    typedef void (*AlphaColourFn)(u16 *dst, const u8 *alpha, s32 n, u16 colour, u8 r, u8 g, u8 b, s32 fade);
    typedef void (*AlphaBlendFn)(u16 *dst, const u16 *src, const u8 *alpha, s32 n, s32 fade);
    static TransSolidFn RasterBlit16_TransSolid;
    static TransCookieFn RasterBlit16_TransCookie;
    static ColourCookieFn RasterBlit16_ColourCookie;
    static ColourSolidFn RasterBlit16_ColourSolid;
    static AlphaBlendFn RasterBlit16_AlphaBlend;
    static AlphaColourFn RasterBlit16_AlphaColour;
};
