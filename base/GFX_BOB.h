// An 8-bit sprite with a hot spot, and its stored record.
//
// Pixel values are palette indices; 0 is transparent for every drawing operation except
// PutAbs and the grabs. The sprite owns its pixels (framework allocator); sprites are
// shared by pointer and deleted only by the resource, font or owner that created them.
// A sprite without pixels has width and height 0 and is never drawn.
//
// Stored sprite record (little-endian), the one sprite format of the game's files (.rx
// resources, .fnt fonts, construction pictures in save games):
//   0  u16 width
//   2  u16 height
//   4  s32 hot x
//   8  s32 hot y
//   12 width x height pixel bytes, row by row from the top
// A record with width 0 or height 0 carries no pixel bytes and reads as an empty sprite.
// A record wider or higher than GFX_BOB::MaxSize, or one cut short, is refused.
#pragma once
#include "base/GFX_VIEW.h"
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct GFX_BOB_RECORD {
    u16 width;
    u16 height;
    s32 hotX;
    s32 hotY;
};
QOR_STORED_END
QOR_STORED_SIZE(GFX_BOB_RECORD, 12);
QOR_STORED_OFFSET(GFX_BOB_RECORD, hotX, 4);
QOR_STORED_OFFSET(GFX_BOB_RECORD, hotY, 8);

class GFX_BOB {
  public:
    // Largest width or height a stored record may have.
    static const u16 MaxSize = 4096;

    u16 width;  // columns; 0 without pixels
    u16 height; // rows; 0 without pixels
    s32 hotX;   // added to the x position at which the sprite is drawn
    s32 hotY;   // added to the y position at which the sprite is drawn
    u8 *pixels; // width x height bytes, row by row; null for an empty sprite

    GFX_BOB() { Clear(); }
    ~GFX_BOB() { Destruct(); }
    GFX_BOB(const GFX_BOB &) = delete;
    GFX_BOB &operator=(const GFX_BOB &) = delete;

    // Forgets the pixels without freeing them; size and hot spot 0.
    void Clear();
    // Frees earlier pixels. An empty sprite when a size is 0 or the pixels cannot be allocated;
    // otherwise width x height bytes copied from source, or zero-filled without one. Hot spot 0.
    void Construct(u16 width, u16 height, const u8 *source = nullptr);
    void Destruct();

    // Reads one stored record from an open file: 1, or 0 when the record is refused
    // (too large or cut short), which leaves the sprite empty.
    u32 ReadfromFile(void *file);
    // Writes one stored record: 0 for a sprite without pixels or a failed write, else 1.
    u32 WriteToFile(void *file) const;
    // Destruct, then ReadfromFile.
    u32 Load(void *file);

    // Drawing; every clipped operation adds the hot spot and keeps to the view.
    void Put(GFX_VIEW *view, s32 x, s32 y, const u8 *remap) const;
    void Put(GFX_VIEW *view, s32 x, s32 y) const;
    void PutColorized(GFX_VIEW *view, s32 x, s32 y, GFX_COLOR colour) const;
    void PutAbs(GFX_VIEW *view, s32 x, s32 y) const;
    // As Put with the remap table, for only the top maxRows rows.
    void PutVerSized(GFX_VIEW *view, s32 x, s32 y, const u8 *remap, u16 maxRows) const;
    // Scaled to newWidth x newHeight at (x, y), no hot spot; pixels outside the view are skipped.
    void PutMorphed(GFX_VIEW *view, s32 x, s32 y, u16 newWidth, u16 newHeight) const;
    // Transposed (source row i down screen column i) and sheared down by skew pixels.
    void PutVerAskewed(GFX_VIEW *view, s32 x, s32 y, s32 skew) const;

    // Fills the whole sprite from a pixel block of height rows, sourcePitch bytes apart.
    void Grab(const u8 *source, u16 sourcePitch);
    // Grabs from another sprite starting at (x, y); only the part inside the source is copied.
    void GrabFromBob(const GFX_BOB *source, u16 x, u16 y);
    // Copies the view pixels under the sprite's rectangle at (x, y), no hot spot, clipped.
    void GrabFromView(const GFX_VIEW *view, s32 x, s32 y);
    // The pixel at (x, y); 0 outside the sprite or without pixels.
    u8 GetColor(u16 x, u16 y) const;

  private:
    enum DrawMode { DRAW_COPY, DRAW_REMAP, DRAW_COLOUR, DRAW_OPAQUE };
    void Blit(GFX_VIEW *view, s32 x, s32 y, u16 rows, DrawMode mode, const u8 *remap, u8 colour) const;
};
