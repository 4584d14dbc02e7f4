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
#include "framework/QorRect.h"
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
    // 1 while the video surface flips between two buffers (set by the back-end when it opens
    // the surface): the buffer drawn into holds the frame before the last, not the last, so
    // every frame is converted whole there and no shadow is kept.
    static u8 PageFlipping;
    // What the last conversion changed on the surface, for the back-end to present: bands
    // of rows, each {x, y, width, height} with the columns that changed in it; none when the
    // frame was the one before. Without the shadow the whole image counts as changed.
    static constexpr u32 MAX_CHANGED = 48;
    static s32 Changed[MAX_CHANGED][4];
    static u32 ChangedCount;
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
    // The record of the drawing target, or null when it holds no image.
    static ChunkyObject *TargetImage();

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

    // ---- Operations on whole images ----
    // The width that keeps the proportions at the new height (the height at the new
    // width); a new size that is not smaller keeps the size.
    static u16 ChunkyScaledWidth(u32 id, u16 newHeight);
    static u16 ChunkyScaledHeight(u32 id, u16 newWidth);
    // Mirrors the pixels and the hot spot: flags 0x01 left-right, 0x02 top-bottom.
    static void ChunkyFlip(u32 id, u8 flags);
    static void ChunkyFlip(ChunkyObject &image, u8 flags);
    // Shades the image's own pixels towards the colour by percent (blit mode 4).
    static void ChunkyTint(u32 id, QorCol colour, s32 percent);
    static void ChunkyCopy(u32 source, u32 destination, u32 rows);
    // Flags: 0x04 smooth (average the covered pixels), 0x08 free the destination
    // first, 0x10 leave key pixels of the source unwritten.
    static void ChunkyScale(u32 source, u32 destination, u16 newWidth, u16 newHeight, u16 flags);
    // Cuts a rectangle of the source into the destination. Flags: 0x01 keep the
    // rectangle as given (else trim it to the shape), 0x04 alpha from brightness only,
    // 0x08 soft alpha map (softness), 0x10 glow in the colour (with 0x01).
    static bool GrabChunky(u32 destination, u32 source, s32 x, s32 y, s32 width, s32 height, u16 flags,
                           s32 softness, QorCol colour);
    // Shrinks the rectangle (right and bottom exclusive) by the rows and columns at its
    // edges that hold only the colour key; false when it leaves the image.
    static bool CalcShapeClip(u32 id, QorRect &rect);

    // ---- Blits into the target image ----
    // Modes: 0x01 opaque, 0x02 silhouette in the colour, 0x04 shade the destination
    // with the colour, 0x08 blend with the destination, 0x10 tint with the colour,
    // 0x40 through the alpha map (16 bits). Percent -1 means 50 (100 with 0x40); at 8
    // bits every blend is the half-and-half blend table. The pixels are drawn when
    // image and target have the same depth, 8 or 16 bits.
    static void Blit(u32 id, s32 x, s32 y, s16 mode, QorCol colour, s32 percent);
    static void BlitArea(u32 id, s32 sourceX, s32 sourceY, s32 width, s32 height, s32 x, s32 y, s16 mode,
                         QorCol colour, s32 percent);
    // Scales the source rectangle of the image into the destination rectangle of the
    // target; mode 0x04 smooths, 0x10 leaves key pixels unwritten.
    static void BlitScale(u32 id, const QorRect &from, const QorRect &to, s16 mode);
    // Rotates a 16-bit image by angle degrees about its centre point (0x7FFF: the
    // middle), which lands at x, y. 8-bit images are not rotated.
    static void BlitRotate(u32 id, s32 x, s32 y, f64 angle, s32 centreX, s32 centreY, s16 mode);
    static void BlitRotate16(u32 source, u32 target, s32 x, s32 y, f64 angle, s32 centreX, s32 centreY,
                             s16 mode);
    // The row loops: width x height pixels, pitches in pixels.
    static void Blit8(const u8 *source, u32 sourcePitch, u8 *target, u32 targetPitch, u32 width, u32 height,
                      u8 key, s16 mode, u8 colour);
    static void Blit16(const u16 *source, u32 sourcePitch, u16 *target, u32 targetPitch, u32 width,
                       u32 height, u16 key, s16 mode, u16 colour, s32 percent);
    static void AlphaBlit16(const u16 *source, const u8 *alpha, u32 sourcePitch, u16 *target, u32 targetPitch,
                            u32 width, u32 height, s16 mode, QorCol colour, s32 percent);

    // ---- Scaling ----
    // Entry i of a table is trunc(i x ratio): the source column (row) of destination
    // column (row) i. Tables hold two entries past the size for the smoothing blocks.
    static u32 *xscaletable;
    static u32 *yscaletable;
    static u32 xscaletable_size; // entries
    static u32 yscaletable_size;
    static u32 last_x_scale; // the size and ratio the tables were last built for
    static u32 last_y_scale;
    static f64 last_x_ratio;
    static f64 last_y_ratio;
    static bool UpdateScaleTables(u32 width, u32 height, f64 xRatio, f64 yRatio);
    static void ChunkyScale8(u32 source, u32 destination, const QorRect &from, const QorRect &to, u16 flags);
    static void ChunkyScale16(u32 source, u32 destination, const QorRect &from, const QorRect &to, u16 flags);

    // ---- Fonts ----
    static QorFont *Font;
    static u32 UsedFont;
    // Fills the selected font from the cells of a sheet image; font f's glyphs take the
    // image ids from MaxChunkies - 256 x (f + 1) on.
    static bool GrabFont(u32 sheet, s32 x, s32 y, s32 cellWidth, s32 cellHeight, u32 cellsPerRow, u8 first,
                         u8 last, u16 grabFlags, s32 softness, QorCol colour);
    static void UseFont(u32 n);
    static s32 FontHeight();
    // Flags: 0x01 centre on x, 0x02 fixed advance, 0x04 shadow, 0x08 blend, 0x10 tint,
    // 0x20 silhouette, 0x40 shade; 0x80 (paragraphs) measure only.
    static s32 FontWidth(const char *text, u16 flags);
    static void FontPrint(s32 x, s32 y, const char *text, u16 flags, QorCol colour, s32 percent);
    // Prints the text in lines no wider than width; returns the height they take.
    static s32 FontPrintParagraph(s32 x, s32 y, s32 width, const char *text, u16 flags, QorCol colour,
                                  s32 percent);

    // ---- Pixels and shapes in the target image (clipped to it) ----
    static void Plot(s32 x, s32 y, QorCol colour);
    static QorCol Point(s32 x, s32 y);
    static void Plot8(s32 x, s32 y, u8 colour);
    static u8 Point8(s32 x, s32 y);
    // Both end points drawn; mode 4 blends the colour half and half into the target.
    static void Line(s32 x1, s32 y1, s32 x2, s32 y2, QorCol colour, u8 mode);
    static void Box(s32 x1, s32 y1, s32 x2, s32 y2, QorCol colour, u8 mode);
    static void DrawCircle(s32 x, s32 y, u16 radiusX, u16 radiusY, QorCol colour);
    // The box with both corners included: flags 2 solid, 4 shade (16 bits: the
    // destination keeps percent of its colour).
    static void BoxFill(s32 x1, s32 y1, s32 x2, s32 y2, QorCol colour, u8 flags, s32 percent);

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

    // ---- QORA movies: one at a time, frame by frame into an 8-bit image ----
    static u32 MovieChunky;  // the image the movie plays into
    static s32 MovieSound;   // sound slot started with frame 0, negative for none
    static u8 MovieOwnSound; // 1 when slot 0 holds the movie's own sound track
    static u16 MovieFrames;  // frames in the file
    static u16 MovieFrame;   // the next frame to play, 0 .. MovieFrames
    static u16 MovieWidth;   // frame size in pixels
    static u16 MovieHeight;
    static u32 MovieFrameSize; // MovieWidth x MovieHeight bytes
    static u32 MovieFrameTime; // ms per frame, 1..100
    static u32 MovieSkipped;   // frames dropped while playback was late
    static u8 MovieSkipping;   // dropping delta frames until the next key frame
    static u8 MovieOpenFlag;
    static void *MovieFile;
    static u8 *MoviePrevious; // the frame shown last; delta frames XOR into it
    static u8 *MovieData;     // one frame's stored data, unpacked in place
    static u32 MovieStart;    // QorvanOS::Time() of frame 0

    // Opens a movie to play into image id; sound -1 plays the movie's own sound
    // track (decoded into slot 0), a slot number plays that slot, any other negative
    // value plays none. 1 on success, 0 on failure.
    static s32 MovieOpen(u32 id, const char *path, s32 sound);
    // Plays the next frame when it is due (flags bit 0 allows dropping late frames);
    // false once the movie has ended (or a frame was unreadable) or none is open.
    static bool MovieUpdate(u32 flags);
    static void MovieClose();
};
