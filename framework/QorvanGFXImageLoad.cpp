// Picture files into chunky images: TGA, BMP, PCX and the framework's own QNP, and the
// conversion of true-colour rows to the image depth with error-diffusion dithering.
//
// Pictures are outside input. Every header is checked against the file before a byte
// of the image is made (sizes in 64 bits, capped at what an image may hold and at what
// the file can hold), the new image is built aside, and the image and the palette are
// replaced only once the whole picture was read.
#include <cstring>
#include <vector>

#include "framework/QorvanCompress.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanGFX.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanString.h"

namespace {

const u64 LargestImage = 0x7FFFFFFF;
// How many unpacked bytes one stored byte can stand for, at most: three bytes of
// run-tag code give 255, and zlib's deflate never packs better than 1032 to 1.
const u64 RunTagRatio = 85;
const u64 ZlibRatio = 1032;

bool ReadExactly(void *handle, void *buffer, u64 n) {
    u8 *to = static_cast<u8 *>(buffer);
    while (n > 0) {
        const s32 part = n > 0x40000000 ? 0x40000000 : static_cast<s32>(n);
        if (QorvanFile::FileRead(handle, to, part) != part)
            return false;
        to += part;
        n -= static_cast<u64>(part);
    }
    return true;
}

u64 BytesLeft(void *handle) {
    const u32 size = QorvanFile::FileSize(handle), at = QorvanFile::FilePoss(handle);
    return at < size ? size - at : 0;
}

bool Skip(void *handle, u64 n) {
    if (n > BytesLeft(handle))
        return false;
    QorvanFile::FileSeek(handle, static_cast<s32>(n), 1);
    return true;
}

// A picture of width x height pixels of the given bytes fits an image and the bytes.
bool Fits(u32 width, u32 height, u32 bytesPerPixel, u64 available) {
    const u64 bytes = static_cast<u64>(width) * height * bytesPerPixel;
    return width >= 1 && height >= 1 && width <= 0xFFFF && height <= 0xFFFF && bytes <= LargestImage &&
           bytes <= available;
}

// The depth a true-colour picture is loaded at: the render depth unless a flag says
// otherwise (the later flag winning); fileDepth is 0 where the format does not keep it.
u8 ChosenDepth(u8 flags, u8 fileDepth) {
    u8 depth = QorvanGFX::RenderBitDepth;
    if (flags & 0x02)
        depth = 8;
    if (flags & 0x08)
        depth = 24;
    if (flags & 0x04)
        depth = 16;
    if ((flags & 0x20) && fileDepth)
        depth = fileDepth;
    return depth <= 8 ? 8 : depth <= 16 ? 16 : depth <= 24 ? 24 : 32;
}

u8 Clamp255(s32 v) { return static_cast<u8>(v < 0 ? 0 : v > 255 ? 255 : v); }

// n pixels of `stride` bytes (3 or 4; blue, green, red first for order 10, else red,
// green, blue) into a row of the given depth. 32-bit rows hold the file's bytes as
// they are; a 3-byte pixel gets an opaque fourth byte.
void ConvertRow(u8 *to, const u8 *from, u32 n, u32 stride, u8 depth, u8 order) {
    if (depth == 32) {
        for (u32 i = 0; i < n; i++, from += stride, to += 4) {
            memcpy(to, from, 3);
            to[3] = stride == 4 ? from[3] : 255;
        }
        return;
    }
    const u16 key = ChunkyObject::ColourKey.value;
    s16 errorRed = 0, errorGreen = 0, errorBlue = 0;
    for (u32 i = 0; i < n; i++, from += stride) {
        const u8 red = order == 10 ? from[2] : from[0], green = from[1],
                 blue = order == 10 ? from[0] : from[2];
        if (depth == 24) {
            to[3 * i] = red;
            to[3 * i + 1] = green;
            to[3 * i + 2] = blue;
            continue;
        }
        errorRed = static_cast<s16>(errorRed / 2);
        errorGreen = static_cast<s16>(errorGreen / 2);
        errorBlue = static_cast<s16>(errorBlue / 2);
        if (depth == 16) {
            const u16 plain = QorvanGFX::Make16BitPixel(red, green, blue);
            u16 pixel = plain;
            if (plain == key) {
                errorRed = errorGreen = errorBlue = 0;
            } else {
                const u8 r = Clamp255(red + errorRed), g = Clamp255(green + errorGreen),
                         b = Clamp255(blue + errorBlue);
                pixel = QorvanGFX::Make16BitPixel(r, g, b);
                errorRed = static_cast<s16>(errorRed + (r & 7));
                errorBlue = static_cast<s16>(errorBlue + (b & 7));
                errorGreen = static_cast<s16>(errorGreen + (g & (QorvanGFX::SystemGreenBits == 5 ? 7 : 3)));
            }
            memcpy(to + 2 * i, &pixel, 2);
            continue;
        }
        const u8 plain = QorvanGFX::Make8BitPixel(red, green, blue, 2);
        if (plain == (key & 0xFF)) {
            to[i] = plain;
            errorRed = errorGreen = errorBlue = 0;
            continue;
        }
        const u8 r = Clamp255(red + errorRed), g = Clamp255(green + errorGreen),
                 b = Clamp255(blue + errorBlue);
        const u8 index = QorvanGFX::Make8BitPixel(r, g, b, 2);
        const PalEntry &chosen = QorvanGFX::PalTable[index];
        to[i] = index;
        errorRed = static_cast<s16>(errorRed + r - chosen.red);
        errorGreen = static_cast<s16>(errorGreen + g - chosen.green);
        errorBlue = static_cast<s16>(errorBlue + b - chosen.blue);
    }
}

// Puts a complete picture in place of image id, and its palette when one is given.
bool Finish(u32 id, ChunkyObject &image, const PalEntry *palette) {
    QorvanGFX::Chunky[id].Swap(image);
    if (palette)
        memcpy(QorvanGFX::PalTable, palette, sizeof(QorvanGFX::PalTable));
    return true;
}

// 256 palette entries of `size` bytes each, the colour bytes in the given order.
bool ReadPalette(void *handle, PalEntry *palette, u32 size, bool blueFirst) {
    u8 bytes[256 * 4];
    if (!ReadExactly(handle, bytes, 256 * size))
        return false;
    for (u32 i = 0; i < 256; i++) {
        const u8 *p = bytes + i * size;
        palette[i] = blueFirst ? PalEntry{p[2], p[1], p[0], 0} : PalEntry{p[0], p[1], p[2], 0};
    }
    return true;
}

} // namespace

