/*
 * Owns the storage of one chunky image. Init sizes and zero-fills the pixel buffer through the
 * framework allocator, and InitAlpha adds a one-byte-per-pixel alpha map. Free and FreeAlpha
 * release the two buffers, and the destructor calls both. CheckCookie rescans the pixels to set
 * Cookie.
 */
#include "framework/ChunkyObject.h"

#include <utility>

#include "framework/QorvanMemory.h"

namespace {
// Bytes of an image, in 64 bits: width x height x depth of two u16 values can pass
// 32 bits, and the sizes come from picture files.
u64 ImageBytes(u16 width, u16 height, u8 bytesPerPixel) {
    // The product is widened before multiplying because 65535 x 65535 x 2 is about 8.6 billion,
    // far past 32 bits.
    return static_cast<u64>(width) * height * bytesPerPixel;
}
} // namespace

ChunkyObject::ChunkyObject()
    : HotX(0), HotY(0), Width(0), Height(0), BytesPerPixel(0), Size(0), Data(nullptr), AlphaMap(nullptr),
      AlphaMapSize(0), Cookie(0) {}

ChunkyObject::~ChunkyObject() {
    Free();
    FreeAlpha();
}

bool ChunkyObject::Init(u16 width, u16 height, u8 bitDepth) {
    Free();
    FreeAlpha();
    // 8 bits gives 1 byte, and 15 or 16 give 2. The old image and alpha map are released first, so
    // a failed Init leaves the record empty.
    u8 bytes = static_cast<u8>((bitDepth + 1) / 8);
    u64 bytesNeeded = ImageBytes(width, height, bytes);
    // The cap keeps Size within s32. For example, 65535 x 65535 at one byte, 4294836225 bytes, is
    // refused.
    if (bytesNeeded == 0 || bytesNeeded > 0x7FFFFFFFu)
        return false;
    u32 size = static_cast<u32>(bytesNeeded);
    Data = static_cast<u8 *>(QorvanMemory::AllocMemory(size));
    if (!Data)
        return false;
    QorvanMemory::MemorySet(Data, 0, static_cast<s32>(size));
    Width = width;
    Height = height;
    BytesPerPixel = bytes;
    Size = static_cast<s32>(size);
    HotX = 0;
    HotY = 0;
    // Cookie starts at 1, so blits test for the key until CheckCookie has scanned the pixels.
    Cookie = 1;
    return true;
}

bool ChunkyObject::InitAlpha(u16 width, u16 height) {
    FreeAlpha();
    // An existing image is kept whatever its size. Only when there is none is an 8-bit one of this
    // size made.
    if (!Data && !Init(width, height, 8))
        return false;
    u32 size = static_cast<u32>(width) * height;
    if (size == 0)
        return false;
    AlphaMap = static_cast<u8 *>(QorvanMemory::AllocMemory(size));
    if (!AlphaMap)
        return false;
    QorvanMemory::MemorySet(AlphaMap, 0, static_cast<s32>(size));
    AlphaMapSize = static_cast<s32>(size);
    return true;
}

// A record whose fields disagree with its size does not own what it points at, so
// its buffer is left alone.
void ChunkyObject::Free() {
    if (Data && Size >= 0 && ImageBytes(Width, Height, BytesPerPixel) == static_cast<u64>(Size))
        QorvanMemory::FreeMemory(Data);
    // The fields are cleared even when the buffer was not freed. HotX, HotY and Cookie keep their
    // values.
    Data = nullptr;
    Size = 0;
    Width = 0;
    Height = 0;
    BytesPerPixel = 0;
}

void ChunkyObject::FreeAlpha() {
    if (AlphaMap)
        QorvanMemory::FreeMemory(AlphaMap);
    AlphaMap = nullptr;
    AlphaMapSize = 0;
}

void ChunkyObject::SetOffsets(s16 x, s16 y) {
    HotX = x;
    HotY = y;
}

void ChunkyObject::Swap(ChunkyObject &other) {
    std::swap(HotX, other.HotX);
    std::swap(HotY, other.HotY);
    std::swap(Width, other.Width);
    std::swap(Height, other.Height);
    std::swap(BytesPerPixel, other.BytesPerPixel);
    std::swap(Size, other.Size);
    std::swap(Data, other.Data);
    std::swap(AlphaMap, other.AlphaMap);
    std::swap(AlphaMapSize, other.AlphaMapSize);
    std::swap(Cookie, other.Cookie);
}

void ChunkyObject::CheckCookie() {
    // Cookie is cleared first, so it stays 0 when no pixel matches. One-byte images compare
    // against the key's low byte, and two-byte images read each pixel as a little-endian u16.
    Cookie = 0;
    if (!Data)
        return;
    if (BytesPerPixel == 1) {
        u8 key = static_cast<u8>(ColourKey.value & 0xFF);
        for (s32 i = 0; i < Size; i++)
            if (Data[i] == key) {
                Cookie = 1;
                return;
            }
        return;
    }
    const u8 *p = Data;
    for (s32 i = 0; i < Size / 2; i++, p += 2)
        if (static_cast<u16>(p[0] | (p[1] << 8)) == ColourKey.value) {
            Cookie = 1;
            return;
        }
}
