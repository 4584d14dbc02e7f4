// The Marsaglia-Zaman universal generator RANMAR, state kept in single-precision floats.
// Every machine of a network game must draw the same numbers from the same seed.
#pragma once
#include "framework/QorTypes.h"

struct QorRandom {
    f32 u[97];
    f32 c;
    f32 cd;
    f32 cm;
    s32 i97;
    s32 j97;

    void Randomize(s32 seed);
    f64 RanMar();
};
