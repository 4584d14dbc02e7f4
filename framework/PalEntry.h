// One palette entry. Alpha is written 0 by every palette write and not used.
#pragma once
#include "framework/QorTypes.h"

struct PalEntry {
    u8 red;
    u8 green;
    u8 blue;
    u8 alpha;
};
static_assert(sizeof(PalEntry) == 4, "PalEntry is four bytes");

// True when any of the four components differ.
inline bool operator!=(const PalEntry &a, const PalEntry &b) {
    return a.red != b.red || a.green != b.green || a.blue != b.blue || a.alpha != b.alpha;
}
