/*
 * Builds an IFF "PBM " picture in memory and writes it out. MkIff_Encode fills a BMHD header, a
 * CMAP from the palette and a BODY of rows padded to even width, packing each row separately
 * through MkIff_PackRow when asked. It then wraps the three chunks in a FORM and may XOR every
 * byte with LBM_SCRAMBLE_KEY. MkIff_Write encodes first and treats an empty result as failure
 * before handing the bytes to MkOutput.
 */
#include "tools/mkdata/MkIff.h"

#include <cstdio>

#include "base/LBM.h"
#include "tools/mkdata/MkOutput.h"

namespace {
void PutBE16(std::vector<u8> &d, u32 v) {
    d.push_back((u8)(v >> 8));
    d.push_back((u8)v);
}

// The high half goes first, so 0x00012345 becomes 00 01 23 45.
void PutBE32(std::vector<u8> &d, u32 v) {
    PutBE16(d, v >> 16);
    PutBE16(d, v & 0xFFFF);
}

// A chunk: tag, big-endian length, the data and a pad byte when the length is odd.
void PutChunk(std::vector<u8> &d, const char *tag, const std::vector<u8> &data) {
    d.insert(d.end(), tag, tag + 4);
    PutBE32(d, (u32)data.size());
    d.insert(d.end(), data.begin(), data.end());
    // The pad byte is not counted in the length written before it, so each following chunk starts
    // on an even offset.
    if (data.size() & 1)
        d.push_back(0);
}
} // namespace

std::vector<u8> MkIff_PackRow(const u8 *row, u32 length) {
    std::vector<u8> out;
    u32 i = 0;
    while (i < length) {
        u32 run = 1;
        // A run stops at 128 because a control byte can repeat at most 128 times.
        while (i + run < length && run < 128 && row[i + run] == row[i])
            run++;
        if (run >= 3) {
            // Example: four equal bytes give control 1 - 4 = -3, stored as 0xFD, followed by the
            // byte once.
            out.push_back((u8)(s8)(1 - (s32)run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        // Literal bytes up to the next run of three (or 128 bytes).
        u32 literal = 0;
        // A pair of equal bytes stays literal, since packing it saves nothing. The scan stops
        // before three equal bytes so the next pass packs them.
        while (i + literal < length && literal < 128) {
            const u32 k = i + literal;
            if (k + 2 < length && row[k] == row[k + 1] && row[k] == row[k + 2])
                break;
            literal++;
        }
        // literal is at least 1 here, because a byte starting three equal ones would have taken
        // the run branch; n literals are announced as n - 1, from 0 to 127.
        out.push_back((u8)(literal - 1));
        out.insert(out.end(), row + i, row + i + literal);
        i += literal;
    }
    return out;
}

std::vector<u8> MkIff_Encode(const GFX_BOB &picture, const GFX_PALETTE &palette, bool packed,
                             bool scrambled) {
    std::vector<u8> file;
    if (!picture.pixels || !picture.width || !picture.height)
        return file;
    const u32 w = picture.width, h = picture.height;
    // On odd widths the last column of the zeroed row buffer is never overwritten, so every row
    // ends in a zero pad byte.
    const u32 rowLength = w + (w & 1);

    std::vector<u8> header;
    PutBE16(header, w);
    PutBE16(header, h);
    PutBE16(header, 0);               // x
    PutBE16(header, 0);               // y
    header.push_back(8);              // planes
    header.push_back(0);              // no mask
    header.push_back(packed ? 1 : 0); // compression
    header.push_back(0);              // pad
    PutBE16(header, 0);               // transparent colour
    header.push_back(1);              // aspect x
    header.push_back(1);              // aspect y
    PutBE16(header, w);               // page width
    PutBE16(header, h);               // page height

    std::vector<u8> colours;
    for (const GFX_RGB &c : palette.entries) {
        colours.push_back(c.red);
        colours.push_back(c.green);
        colours.push_back(c.blue);
    }

    std::vector<u8> body, row(rowLength, 0);
    for (u32 y = 0; y < h; y++) {
        for (u32 x = 0; x < w; x++)
            row[x] = picture.pixels[y * w + x];
        if (packed) {
            const std::vector<u8> p = MkIff_PackRow(row.data(), rowLength);
            body.insert(body.end(), p.begin(), p.end());
        } else {
            body.insert(body.end(), row.begin(), row.end());
        }
    }

    std::vector<u8> inner = {'P', 'B', 'M', ' '};
    PutChunk(inner, "BMHD", header);
    PutChunk(inner, "CMAP", colours);
    PutChunk(inner, "BODY", body);
    file = {'F', 'O', 'R', 'M'};
    // The FORM length counts the type tag and every chunk with its pad byte.
    PutBE32(file, (u32)inner.size());
    file.insert(file.end(), inner.begin(), inner.end());
    // Scrambling runs last, over the whole file including the FORM tag and lengths.
    if (scrambled)
        for (u8 &b : file)
            b ^= LBM_SCRAMBLE_KEY;
    return file;
}

bool MkIff_Write(const char *dataFolder, const char *relative, const GFX_BOB &picture,
                 const GFX_PALETTE &palette, bool packed, bool scrambled) {
    const std::vector<u8> bytes = MkIff_Encode(picture, palette, packed, scrambled);
    if (bytes.empty()) {
        fprintf(stderr, "mkdata: no picture for %s\n", relative);
        return false;
    }
    return MkOutput::WriteBytes(dataFolder, relative, bytes);
}
