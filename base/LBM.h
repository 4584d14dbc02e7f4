// The reader of the game's IFF pictures: 8-bit chunky pixels (one byte per pixel, rows
// padded to an even length), raw or packed with ByteRun1, with a 256-colour map. Full-screen
// pictures, palettes and the terrain texture pages are stored this way; the texture pages
// are also scrambled with a one-byte XOR (LBM_SCRAMBLE_KEY).
//
// The reader loads the whole file and finds the chunks it needs by searching for their
// four-letter tags (the first occurrence wins, whatever the chunk order):
//   "BMHD" + 8   width, u16 big-endian
//   "BMHD" + 10  height, u16 big-endian
//   "BMHD" + 18  compression: 0 rows stored raw, anything else ByteRun1
//   "BODY" + 8   the rows, top first; a row holds width bytes plus one pad byte when the
//                width is odd
//   "CMAP" + 8   up to 256 x {red, green, blue}
// Each chunk's 32-bit big-endian length (at tag + 4) must fit inside the file, and the
// reader never reads outside a chunk. A file is refused (null or 0) when any of the three
// chunks is missing or does not fit, when the header is shorter than the fields above, and,
// for the loads that decode the picture, when the size is 0 or above GFX_BOB::MaxSize or the
// body holds fewer rows than the header declares.
#pragma once
#include "base/GFX_BOB.h"
#include "base/GFX_PALETTE.h"
#include "framework/QorTypes.h"

// The texture pages' scrambling: every byte of the file XORed with this value.
const u8 LBM_SCRAMBLE_KEY = 0x6B;

// A picture file in memory, filled by the loading functions and never kept after a call.
struct LBM {
    u8 *data; // the whole file (QorvanMemory::FileToMemory)
    s32 size; // file size in bytes
    u8 *BMHD; // the "BMHD" tag in data, null when absent
    u8 *BODY; // the "BODY" tag in data, null when absent
    u8 *CMAP; // the "CMAP" tag in data, null when absent
};

// The first place in the data, searched from offset 0, where the four bytes equal the tag;
// null when there is none.
u8 *LBM_FindChunk(LBM *picture, const char *tag);
// Entries 0..255 from the colour map; entries that the map does not hold become black.
// Cycles are not touched. Nothing without a CMAP chunk that fits the file.
void LBM_GetPal(LBM *picture, GFX_PALETTE *palette);
// Decodes the body into a sprite that already has pixels; pixels outside the sprite are
// dropped. Nothing for a null sprite, a sprite without pixels or a picture whose header or
// body does not fit the file. Decoding stops at the end of the body.
void LBM_CopyToBob(LBM *picture, GFX_BOB *sprite);
// A new sprite of the picture's size (the caller owns it), or null when the file cannot be
// loaded or is refused. With scrambled non-zero the file is unscrambled first.
GFX_BOB *LBM_CreateBobFromLBM(const char *path, u32 scrambled);
// 1 after filling the palette from the file's colour map, 0 when the file cannot be loaded
// or a chunk is missing or does not fit.
u32 LBM_GetPaletteFromLBM(const char *path, GFX_PALETTE *palette);
// 1 after filling the palette and decoding the picture into the given sprite, 0 (sprite and
// palette untouched) when the file cannot be loaded or is refused.
u32 LBM_LoadLBMToBobAndPalette(const char *path, GFX_BOB *sprite, GFX_PALETTE *palette);
