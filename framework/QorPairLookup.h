// The 16-bit palette lookup for two pixels at once: one 32-bit entry for every pair of
// palette indices (256 KB), so the frame conversion looks up two pixels with one load and
// stores them without assembling single pixels: about twice as fast as one lookup a pixel.
//
// Entry (second index << 8 | first index) holds the first pixel in its low half and the
// second in its high half: two indices read as one little-endian u16 give the entry, and
// the entry stored little-endian gives the two pixels in order.
//
// The table is a cache of the 256-entry lookup, checked against a copy of it on every
// use; only the rows and columns of entries that changed are rebuilt, so colour cycling
// through a few entries costs little.
#pragma once
#include "framework/QorTypes.h"

class QorPairLookup {
  public:
    static constexpr u32 PAIRS = 0x10000;

    // The pair table for the 256-entry lookup `lut`, brought up to date first.
    const u32 *Sync(const u16 *lut);

  private:
    void Build(u32 index, const u16 *lut); // row and column of one entry
    void BuildAll(const u16 *lut);

    bool Built = false;
    u16 Source[256] = {}; // the lookup the table was built from
    u32 Pairs[PAIRS] = {};
};
