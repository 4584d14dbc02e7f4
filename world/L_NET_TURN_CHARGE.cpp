#include "world/L_NET_TURN_CHARGE.h"

#include <cstring>

namespace {
constexpr u32 SECOND_MS = 1000;
constexpr u32 WINDOW_MS = L_NET_TURN_CHARGE::SECONDS * SECOND_MS;
// A difference of clock values this large or larger is read as one that went back.
constexpr u32 BACK = 0x80000000u;
} // namespace

void L_NET_TURN_CHARGE::Add(u8 slots, u32 from, u32 to) {
    slots &= static_cast<u8>((1u << SLOTS) - 1);
    // A clock that went back charges nothing.
    if (!slots || to == from || to - from >= BACK)
        return;
    if (to - from > WINDOW_MS)
        from = to - WINDOW_MS;
    // Charges come in the clock's order, so a charge that seems to begin before the anchor
    // begins 25 days or more after it.
    const u32 ahead = from - Anchor;
    if (!Started || ahead >= BACK) {
        // The first charge, or the last was so long ago that none of it counts any more.
        memset(Start, 0, sizeof Start);
        memset(Ms, 0, sizeof Ms);
        Started = 1;
        Anchor = from;
    } else {
        Anchor += ahead / WINDOW_MS * WINDOW_MS;
    }
    // Under two minutes from the anchor: no offset below wraps.
    u32 t = from - Anchor;
    const u32 end = to - Anchor;
    while (t < end) {
        const u32 second = t / SECOND_MS;
        const u32 stop = end < (second + 1) * SECOND_MS ? end : (second + 1) * SECOND_MS;
        const u32 b = second % SECONDS;
        const u32 start = Anchor + second * SECOND_MS;
        if (Start[b] != start) {
            Start[b] = start;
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

u32 L_NET_TURN_CHARGE::ByAge(u8 slot, u32 now, u32 age[SECONDS], u32 &into) const {
    memset(age, 0, SECONDS * sizeof age[0]);
    into = 0;
    const u32 since = now - Anchor;
    // Nothing charged, or all of it 25 days or more before now.
    if (!Started || slot >= SLOTS || since >= BACK)
        return 0;
    into = since % SECOND_MS;
    const u32 second = now - into;
    u32 sum = 0;
    for (u32 b = 0; b < SECONDS; b++) {
        const u32 ago = second - Start[b];
        if (ago < WINDOW_MS) {
            age[ago / SECOND_MS] += Ms[b][slot];
            sum += Ms[b][slot];
        }
    }
    return sum;
}

u32 L_NET_TURN_CHARGE::Within(u8 slot, u32 now) const {
    u32 age[SECONDS], into;
    return ByAge(slot, now, age, into);
}

u32 L_NET_TURN_CHARGE::UntilLimit(u8 slot, u32 now, u32 limit) const {
    u32 age[SECONDS], into;
    u32 old = ByAge(slot, now, age, into);
    if (old >= limit)
        return 0;
    // In the j-th second from now's the window holds the charge of the seconds up to 59 - j
    // old, and all that is charged from now on.
    for (u32 j = 0; j < SECONDS; j++) {
        if (j)
            old -= age[SECONDS - j];
        if (limit - old < (j + 1) * SECOND_MS - into)
            return limit - old;
    }
    return limit;
}
