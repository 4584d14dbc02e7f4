/*
 * Reads IFF pictures from a file loaded whole into memory. Open loads the file, unscrambles it if
 * asked and locates the BMHD, BODY and CMAP tags; ChunkAt turns a tag into a bounded byte range,
 * and ReadHeader and DecodeBody work only inside such ranges. The public loaders call Open, and
 * the ones that decode check the picture with a dry decoding run before touching any sprite. They
 * then decode or copy the palette. Close frees the file on every path after a successful Open, and
 * the LBM record lives on the stack for one call.
 */
#include "base/LBM.h"

#include <cstring>
#include <new>

#include "framework/QorvanEndian.h"
#include "framework/QorvanMemory.h"

namespace {

// The bytes of one chunk's own data: [begin, end), both inside the file.
struct Chunk {
    const u8 *begin;
    const u8 *end;
};

// The chunk whose tag starts at tag, or false when its length does not fit the file.
bool ChunkAt(const LBM *picture, const u8 *tag, Chunk &chunk) {
    if (!picture || !picture->data || !tag || picture->size < 8)
        return false;
    // The tag is taken to point into data. The checks subtract from the size instead of adding to
    // the offset, so a huge length cannot wrap. Example: a 100-byte file with a tag at 90 allows a
    // length of at most 2.
    const u32 at = (u32)(tag - picture->data);
    const u32 size = (u32)picture->size;
    if (at > size - 8)
        return false;
    const u32 length = QorvanEndian::GetLongMSB(tag + 4);
    if (length > size - 8 - at)
        return false;
    chunk.begin = tag + 8;
    chunk.end = chunk.begin + length;
    return true;
}

// The header fields the reader uses.
struct Header {
    u16 width;
    u16 height;
    u8 compression;
};

bool ReadHeader(const LBM *picture, Header &header) {
    Chunk c;
    // The compression byte is the eleventh byte of the chunk's data, so a shorter header is
    // refused.
    if (!ChunkAt(picture, picture ? picture->BMHD : nullptr, c) || c.end - c.begin < 11)
        return false;
    header.width = QorvanEndian::GetWordMSB(c.begin);
    header.height = QorvanEndian::GetWordMSB(c.begin + 2);
    header.compression = c.begin[10];
    return true;
}

// Decodes the body into out (outWidth x outHeight, pitch outWidth; null for a dry run
// that only counts) and returns the number of complete rows.
u32 DecodeBody(const Header &h, const Chunk &body, u8 *out, u32 outWidth, u32 outHeight) {
    // Rows are stored with an even length: a width of 5 gives 6 bytes per row. put drops the pad
    // column because it is not below the width.
    const u32 rowLength = (u32)h.width + (h.width & 1);
    const u8 *p = body.begin;
    auto put = [&](u32 column, u32 row, u8 value) {
        if (out && column < h.width && column < outWidth && row < outHeight)
            out[row * outWidth + column] = value;
    };
    // For raw rows, a row counts only when all of its bytes are in the body.
    if (h.compression == 0) {
        for (u32 row = 0; row < h.height; row++) {
            if ((u32)(body.end - p) < rowLength)
                return row;
            for (u32 k = 0; k < rowLength; k++)
                put(k, row, p[k]);
            p += rowLength;
        }
        return h.height;
    }
    u32 row = 0, column = 0;
    while (row < h.height && p < body.end) {
        // ByteRun1: n from 0 to 127 copies the next n + 1 bytes; n from -1 to -127 repeats the
        // next byte 1 - n times (0xFE 0x05 gives three 5s); -128 does nothing. Every read of p is
        // checked against the body's end first.
        const s8 n = (s8)*p++;
        if (n >= 0) {
            for (s32 k = 0; k <= n; k++) {
                if (p >= body.end)
                    return row;
                put(column++, row, *p++);
            }
        } else if (n != -128) {
            if (p >= body.end)
                return row;
            const u8 value = *p++;
            for (s32 k = 0; k < 1 - n; k++)
                put(column++, row, value);
        }
        // A run that crosses the padded row end is not carried over: its extra bytes fall beyond
        // the width and are dropped, and the next code byte starts a new row.
        if (column >= rowLength) {
            row++;
            column = 0;
        }
    }
    // A partial row at the end of a short body is decoded but not counted.
    return row;
}

// Loads the file and finds the three chunks; false (data freed) when any is missing or
// does not fit the file.
bool Open(LBM &picture, const char *path, u32 scrambled) {
    // The record is zeroed first so that a refused open leaves null pointers behind.
    memset(&picture, 0, sizeof(picture));
    if (!path)
        return false;
    picture.data = (u8 *)QorvanMemory::FileToMemory(path);
    if (!picture.data)
        return false;
    picture.size = (s32)QorvanMemory::MemorySize(picture.data);
    // Unscrambling must come before the tag search, which would not find the tags in scrambled
    // bytes.
    if (scrambled)
        for (s32 i = 0; i < picture.size; i++)
            picture.data[i] ^= LBM_SCRAMBLE_KEY;
    picture.BMHD = LBM_FindChunk(&picture, "BMHD");
    picture.BODY = LBM_FindChunk(&picture, "BODY");
    picture.CMAP = LBM_FindChunk(&picture, "CMAP");
    Chunk c;
    Header h;
    // Only the header length and the fit of BODY and CMAP are checked here; the size limits and
    // the row count are left to PictureComplete.
    if (!ReadHeader(&picture, h) || !ChunkAt(&picture, picture.BODY, c) ||
        !ChunkAt(&picture, picture.CMAP, c)) {
        QorvanMemory::FreeMemory(picture.data);
        picture.data = nullptr;
        return false;
    }
    return true;
}

void Close(LBM &picture) {
    QorvanMemory::FreeMemory(picture.data);
    picture.data = nullptr;
}

// Whether the picture has a usable size and its body holds every row of it.
bool PictureComplete(const LBM &picture) {
    Header h;
    Chunk body;
    if (!ReadHeader(&picture, h) || !ChunkAt(&picture, picture.BODY, body))
        return false;
    if (h.width == 0 || h.height == 0 || h.width > GFX_BOB::MaxSize || h.height > GFX_BOB::MaxSize)
        return false;
    // A dry run with no output counts the rows the body can supply.
    return DecodeBody(h, body, nullptr, 0, 0) == h.height;
}

} // namespace

