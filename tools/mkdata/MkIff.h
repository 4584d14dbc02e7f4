// The kit's writer of the game's IFF pictures: a FORM of type "PBM " holding BMHD, CMAP and
// BODY, one byte per pixel, rows padded to an even length, raw or packed with ByteRun1 (each
// row packed on its own). The texture pages are written scrambled: every byte XORed with
// the reader's LBM_SCRAMBLE_KEY.
#pragma once
#include <vector>

#include "base/GFX_BOB.h"
#include "base/GFX_PALETTE.h"

// The file's bytes; empty for a picture without pixels.
std::vector<u8> MkIff_Encode(const GFX_BOB &picture, const GFX_PALETTE &palette, bool packed,
                             bool scrambled = false);
// ByteRun1 of one row (runs of three or more equal bytes are repeated, the rest literal).
std::vector<u8> MkIff_PackRow(const u8 *row, u32 length);
// Writes dataFolder/relative through the game's file layer; false (with a message) on failure.
bool MkIff_Write(const char *dataFolder, const char *relative, const GFX_BOB &picture,
                 const GFX_PALETTE &palette, bool packed, bool scrambled = false);
