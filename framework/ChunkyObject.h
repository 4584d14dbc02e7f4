// One chunky image: a linear pixel buffer of one or two bytes per pixel, rows packed
// without padding, with an optional alpha map. Image 0 of the framework's table is
// the render image that every frame is drawn into.
#pragma once
#include "framework/QorCol.h"
#include "framework/QorTypes.h"

class ChunkyObject {
  public:
    s16 HotX; // the image's handle; blits place it at the given position
    s16 HotY;
    u16 Width;        // pixels per row
    u16 Height;       // rows
    u8 BytesPerPixel; // (bit depth + 1) / 8: 8 gives 1, 15 and 16 give 2
    s32 Size;         // Width x Height x BytesPerPixel
    u8 *Data;         // framework allocator, zero-filled when made
    u8 *AlphaMap;     // Width x Height bytes, or null
    s32 AlphaMapSize;
    u8 Cookie; // 1 when some pixel equals ColourKey, so blits must test for it

    static QorCol ColourKey; // the transparent colour of keyed blits

    ChunkyObject();
    ~ChunkyObject();
    ChunkyObject(const ChunkyObject &) = delete;
    ChunkyObject &operator=(const ChunkyObject &) = delete;

    bool Init(u16 width, u16 height, u8 bitDepth);
    bool InitAlpha(u16 width, u16 height);
    void Free();
    void FreeAlpha();
    void SetOffsets(s16 x, s16 y);
    void CheckCookie();
    // Exchanges everything with another record, so an image can be built aside and
    // put in place only once it is complete.
    void Swap(ChunkyObject &other);

    u8 *PixelData() const { return Data; }
    u8 *AlphaData() const { return AlphaMap; }
    s32 DataSize() const { return Size; }
    u8 ByteDepth() const { return BytesPerPixel; }
    u8 BitDepth() const { return static_cast<u8>(BytesPerPixel * 8); }
    u8 NeedsCookie() const { return Cookie; }
};