u8 *LBM_FindChunk(LBM *picture, const char *tag) {
    if (!picture || !picture->data || !tag || picture->size < 4)
        return nullptr;
    // The scan goes byte by byte, so the tag's four bytes need not be aligned.
    for (s32 i = 0; i <= picture->size - 4; i++)
        if (memcmp(picture->data + i, tag, 4) == 0)
            return picture->data + i;
    return nullptr;
}

void LBM_GetPal(LBM *picture, GFX_PALETTE *palette) {
    Chunk c;
    if (!palette || !ChunkAt(picture, picture ? picture->CMAP : nullptr, c))
        return;
    // Only whole triples are used; a trailing partial triple and any triples past 256 are ignored.
    const u32 triples = (u32)(c.end - c.begin) / 3;
    for (u32 i = 0; i < 256; i++) {
        if (i < triples)
            palette->SetRGB((u8)i, c.begin[i * 3], c.begin[i * 3 + 1], c.begin[i * 3 + 2]);
        else
            palette->SetRGB((u8)i, 0, 0, 0);
    }
}

void LBM_CopyToBob(LBM *picture, GFX_BOB *sprite) {
    if (!sprite || !sprite->pixels)
        return;
    Header h;
    Chunk body;
    if (!ReadHeader(picture, h) || !ChunkAt(picture, picture->BODY, body))
        return;
    // The sprite's width serves as the output pitch; rows and columns beyond the sprite are
    // dropped.
    DecodeBody(h, body, sprite->pixels, sprite->width, sprite->height);
}

GFX_BOB *LBM_CreateBobFromLBM(const char *path, u32 scrambled) {
    LBM picture;
    if (!Open(picture, path, scrambled))
        return nullptr;
    GFX_BOB *sprite = nullptr;
    Header h;
    // The header is read again because PictureComplete keeps its own copy.
    if (PictureComplete(picture) && ReadHeader(&picture, h)) {
        sprite = new (std::nothrow) GFX_BOB();
        if (sprite) {
            sprite->Construct(h.width, h.height);
            // Construct leaves pixels null when it cannot allocate, and the half-built sprite is
            // then deleted.
            if (sprite->pixels) {
                LBM_CopyToBob(&picture, sprite);
            } else {
                delete sprite;
                sprite = nullptr;
            }
        }
    }
    Close(picture);
    return sprite;
}

u32 LBM_GetPaletteFromLBM(const char *path, GFX_PALETTE *palette) {
    LBM picture;
    if (!Open(picture, path, 0))
        return 0;
    // Open has already checked that the CMAP chunk fits the file.
    LBM_GetPal(&picture, palette);
    Close(picture);
    return 1;
}

u32 LBM_LoadLBMToBobAndPalette(const char *path, GFX_BOB *sprite, GFX_PALETTE *palette) {
    LBM picture;
    if (!Open(picture, path, 0))
        return 0;
    // The check comes before the palette or the sprite is touched, so a refused picture leaves
    // both as they were.
    if (!PictureComplete(picture)) {
        Close(picture);
        return 0;
    }
    LBM_GetPal(&picture, palette);
    LBM_CopyToBob(&picture, sprite);
    Close(picture);
    return 1;
}
