#pragma once
// A short ranking the computer players keep while they look over houses, threats and troops.
#include "framework/QorTypes.h"

// The N entries with the highest keys offered, highest first; an entry whose key equals one
// already held goes after it, so ties keep the order in which they were offered.
template <u32 N> struct C_BEST_OF {
    u32 count = 0;
    u32 entry[N];
    s64 key[N];

    void Offer(u32 e, s64 k) {
        u32 at = count;
        while (at > 0 && key[at - 1] < k)
            at--;
        if (at >= N)
            return;
        for (u32 m = count < N ? count : N - 1; m > at; m--) {
            entry[m] = entry[m - 1];
            key[m] = key[m - 1];
        }
        entry[at] = e;
        key[at] = k;
        if (count < N)
            count++;
    }
};
