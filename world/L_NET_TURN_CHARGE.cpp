#include "world/L_NET_TURN_CHARGE.h"

#include <cstring>

namespace {
constexpr u32 SECOND_MS = 1000;
constexpr u32 WINDOW_MS = L_NET_TURN_CHARGE::SECONDS * SECOND_MS;
} // namespace

void L_NET_TURN_CHARGE::Add(u8 slots, u32 from, u32 to) {
    slots &= static_cast<u8>((1u << SLOTS) - 1);
    // A clock that went back charges nothing.
    if (!slots || to == from || to - from >= 0x80000000u)
        return;
    if (to - from > WINDOW_MS)
        from = to - WINDOW_MS;
    if (!Started) {
        Started = 1;
        Origin = from;
    }
    if (from - Origin >= 0x80000000u)
        from = Origin;
    u32 t = from - Origin;
    const u32 end = to - Origin;
    while (t < end) {
        const u32 second = t / SECOND_MS;
        const u32 stop = end < (second + 1) * SECOND_MS ? end : (second + 1) * SECOND_MS;
        const u32 b = second % SECONDS;
        if (Second[b] != second) {
            Second[b] = second;
            memset(Ms[b], 0, sizeof Ms[b]);
        }
        for (u32 s = 0; s < SLOTS; s++)
            if ((slots >> s) & 1) {
                const u32 ms = Ms[b][s] + (stop - t);
                Ms[b][s] = static_cast<u16>(ms < SECOND_MS ? ms : SECOND_MS);
            }
        t = stop;
    }
}

u32 L_NET_TURN_CHARGE::ByAge(u8 slot, u32 now, u32 age[SECONDS]) const {
    memset(age, 0, SECONDS * sizeof age[0]);
    if (!Started || slot >= SLOTS)
        return 0;
    const u32 second = (now - Origin) / SECOND_MS;
    u32 sum = 0;
    for (u32 b = 0; b < SECONDS; b++) {
        const u32 a = second - Second[b];
        if (a < SECONDS) {
            age[a] += Ms[b][slot];
            sum += Ms[b][slot];
        }
    }
    return sum;
}

u32 L_NET_TURN_CHARGE::Within(u8 slot, u32 now) const {
    u32 age[SECONDS];
    return ByAge(slot, now, age);
}

u32 L_NET_TURN_CHARGE::UntilLimit(u8 slot, u32 now, u32 limit) const {
    u32 age[SECONDS];
    u32 old = ByAge(slot, now, age);
    if (old >= limit)
        return 0;
    // In the j-th second from now's the window holds the charge of the seconds up to 59 - j
    // old, and all that is charged from now on.
    const u32 into = Started ? (now - Origin) % SECOND_MS : 0;
    for (u32 j = 0; j < SECONDS; j++) {
        if (j)
            old -= age[SECONDS - j];
        if (limit - old < (j + 1) * SECOND_MS - into)
            return limit - old;
    }
    return limit;
}
