// The sounds an animation plays on given frames (inside the unit and house definitions,
// 36 bytes): pairs of a sound object id and the animation frame it belongs to.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct X_SOUND_SET {
    static constexpr u8 NO_SOUND = 255;
    static constexpr u16 END = 0xFFFF;

    u8 Sound[12];  // sound object ids, 255 none
    u16 Frame[12]; // animation frame numbers; 0xFFFF ends the list

    // A new set: all sounds 255, all frames 0xFFFF.
    X_SOUND_SET() { Init(); }
    void Init();
    // The sound paired with an animation frame: 255 for frame 0xFFFF, for a frame that no
    // pair names, and when the list ends before it is found.
    u8 CheckForValidFrame(u16 frame) const;
};
QOR_STORED_END
QOR_STORED_SIZE(X_SOUND_SET, 36);
QOR_STORED_OFFSET(X_SOUND_SET, Frame, 12);
