// The table of chunky images of QorvanGFX: creation, use, address, clear and free.
#include <algorithm>
#include <cstring>

#include "framework/QorvanGFX.h"

// Table of image records indexed by id and MaxChunkies long. While it is null every id check below
// fails, and FreeAllChunkies deletes it with delete[] and sets it back to null.
ChunkyObject *QorvanGFX::Chunky = nullptr;
u32 QorvanGFX::TargetChunkyID = 0;
ChunkyObject *QorvanGFX::pTargetChunky = nullptr;

// The size can change only while no table exists, so MaxChunkies keeps matching the array once
// Chunky is set; calls made after that are ignored.
void QorvanGFX::SetMaxChunkies(u32 n) {
    if (!Chunky)
        MaxChunkies = n;
}

// An id is valid only when the table exists, the id is in range and the record holds pixel data.
// The accessors below return null or zero for an invalid id instead of reading the record.
bool QorvanGFX::ValidChunky(u32 id) { return Chunky && id < MaxChunkies && Chunky[id].Data; }
bool QorvanGFX::ValidAlphaChunky(u32 id) { return ValidChunky(id) && Chunky[id].AlphaMap; }
u8 *QorvanGFX::ChunkyAddress(u32 id) { return ValidChunky(id) ? Chunky[id].Data : nullptr; }
u16 QorvanGFX::ChunkyWidth(u32 id) { return ValidChunky(id) ? Chunky[id].Width : 0; }
u16 QorvanGFX::ChunkyHeight(u32 id) { return ValidChunky(id) ? Chunky[id].Height : 0; }
u8 QorvanGFX::ChunkyBitDepth(u32 id) { return ValidChunky(id) ? Chunky[id].BitDepth() : 0; }

// Unlike the accessors, this needs only a table and an in-range id, because the record may still
// be empty; the result is whatever Init returns.
bool QorvanGFX::InitChunky(u32 id, u16 width, u16 height, u8 bitDepth) {
    if (!Chunky || id >= MaxChunkies)
        return false;
    return Chunky[id].Init(width, height, bitDepth);
}

// The render image belongs to the display; only a render-depth change replaces it.
void QorvanGFX::FreeChunky(u32 id) {
    if (id != 0 && ValidChunky(id))
        Chunky[id].Free();
}

void QorvanGFX::FreeAllChunkies() {
    if (!Chunky)
        return;
    // Every record, id 0 included, loses its data and its alpha map before the array itself is
    // deleted.
    for (u32 i = 0; i < MaxChunkies; i++) {
        Chunky[i].Free();
        Chunky[i].FreeAlpha();
    }
    delete[] Chunky;
    Chunky = nullptr;
    // pTargetChunky pointed into the deleted array, so it is cleared together with the id.
    pTargetChunky = nullptr;
    TargetChunkyID = 0;
}

void QorvanGFX::ClearChunky(u32 id, QorCol colour, u32 rows) {
    if (!ValidChunky(id))
        return;
    ChunkyObject &c = Chunky[id];
    // A row count of 0, or one above the height, means the whole image; for example Height 100
    // with rows 0 clears all 100 rows.
    if (rows == 0 || rows > c.Height)
        rows = c.Height;
    u32 rowBytes = static_cast<u32>(c.Width) * c.BytesPerPixel;
    // At one byte per pixel only the low byte of the colour value is written.
    if (c.BytesPerPixel == 1) {
        memset(c.Data, colour.value & 0xFF, rows * rowBytes);
        return;
    }
    // Wider pixels are written low byte first; for example value 0x1234 stores 0x34 then 0x12.
    u8 lo = static_cast<u8>(colour.value & 0xFF), hi = static_cast<u8>(colour.value >> 8);
    for (u32 i = 0; i + 1 < rowBytes; i += 2) {
        c.Data[i] = lo;
        c.Data[i + 1] = hi;
    }
    // Row 0 is filled pair by pair and then serves as the template that is copied into each
    // following row up to the count; rows past the count keep their old pixels.
    for (u32 r = 1; r < rows; r++)
        memcpy(c.Data + r * rowBytes, c.Data, rowBytes);
}

// An invalid id leaves the current target unchanged. Otherwise the id and the cached record
// pointer are always set together.
void QorvanGFX::UseChunky(u32 id) {
    if (!ValidChunky(id))
        return;
    TargetChunkyID = id;
    pTargetChunky = &Chunky[id];
}

