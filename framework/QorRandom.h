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

    // The game's seeding: the seed folded into 0..32000, then ij = seed, kl = 32000 - seed.
    void Randomize(s32 seed);
    // The generator's own two-seed initialisation (ij and kl as published with RANMAR).
    void RandomizeIJKL(s32 ij, s32 kl);
    f64 RanMar();
};
