// An animation of the definition tables built from its sprite numbers and the offset added
// where its frames are drawn. More than thirty frames keep their count, so that the
// definition check refuses them.
#pragma once
#include <vector>

#include "world/X_ANIMATION.h"

inline X_ANIMATION MkAnim(const std::vector<u16> &frames, s32 x = 0, s32 y = 0) {
    X_ANIMATION a;
    for (size_t i = 0; i < frames.size() && i < X_ANIMATION::MAX_FRAMES; i++)
        a.Frame[i] = frames[i];
    a.FrameCount = static_cast<u16>(frames.size());
    a.XOffset = x;
    a.YOffset = y;
    return a;
}
