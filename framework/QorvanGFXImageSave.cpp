// Chunky images into picture files (BMP, QNP, TGA), and the blend table of
// translucent 8-bit drawing.
#include <cstring>
#include <vector>

#include "framework/QorvanCompress.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanGFX.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanString.h"

u8 QorvanGFX::MaxDepthQNP = 24;

namespace {

// The part of the blend table that its file holds (the rest is always computed).
const u32 TransFileBytes = 65025;

// Writes n bytes in pieces of at most 0x40000000 so that each count fits the s32 that FileWrite
// takes; any short piece returns false at once, and n of 0 returns true without writing.
bool WriteAll(void *handle, const void *data, u64 n) {
    const u8 *from = static_cast<const u8 *>(data);
    while (n > 0) {
        const s32 part = n > 0x40000000 ? 0x40000000 : static_cast<s32>(n);
        if (QorvanFile::FileWrite(handle, from, part) != part)
            return false;
        from += part;
        n -= static_cast<u64>(part);
    }
    return true;
}

// Appends the low 16 bits low byte first; any higher bits of v are dropped.
void PutWordLSB(std::vector<u8> &out, u32 v) {
    out.push_back(static_cast<u8>(v));
    out.push_back(static_cast<u8>(v >> 8));
}

// Little-endian 32-bit value: 0x12345678 becomes the bytes 78 56 34 12.
void PutLongLSB(std::vector<u8> &out, u32 v) {
    PutWordLSB(out, v & 0xFFFF);
    PutWordLSB(out, v >> 16);
}

void PutWordMSB(std::vector<u8> &out, u32 v) {
    out.push_back(static_cast<u8>(v >> 8));
    out.push_back(static_cast<u8>(v));
}

// Big-endian 32-bit value: 0x12345678 becomes the bytes 12 34 56 78.
void PutLongMSB(std::vector<u8> &out, u32 v) {
    PutWordMSB(out, v >> 16);
    PutWordMSB(out, v & 0xFFFF);
}

// Fills entries first .. last of the blend table.
void ComputeTransEntries(u32 first, u32 last, u8 mode) {
    const PalEntry *pal = QorvanGFX::PalTable;
    for (u32 i = first; i <= last; i++) {
        // Entry i blends colour a = i >> 8 with colour b = i & 0xFF, so 0x0305 is colours 3 and 5.
        const u32 a = i >> 8, b = i & 0xFF;
        // Only a fill from 0 can be sure that the mirror b * 256 + a, which is below i whenever b
        // < a, was computed in this same pass.
        if (first == 0 && b < a) {
            // The mirror entry was filled already (the halfway colour is the same).
            QorvanGFX::TransTable[i] = QorvanGFX::TransTable[b * 256 + a];
            continue;
        }
        // Each channel is the truncated mean, so reds 10 and 15 give 12.
        QorvanGFX::TransTable[i] =
            QorvanGFX::Make8BitPixel(static_cast<u8>((pal[a].red + pal[b].red) / 2),
                                     static_cast<u8>((pal[a].green + pal[b].green) / 2),
                                     static_cast<u8>((pal[a].blue + pal[b].blue) / 2), mode);
    }
}

} // namespace

// Clamps to 9..24, so 30 becomes 24 and 4 becomes 9.
void QorvanGFX::SetMaxDepthQNP(u8 depth) { MaxDepthQNP = depth < 9 ? 9 : depth > 24 ? 24 : depth; }

// Format 0 is BMP, 1 is QNP and 2 is TGA; the path must be 1 to 255 characters long before
// anything is opened.
bool QorvanGFX::SaveChunky(u32 id, const char *path, u8 format, s32 level) {
    // An unknown format or a missing image never creates (and so empties) the file.
    if (!ValidChunky(id) || !path || format > 2)
        return false;
    const u32 length = QorvanString::StringLength(path);
    if (length < 1 || length > 255)
        return false;
    void *file = QorvanFile::FileOpen(path, QORFILE_WRITE);
    if (!file)
        return false;
    bool written = false;
    if (format == 0)
        written = SaveChunkyBMP(id, file);
    else if (format == 1)
        written = SaveChunkyQNP(id, file, level);
    else
        written = SaveChunkyTGA(id, file);
    // The file is closed even when writing failed, and the save succeeds only if both the write
    // and the close did.
    const bool closed = QorvanFile::FileClose(file);
    return written && closed;
}

bool QorvanGFX::SaveChunkyPCX(u32, void *) { return false; }