void QorvanGFX::ScanLineToBuffer(u8 *destination, const u8 *source, u32 n, u8 depth, u8 order) {
    if (destination && source)
        ConvertRow(destination, source, n, 3, depth == 8 || depth == 16 ? depth : 24, order);
}

bool QorvanGFX::LoadChunky(u32 id, const char *path, u8 flags) {
    if (!Chunky || id >= MaxChunkies || !path || !path[0])
        return false;
    char lower[QORFILE_PATH_SIZE];
    if (QorvanString::StringLength(path) >= sizeof(lower))
        return false;
    QorvanString::StringCopy(lower, path);
    QorvanString::StringToLower(lower);
    void *file = QorvanFile::FileOpen(lower, QORFILE_READ);
    if (!file)
        return false;
    bool loaded = false;
    if (strstr(lower, ".qnp"))
        loaded = LoadChunkyQNP(id, file, flags);
    else if (strstr(lower, ".jpg") || strstr(lower, ".jpeg"))
        loaded = false;
    else if (strstr(lower, ".pcx"))
        loaded = LoadChunkyPCX(id, file, flags);
    else if (strstr(lower, ".bmp"))
        loaded = LoadChunkyBMP(id, file, flags);
    else if (strstr(lower, ".png"))
        loaded = false;
    else
        loaded = LoadChunkyTGA(id, file, flags);
    QorvanFile::FileClose(file);
    return loaded;
}