// An out-of-range stored id makes image 0 the target first. If 0 is not valid either, UseChunky
// returns early and the stored id stays as it was.
u32 QorvanGFX::UsedChunky() {
    if (TargetChunkyID >= MaxChunkies)
        UseChunky(0);
    return TargetChunkyID;
}

// ---- Operations on whole images ----

namespace {

// Puts back a drawing target that an operation borrowed.
void RestoreTarget(u32 id, ChunkyObject *record) {
    // Writes both values back without UseChunky's checks, so a target that was invalid before the
    // operation comes back exactly as it was.
    QorvanGFX::TargetChunkyID = id;
    QorvanGFX::pTargetChunky = record;
}

// The size that keeps an image's proportions when its other size shrinks to
// newOther, in single precision as 1 / (other / new other) x size, as it has always
// been worked out; an other size that does not shrink keeps the size.
u16 KeptProportion(u16 size, u16 other, u16 newOther) {
    // Example: size 200, other 100, newOther 50 gives a shrink of 2.0 and 0.5 × 200 = 100. With
    // newOther 150 there is no shrink, so the result is 200.
    if (newOther >= other)
        return size;
    // Guards the division below against zero.
    if (newOther == 0)
        return 0;
    const f32 shrink = static_cast<f32>(other) / static_cast<f32>(newOther);
    return static_cast<u16>((1.0f / shrink) * static_cast<f32>(size));
}

// Clamps to the s16 range before narrowing; values inside it truncate toward zero, so 12.7 gives
// 12 and -40000.0 gives -32768.
s16 ToS16(f64 v) {
    return static_cast<s16>(v < -32768.0 ? -32768 : v > 32767.0 ? 32767 : static_cast<s32>(v));
}

} // namespace

// Example: a 320 × 200 image asked for height 100 gives a width of 160.
u16 QorvanGFX::ChunkyScaledWidth(u32 id, u16 newHeight) {
    return ValidChunky(id) ? KeptProportion(Chunky[id].Width, Chunky[id].Height, newHeight) : 0;
}

u16 QorvanGFX::ChunkyScaledHeight(u32 id, u16 newWidth) {
    return ValidChunky(id) ? KeptProportion(Chunky[id].Height, Chunky[id].Width, newWidth) : 0;
}

// Bit 0x01 mirrors each row and bit 0x02 swaps whole rows top to bottom. Pixels are swapped as
// groups of BytesPerPixel bytes, so the byte order inside a pixel is kept. On an odd size the
// middle column or row stays where it is.
void QorvanGFX::ChunkyFlip(ChunkyObject &image, u8 flags) {
    if (!image.Data)
        return;
    const u32 bytes = image.BytesPerPixel, w = image.Width, h = image.Height;
    const u64 pitch = static_cast<u64>(w) * bytes;
    if (flags & 0x01)
        for (u32 y = 0; y < h; y++) {
            u8 *row = image.Data + y * pitch;
            for (u32 x = 0; x < w / 2; x++)
                std::swap_ranges(row + x * bytes, row + (x + 1) * bytes, row + (w - 1 - x) * bytes);
        }
    if (flags & 0x02)
        for (u32 y = 0; y < h / 2; y++)
            std::swap_ranges(image.Data + y * pitch, image.Data + (y + 1) * pitch,
                             image.Data + (h - 1 - y) * pitch);
}

void QorvanGFX::ChunkyFlip(u32 id, u8 flags) {
    if (!ValidChunky(id))
        return;
    ChunkyObject &c = Chunky[id];
    ChunkyFlip(c, flags);
    // The hot spot is mirrored to match the pixels; for example Width 32 and HotX 10 give 22.
    if (flags & 0x01)
        c.HotX = static_cast<s16>(c.Width - c.HotX);
    if (flags & 0x02)
        c.HotY = static_cast<s16>(c.Height - c.HotY);
}

void QorvanGFX::ChunkyTint(u32 id, QorCol colour, s32 percent) {
    if (!ValidChunky(id))
        return;
    // Blit draws onto the current target, so the image becomes its own target for the call and the
    // previous id and record are put back afterwards. The value passed to Blit is 100 - percent,
    // so 30 becomes 70.
    const u32 previous = TargetChunkyID;
    ChunkyObject *previousRecord = pTargetChunky;
    UseChunky(id);
    Blit(id, Chunky[id].HotX, Chunky[id].HotY, 4, colour, 100 - percent);
    RestoreTarget(previous, previousRecord);
}

