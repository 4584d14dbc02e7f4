/*
 * Empties an animation: all thirty frame slots unused, offsets zero.
 */
#include "world/X_ANIMATION.h"

void X_ANIMATION::Init() {
    for (int i = 0; i < MAX_FRAMES; i++)
        Frame[i] = NO_FRAME;
    FrameCount = 0;
    XOffset = 0;
    YOffset = 0;
}