bool QorvanGFX::LoadChunkyTGA(u32 id, void *handle, u8 flags) {
    u8 header[18];
    if (!Chunky || id >= MaxChunkies || !ReadExactly(handle, header, sizeof(header)))
        return false;
    const u8 idLength = header[0], mapType = header[1], type = header[2], entryBits = header[7],
             pixelBits = header[16], descriptor = header[17];
    const u16 mapLength = QorvanEndian::GetWordLSB(header + 5);
    const u16 width = QorvanEndian::GetWordLSB(header + 12), height = QorvanEndian::GetWordLSB(header + 14);
    if ((type != 1 && type != 2) || (pixelBits != 8 && pixelBits != 16 && pixelBits != 24 && pixelBits != 32))
        return false;
    const bool takePalette = pixelBits == 8 && mapType != 0 && (flags & 0x01) && entryBits == 24;
    if (takePalette && mapLength != 256)
        return false;
    const u64 mapBytes = mapType != 0 ? static_cast<u64>(mapLength) * ((entryBits + 7) / 8) : 0;
    const u32 fileBytes = pixelBits / 8;
    const u64 left = BytesLeft(handle);
    if (left < idLength + mapBytes || !Fits(width, height, fileBytes, left - idLength - mapBytes))
        return false;
    Skip(handle, idLength);
    PalEntry palette[256];
    if (takePalette ? !ReadPalette(handle, palette, 3, true) : !Skip(handle, mapBytes))
        return false;

    // Rows are stored bottom-up, as the game writes them, unless descriptor bit 5 puts the
    // origin at the top, as most other programs write them.
    const bool topDown = (descriptor & 0x20) != 0;
    auto imageRow = [&](u32 stored) { return topDown ? stored : height - 1 - stored; };
    ChunkyObject image;
    if (pixelBits == 8) {
        if (!image.Init(width, height, 8))
            return false;
        for (u32 stored = 0; stored < height; stored++)
            if (!ReadExactly(handle, image.Data + static_cast<u64>(imageRow(stored)) * width, width))
                return false;
        return Finish(id, image, takePalette ? palette : nullptr);
    }
    const u8 depth = ChosenDepth(flags, pixelBits);
    if (!image.Init(width, height, depth))
        return false;
    std::vector<u8> line(static_cast<size_t>(width) * fileBytes);
    // 16-bit pixels (x, then 5 bits each of red, green and blue) are widened to three bytes
    // of blue, green, red first, the low bits clear as the game's own 16-bit colours have them.
    std::vector<u8> wide(pixelBits == 16 ? static_cast<size_t>(width) * 3 : 0);
    const u64 pitch = static_cast<u64>(width) * image.BytesPerPixel;
    for (u32 stored = 0; stored < height; stored++) {
        if (!ReadExactly(handle, line.data(), line.size()))
            return false;
        const u8 *pixels = line.data();
        if (pixelBits == 16) {
            for (u32 x = 0; x < width; x++) {
                const u32 p = QorvanEndian::GetWordLSB(&line[2 * x]);
                const u8 blue = p & 31, green = (p >> 5) & 31, red = (p >> 10) & 31;
                wide[3 * x] = static_cast<u8>(blue << 3);
                wide[3 * x + 1] = static_cast<u8>(green << 3);
                wide[3 * x + 2] = static_cast<u8>(red << 3);
            }
            pixels = wide.data();
        }
        ConvertRow(image.Data + imageRow(stored) * pitch, pixels, width, pixelBits == 32 ? 4 : 3, depth, 10);
    }
    return Finish(id, image, nullptr);
}

bool QorvanGFX::LoadChunkyBMP(u32 id, void *handle, u8 flags) {
    u8 header[54];
    if (!Chunky || id >= MaxChunkies || !ReadExactly(handle, header, sizeof(header)))
        return false;
    const u16 bits = QorvanEndian::GetWordLSB(header + 28);
    const u32 width = QorvanEndian::GetLongLSB(header + 18), height = QorvanEndian::GetLongLSB(header + 22);
    const u32 compression = QorvanEndian::GetLongLSB(header + 30),
              imageSize = QorvanEndian::GetLongLSB(header + 34);
    if (header[0] != 'B' || header[1] != 'M' || (bits != 8 && bits != 24) || compression != 0)
        return false;
    const u32 fileBytes = bits / 8;
    if (!Fits(width, height, fileBytes, LargestImage))
        return false;
    // 8-bit rows may be padded to a multiple of four bytes, as other programs write
    // them, or packed; 24-bit rows must be packed.
    const u64 packed = static_cast<u64>(width) * fileBytes;
    u64 pitch = packed;
    if (bits == 8 && imageSize != packed * height && imageSize == ((packed + 3) & ~3ull) * height)
        pitch = (packed + 3) & ~3ull;
    if (imageSize != pitch * height || imageSize > LargestImage)
        return false;
    const bool takePalette = bits == 8 && (flags & 0x01);
    const u64 left = BytesLeft(handle);
    if (left < imageSize + (takePalette ? 1024 : 0))
        return false;
    PalEntry palette[256];
    if (takePalette && !ReadPalette(handle, palette, 4, true))
        return false;
    // The pixels are the last image-size bytes of the file; the data offset is not used.
    QorvanFile::FileSeek(handle, -static_cast<s32>(imageSize), 2);

    ChunkyObject image;
    const u8 depth = bits == 8 ? 8 : ChosenDepth(flags, 24);
    if (!image.Init(static_cast<u16>(width), static_cast<u16>(height), depth))
        return false;
    std::vector<u8> line(pitch);
    const u64 rowBytes = static_cast<u64>(width) * image.BytesPerPixel;
    for (u32 row = height; row-- > 0;) {
        if (!ReadExactly(handle, line.data(), pitch))
            return false;
        if (bits == 8)
            memcpy(image.Data + row * rowBytes, line.data(), width);
        else
            ConvertRow(image.Data + row * rowBytes, line.data(), width, 3, depth, 10);
    }
    return Finish(id, image, takePalette ? palette : nullptr);
}

