// One animation of the definition tables: up to thirty sprite numbers played in turn,
// with a pixel offset added where a frame is drawn. Stored in every definition file
// (70 bytes, little-endian; byte order by EndianConvert_X_ANIMATION).
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct X_ANIMATION {
    static constexpr u16 NO_FRAME = 0xFFFF;
    static constexpr u16 MAX_FRAMES = 30;

    u16 Frame[30];  // sprite numbers; 0xFFFF = no frame
    u16 FrameCount; // frames in use, 0..30 in a valid definition
    s32 XOffset;    // pixels added to the screen position of a frame
    s32 YOffset;

    // A new animation: every frame 0xFFFF, no frames, both offsets 0.
    X_ANIMATION() { Init(); }
    void Init();
};
QOR_STORED_END
QOR_STORED_SIZE(X_ANIMATION, 70);
QOR_STORED_OFFSET(X_ANIMATION, FrameCount, 60);
QOR_STORED_OFFSET(X_ANIMATION, XOffset, 62);
QOR_STORED_OFFSET(X_ANIMATION, YOffset, 66);
