// The whole-frame conversion of an 8-bit render image through the palette lookup on
// processors whose vector unit does it faster than one lookup a pixel: with 512-bit
// vectors and their byte permutes (AVX-512 VBMI), each 256-entry lookup table is split
// into byte planes of four registers each, and 64 pixels are looked up at once, a plane
// at a time, by two two-register permutes and a select on the index's top bit; the
// planes' bytes are then woven into pixels by further permutes.
//
// The portable conversion (QorvanGFX) stays the reference: every vector path gives the
// same pixels, and the path is chosen once, by what the processor has.
#pragma once
#include "framework/QorTypes.h"

class QorFrameConvert {
  public:
    // Converts `height` rows of `width` indices (rows `width` bytes apart) into pixels of
    // the lookup (rows `pitch` bytes apart), and true; false, with nothing written, when
    // no vector path is in use. Neither start needs any alignment.
    static bool Frame16(const u8 *image, u32 width, u32 height, u8 *pixels, u32 pitch, const u16 *lut);
    static bool Frame32(const u8 *image, u32 width, u32 height, u8 *pixels, u32 pitch, const u32 *lut);

    // Whether this processor has a vector path; whether it is in use (it is, from the
    // start, where the processor has one); switching it on or off, for comparisons.
    static bool HasVectorPath();
    static bool UsesVectorPath();
    static void UseVectorPath(bool on);
};
