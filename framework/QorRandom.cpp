#include "framework/QorRandom.h"

// Every machine of a network game must reach the same state from the same seed, so
// the state stays in floats exactly as the 32-bit game kept it. All values are
// multiples of 2^-24 below 1, so the double arithmetic below is exact and the stored
// floats round nothing.

void QorRandom::Randomize(s32 seed) {
    // Fold into 0..32000: negatives into 0..31999, large values into 1..32000.
    if (seed < 0) {
        seed %= 32000;
        if (seed < 0)
            seed += 32000;
    } else if (seed > 32000) {
        seed = (seed - 1) % 32000 + 1;
    }
    RandomizeIJKL(seed, 32000 - seed);
}

void QorRandom::RandomizeIJKL(s32 ij, s32 kl) {
    s32 i = (ij / 177) % 177 + 2;
    s32 j = ij % 177 + 2;
    s32 k = (kl / 169) % 178 + 1;
    s32 l = kl % 169;
    for (s32 n = 0; n < 97; n++) {
        f64 s = 0.0;
        f64 t = 0.5;
        for (s32 b = 0; b < 24; b++) {
            s32 m = (((i * j) % 179) * k) % 179;
            i = j;
            j = k;
            k = m;
            l = (53 * l + 1) % 169;
            if ((l * m) % 64 >= 32)
                s += t;
            t *= 0.5;
        }
        u[n] = static_cast<f32>(s);
    }
    c = static_cast<f32>(362436.0 / 16777216.0);
    cd = static_cast<f32>(7654321.0 / 16777216.0);
    cm = static_cast<f32>(16777213.0 / 16777216.0);
    i97 = 96;
    j97 = 32;
}

f64 QorRandom::RanMar() {
    f64 uni = static_cast<f64>(u[i97]) - static_cast<f64>(u[j97]);
    if (uni < 0.0)
        uni += 1.0;
    u[i97] = static_cast<f32>(uni);
    uni = static_cast<f64>(u[i97]);
    if (--i97 < 0)
        i97 = 96;
    if (--j97 < 0)
        j97 = 96;
    f64 cc = static_cast<f64>(c) - static_cast<f64>(cd);
    if (cc < 0.0)
        cc += static_cast<f64>(cm);
    c = static_cast<f32>(cc);
    uni -= static_cast<f64>(c);
    if (uni < 0.0)
        uni += 1.0;
    return uni;
}
