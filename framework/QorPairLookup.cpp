/*
 * Keeps a 65536-entry pair table in step with a 256-entry u16 lookup. Sync compares the lookup
 * with its saved copy and then does one of three things: it returns the table unchanged, or it
 * rebuilds only the row and column of each changed index, or it rebuilds everything on first use
 * or when more than PartialLimit indices changed.
 */
#include "framework/QorPairLookup.h"

#include <cstring>

namespace {
// Above this many changed entries one pass over the whole table is cheaper than rows
// and columns one by one.
const u32 PartialLimit = 32;
} // namespace

const u32 *QorPairLookup::Sync(const u16 *lut) {
    if (!Built) {
        BuildAll(lut);
        return Pairs;
    }
    if (memcmp(Source, lut, sizeof(Source)) == 0)
        return Pairs;
    u32 changed[256];
    u32 count = 0;
    for (u32 i = 0; i < 256; i++)
        if (Source[i] != lut[i])
            changed[count++] = i;
    if (count > PartialLimit) {
        BuildAll(lut);
        return Pairs;
    }
    memcpy(Source, lut, sizeof(Source));
    for (u32 n = 0; n < count; n++)
        Build(changed[n], lut);
    return Pairs;
}

void QorPairLookup::Build(u32 index, const u16 *lut) {
    const u32 high = static_cast<u32>(lut[index]) << 16;
    for (u32 i = 0; i < 256; i++) {
        Pairs[index << 8 | i] = high | lut[i];
        // Row and column together rewrite 511 distinct entries; the entry whose two indices both
        // equal index is written twice with the same value.
        Pairs[i << 8 | index] = static_cast<u32>(lut[i]) << 16 | lut[index];
    }
}

void QorPairLookup::BuildAll(const u16 *lut) {
    memcpy(Source, lut, sizeof(Source));
    for (u32 second = 0; second < 256; second++) {
        const u32 high = static_cast<u32>(lut[second]) << 16;
        u32 *row = Pairs + (second << 8);
        for (u32 first = 0; first < 256; first++)
            row[first] = high | lut[first];
    }
    Built = true;
}