bool QorvanGFX::SaveChunkyBMP(u32 id, void *handle) {
    if (!ValidChunky(id))
        return false;
    const ChunkyObject &c = Chunky[id];
    const u32 w = c.Width, h = c.Height, depth = c.BitDepth();
    // Rows are padded to four bytes, as every BMP reader expects.
    u32 pitch = 0, imageSize = static_cast<u32>(c.Size), offset = 54;
    // 8-bit rows round up to four bytes, so a width of 5 gives a pitch of 8; the pixels start
    // after the 54 header bytes and a 1024-byte palette of 256 four-byte entries.
    if (depth == 8) {
        pitch = (w + 3) & ~3u;
        imageSize = pitch * h;
        offset = 54 + 1024;
    } else if (depth == 24) {
        // 3w + w % 4 is always a multiple of four, because 3w + w ≡ 0 (mod 4); a width of 5 gives
        // 15 + 1 = 16.
        pitch = 3 * w + w % 4;
        imageSize = pitch * h;
    }
    std::vector<u8> out = {'B', 'M'};
    PutLongLSB(out, offset + imageSize);
    PutLongLSB(out, 0);
    PutLongLSB(out, offset);
    // Info header of 40 bytes with a positive height, so rows run bottom-up; 1 plane, no
    // compression, and 2835 pixels per metre on both axes.
    PutLongLSB(out, 40);
    PutLongLSB(out, w);
    PutLongLSB(out, h);
    PutWordLSB(out, 1);
    PutWordLSB(out, depth);
    PutLongLSB(out, 0);
    PutLongLSB(out, imageSize);
    PutLongLSB(out, 2835);
    PutLongLSB(out, 2835);
    PutLongLSB(out, depth == 8 ? 256 : 0);
    PutLongLSB(out, depth == 8 ? 256 : 0);
    // Palette entries are stored blue, green, red, then a zero byte.
    if (depth == 8)
        for (const PalEntry &p : PalTable) {
            out.push_back(p.blue);
            out.push_back(p.green);
            out.push_back(p.red);
            out.push_back(0);
        }
    if (!WriteAll(handle, out.data(), out.size()))
        return false;
    if (depth != 8 && depth != 24)
        return true;
    // The line starts zeroed, and the bytes past each row's pixels are never written, so the
    // padding stays zero.
    std::vector<u8> line(pitch, 0);
    // Rows go from last to first to match the bottom-up order.
    for (u32 row = h; row-- > 0;) {
        const u8 *from = c.Data + static_cast<u64>(row) * w * c.BytesPerPixel;
        if (depth == 8) {
            memcpy(line.data(), from, w);
        } else {
            for (u32 x = 0; x < w; x++) {
                // The three bytes of each pixel are reversed, since BMP stores blue first.
                line[3 * x] = from[3 * x + 2];
                line[3 * x + 1] = from[3 * x + 1];
                line[3 * x + 2] = from[3 * x];
            }
        }
        if (!WriteAll(handle, line.data(), pitch))
            return false;
    }
    return true;
}

bool QorvanGFX::SaveChunkyQNP(u32 id, void *handle, s32 level) {
    if (!ValidChunky(id))
        return false;
    const ChunkyObject &c = Chunky[id];
    const u8 depth = c.BitDepth();
    if (depth != 8 && depth != 16 && depth != 24)
        return false;
    const u32 size = static_cast<u32>(c.Size);
    u8 *packed = nullptr;
    u32 packedSize = 0;
    // 8-bit images are always packed; deeper ones only when level is nonzero. If the allocation
    // fails or the packer returns 0, packedSize stays 0 and the raw pixels are written with flag
    // 0.
    if (depth == 8 || level != 0) {
        packed = static_cast<u8 *>(QorvanMemory::AllocMemory(size + 16));
        if (packed) {
            memcpy(packed, c.Data, size);
            if (depth == 8) {
                packedSize = QorvanCompress::Compress(packed, size);
            } else {
                if (depth == 24 && MaxDepthQNP < 24) {
                    // The dropped bits are handed out first byte, third byte, second
                    // byte, one at a time: 16 bits kept drop 3, 2 and 3.
                    u8 lost[3] = {0, 0, 0};
                    const u8 order[3] = {0, 2, 1};
                    // A maximum depth of 16 drops 8 bits: k = 0..7 visits slots 0,2,1,0,2,1,0,2,
                    // giving lost = {3,2,3}.
                    for (u32 k = 0; k < 24u - MaxDepthQNP; k++)
                        lost[order[k % 3]]++;
                    // Three lost bits give the mask 0xF8; i % 3 selects the byte within each
                    // pixel.
                    const u8 mask[3] = {static_cast<u8>(0xFF << lost[0]), static_cast<u8>(0xFF << lost[1]),
                                        static_cast<u8>(0xFF << lost[2])};
                    for (u32 i = 0; i < size; i++)
                        packed[i] &= mask[i % 3];
                }
                packedSize = QorvanCompress::ZCompress(packed, size, level);
            }
        }
    }
    std::vector<u8> out = {'Q', 'N', 'P', '1', 1, static_cast<u8>(depth == 8 ? 1 : 0)};
    PutWordMSB(out, c.Width);
    PutWordMSB(out, c.Height);
    out.push_back(depth);
    out.push_back(packedSize ? 1 : 0);
    // The length field holds the packed size when packing worked, otherwise the raw size.
    PutLongMSB(out, packedSize ? packedSize : size);
    // The QNP palette is red, green, blue, unlike the BGR order in BMP and TGA.
    if (depth == 8)
        for (const PalEntry &p : PalTable) {
            out.push_back(p.red);
            out.push_back(p.green);
            out.push_back(p.blue);
        }
    // The pixel data is written only if the header was; the packed copy is freed either way.
    bool written = WriteAll(handle, out.data(), out.size()) &&
                   WriteAll(handle, packedSize ? packed : c.Data, packedSize ? packedSize : size);
    if (packed)
        QorvanMemory::FreeMemory(packed);
    return written;
}

