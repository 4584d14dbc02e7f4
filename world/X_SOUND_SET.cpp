/*
 * Keeps up to twelve frame-to-sound pairs; a lookup scans them in order and stops at the first
 * 0xFFFF frame.
 */
#include "world/X_SOUND_SET.h"

void X_SOUND_SET::Init() {
    for (int i = 0; i < 12; i++) {
        Sound[i] = NO_SOUND;
        Frame[i] = END;
    }
}

u8 X_SOUND_SET::CheckForValidFrame(u16 frame) const {
    if (frame == END)
        return NO_SOUND;
    for (int i = 0; i < 12; i++) {
        if (Frame[i] == END)
            return NO_SOUND;
        if (Frame[i] == frame)
            return Sound[i];
    }
    return NO_SOUND;
}