void QorvanGFX::ChunkyCopy(u32 source, u32 destination, u32 rows) {
    // Copying an image onto itself, copying from an invalid source or copying to an out-of-range
    // id does nothing. The destination only has to be in range.
    if (source == destination || !ValidChunky(source) || destination >= MaxChunkies)
        return;
    const ChunkyObject &from = Chunky[source];
    if (rows == 0 || rows > from.Height)
        rows = from.Height;
    ChunkyObject &to = Chunky[destination];
    // The fast path copies in place when the destination already has the same width and byte depth
    // and at least the requested number of rows. Otherwise GrabChunky rebuilds the destination.
    // Both paths carry the hot spot over.
    if (ValidChunky(destination) && to.Width == from.Width && to.Height >= rows &&
        to.BytesPerPixel == from.BytesPerPixel) {
        memcpy(to.Data, from.Data, static_cast<size_t>(rows) * from.Width * from.BytesPerPixel);
        to.SetOffsets(from.HotX, from.HotY);
        to.CheckCookie();
        return;
    }
    // Grabbed as the rectangle stands: a copy keeps its border and so its hot spot.
    if (GrabChunky(destination, source, 0, 0, from.Width, static_cast<s32>(rows), 0x01, 10, COLOUR_BLACK))
        to.SetOffsets(from.HotX, from.HotY);
}

void QorvanGFX::ChunkyScale(u32 source, u32 destination, u16 newWidth, u16 newHeight, u16 flags) {
    // Scaling an image into itself would clear it before it is read.
    if (!ValidChunky(source) || (newWidth == 0 && newHeight == 0) || destination >= MaxChunkies ||
        source == destination)
        return;
    // Flag 0x08 frees the destination so that Init below re-creates it at the new size. FreeChunky
    // skips id 0, so that id is never re-created this way.
    if (flags & 0x08)
        FreeChunky(destination);
    const ChunkyObject &from = Chunky[source];
    f64 xRatio, yRatio;
    u64 width = newWidth, height = newHeight;
    // Example: a 320 × 200 source with newWidth 160 and newHeight 0 gives both ratios 2.0 and a
    // height of 100. When both sizes are given, the two ratios are worked out separately.
    if (newWidth && newHeight) {
        xRatio = static_cast<f64>(from.Width) / newWidth;
        yRatio = static_cast<f64>(from.Height) / newHeight;
    } else if (newWidth) {
        xRatio = yRatio = static_cast<f64>(from.Width) / newWidth;
        height = static_cast<u64>(from.Height / xRatio);
    } else {
        xRatio = yRatio = static_cast<f64>(from.Height) / newHeight;
        width = static_cast<u64>(from.Width / xRatio);
    }
    // A size that rounds down to zero or does not fit in u16 stops the call; by then the only
    // change made is the optional free.
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF)
        return;
    // At the source's own size the call becomes a plain copy.
    if (width == from.Width && height == from.Height) {
        ChunkyCopy(source, destination, 0);
        return;
    }
    ChunkyObject &to = Chunky[destination];
    // An existing destination with the same byte depth keeps its own size and is cleared to the
    // colour key. The scaled image is then centred in it by left and top; for example a
    // destination 200 wide and a scaled width of 160 give left 20.
    if (ValidChunky(destination) && to.BytesPerPixel == from.BytesPerPixel)
        ClearChunky(destination, ChunkyObject::ColourKey, 0);
    else if (!to.Init(static_cast<u16>(width), static_cast<u16>(height), from.BitDepth()))
        return;
    // If the tables cannot be built, the destination is left cleared or freshly initialised,
    // without scaled pixels.
    if (!UpdateScaleTables(static_cast<u32>(width), static_cast<u32>(height), xRatio, yRatio))
        return;
    const s32 left = (static_cast<s32>(to.Width) - static_cast<s32>(width)) / 2;
    const s32 top = (static_cast<s32>(to.Height) - static_cast<s32>(height)) / 2;
    const QorRect whole(0, 0, from.Width, from.Height);
    const QorRect into(left, top, left + static_cast<s32>(width), top + static_cast<s32>(height));
    if (from.BytesPerPixel == 1)
        ChunkyScale8(source, destination, whole, into, flags);
    else
        ChunkyScale16(source, destination, whole, into, flags);
    // The hot spot is scaled by the same ratios; for example HotX 40 with xRatio 2.0 gives 20,
    // clamped to s16.
    to.SetOffsets(ToS16(from.HotX / xRatio), ToS16(from.HotY / yRatio));
    to.CheckCookie();
}
