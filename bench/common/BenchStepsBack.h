// The way back of a plain breadth-first search, the baseline of the world's searches: from
// the target to the start over the direction each tile was reached by (from[i] = direction
// + 1, dx and dy its steps, width the map's row length); the number of steps, or 0 when
// the target was not reached.
#pragma once
#include <vector>

#include "framework/QorTypes.h"

inline u32 BenchStepsBack(const std::vector<u8> &from, u32 start, u32 target, u32 width, const s32 *dx,
                          const s32 *dy) {
    if (!from[target])
        return 0;
    const s32 w = static_cast<s32>(width);
    u32 steps = 0;
    for (u32 i = target; i != start; steps++) {
        const u32 d = from[i] - 1u;
        i = static_cast<u32>((static_cast<s32>(i) / w - dy[d]) * w + (static_cast<s32>(i) % w - dx[d]));
    }
    return steps;
}