bool QorvanGFX::SaveChunkyTGA(u32 id, void *handle) {
    if (!ValidChunky(id))
        return false;
    const ChunkyObject &c = Chunky[id];
    const u32 w = c.Width, h = c.Height, depth = c.BitDepth();
    // Colour map type 1; image type 1 (colour-mapped) for 8 bits or less, otherwise 2 (true
    // colour).
    std::vector<u8> out = {0, 1, static_cast<u8>(depth <= 8 ? 1 : 2)};
    PutWordLSB(out, 0);
    // The colour map starts at index 0 and has 256 entries of 24 bits each; a palette is written
    // for every depth.
    PutWordLSB(out, 256);
    out.push_back(24);
    PutWordLSB(out, 0);
    PutWordLSB(out, 0);
    PutWordLSB(out, w);
    PutWordLSB(out, h);
    out.push_back(static_cast<u8>(depth));
    // Descriptor 0 means a bottom-left origin, so rows are written from last to first.
    out.push_back(0);
    for (const PalEntry &p : PalTable) {
        out.push_back(p.blue);
        out.push_back(p.green);
        out.push_back(p.red);
    }
    if (!WriteAll(handle, out.data(), out.size()))
        return false;
    const u64 pitch = static_cast<u64>(w) * c.BytesPerPixel;
    std::vector<u8> line(pitch);
    for (u32 row = h; row-- > 0;) {
        const u8 *from = c.Data + row * pitch;
        if (depth == 16) {
            for (u32 x = 0; x < w; x++) {
                u8 r, g, b;
                // Each source pixel is read as a little-endian u16 and repacked as 5-5-5 through
                // MakePixel555.
                Get16BitRGB(static_cast<u16>(from[2 * x] | (from[2 * x + 1] << 8)), &r, &g, &b);
                const u16 p = MakePixel555(r, g, b);
                line[2 * x] = static_cast<u8>(p);
                line[2 * x + 1] = static_cast<u8>(p >> 8);
            }
        } else if (depth == 24) {
            for (u32 x = 0; x < w; x++) {
                line[3 * x] = from[3 * x + 2];
                line[3 * x + 1] = from[3 * x + 1];
                line[3 * x + 2] = from[3 * x];
            }
        } else {
            // 8-bit indices, and 32-bit pixels as a 32-bit file gave them.
            memcpy(line.data(), from, pitch);
        }
        if (!WriteAll(handle, line.data(), pitch))
            return false;
    }
    return true;
}

bool QorvanGFX::LoadTransTable(const char *path, u8 mode) {
    // The 65536-byte table is allocated once and kept for later calls.
    if (!TransTable)
        TransTable = static_cast<u8 *>(QorvanMemory::AllocMemory(65536));
    if (!TransTable)
        return false;
    if (path && path[0]) {
        void *file = QorvanFile::FileOpen(path, QORFILE_READ);
        if (file) {
            // After a short read, the full fill below overwrites whatever bytes did arrive.
            const bool complete =
                QorvanFile::FileRead(file, TransTable, TransFileBytes) == static_cast<s32>(TransFileBytes);
            QorvanFile::FileClose(file);
            if (complete) {
                // Only the entries from TransFileBytes to 65535 are computed; since first is
                // nonzero, the mirror shortcut stays off.
                ComputeTransEntries(TransFileBytes, 65535, mode);
                return true;
            }
        }
    }
    // Reached with no path, an unopened file or a short read; the whole table is computed and the
    // call still returns true.
    ComputeTransEntries(0, 65535, mode);
    return true;
}

bool QorvanGFX::SaveTransTable(const char *path) {
    if (RenderBitDepth != 8 || !TransTable || !path || !path[0])
        return false;
    void *file = QorvanFile::FileOpen(path, QORFILE_WRITE);
    if (!file)
        return false;
    // Only the first TransFileBytes entries are written, the same span that LoadTransTable reads
    // back.
    const bool written = WriteAll(file, TransTable, TransFileBytes);
    const bool closed = QorvanFile::FileClose(file);
    return written && closed;
}