bool QorvanGFX::LoadChunkyPCX(u32 id, void *handle, u8 flags) {
    const u64 size = BytesLeft(handle);
    // The header, the palette at the end, and at least no less data than pixels in it.
    if (!Chunky || id >= MaxChunkies || size < 128 + 768)
        return false;
    std::vector<u8> file(size);
    if (!ReadExactly(handle, file.data(), size))
        return false;
    const u8 *h = file.data();
    if (h[0] != 10 || h[1] != 5 || h[2] != 1 || h[3] != 8)
        return false;
    const u32 width = QorvanEndian::GetWordLSB(h + 8) + 1u, height = QorvanEndian::GetWordLSB(h + 10) + 1u;
    const u64 end = size - 768;
    // A run byte and its value give at most 63 pixels: a picture larger than the data
    // could give is refused before it is made.
    if (!Fits(width, height, 1, LargestImage) || 2 * static_cast<u64>(width) * height > 63 * (end - 128))
        return false;
    ChunkyObject image;
    if (!image.Init(static_cast<u16>(width), static_cast<u16>(height), 8))
        return false;
    const u64 pixels = static_cast<u64>(width) * height;
    u64 at = 128, written = 0;
    while (written < pixels && at < end) {
        u8 value = file[at++];
        u64 count = 1;
        if ((value & 0xC0) == 0xC0) {
            if (at >= end)
                break;
            count = value & 0x3F;
            value = file[at++];
        }
        if (count > pixels - written)
            count = pixels - written;
        memset(image.Data + written, value, count);
        written += count;
    }
    PalEntry palette[256];
    for (u32 i = 0; i < 256; i++)
        palette[i] = PalEntry{file[end + 3 * i], file[end + 3 * i + 1], file[end + 3 * i + 2], 0};
    return Finish(id, image, (flags & 0x01) ? palette : nullptr);
}

bool QorvanGFX::LoadChunkyQNP(u32 id, void *handle, u8 flags) {
    u8 header[16];
    if (!Chunky || id >= MaxChunkies || !ReadExactly(handle, header, sizeof(header)))
        return false;
    const bool hasPalette = header[5] != 0, compressed = header[11] != 0;
    const u16 width = QorvanEndian::GetWordMSB(header + 6), height = QorvanEndian::GetWordMSB(header + 8);
    const u8 bits = header[10];
    const u32 stored = QorvanEndian::GetLongMSB(header + 12);
    if ((bits != 8 && bits != 16 && bits != 24) || header[11] > 1 ||
        !Fits(width, height, bits / 8, LargestImage))
        return false;
    // The stored size must be the pixels themselves, or a packed form that is shorter
    // and can unpack to them.
    const u64 dataSize = static_cast<u64>(width) * height * (bits / 8);
    const u64 ratio = bits == 8 ? RunTagRatio : ZlibRatio;
    if (compressed ? stored == 0 || stored > dataSize || dataSize > stored * ratio : stored != dataSize)
        return false;
    if (BytesLeft(handle) < (hasPalette ? 768u : 0u) + static_cast<u64>(stored))
        return false;
    PalEntry palette[256];
    if (hasPalette && !ReadPalette(handle, palette, 3, false))
        return false;
    const PalEntry *taken = hasPalette && (flags & 0x01) ? palette : nullptr;

    ChunkyObject image;
    if (bits != 24) {
        if (!image.Init(width, height, bits) || !ReadExactly(handle, image.Data, stored))
            return false;
        if (compressed) {
            const u32 room = static_cast<u32>(dataSize);
            const s32 unpacked = bits == 8 ? QorvanCompress::DeCompress(image.Data, stored, room)
                                           : QorvanCompress::ZDeCompress(image.Data, stored, room);
            if (unpacked < 0 || static_cast<u64>(unpacked) != dataSize)
                return false;
        }
        return Finish(id, image, taken);
    }
    const u8 depth = ChosenDepth(flags, 0);
    if (!image.Init(width, height, depth))
        return false;
    const u64 line = static_cast<u64>(width) * 3, pitch = static_cast<u64>(width) * image.BytesPerPixel;
    std::vector<u8> pixels(compressed ? dataSize : line);
    if (compressed) {
        if (!ReadExactly(handle, pixels.data(), stored) ||
            QorvanCompress::ZDeCompress(pixels.data(), stored, static_cast<u32>(dataSize)) !=
                static_cast<s32>(dataSize))
            return false;
    }
    for (u32 row = 0; row < height; row++) {
        const u8 *from = pixels.data();
        if (compressed)
            from += row * line;
        else if (!ReadExactly(handle, pixels.data(), line))
            return false;
        ConvertRow(image.Data + row * pitch, from, width, 3, depth, depth == 8 ? 0 : 9);
    }
    return Finish(id, image, taken);
}
