// A sound object of the sound bank and the sound pool (26 bytes; stored in
// "data/sfx/sounds.dat", byte order by EndianConvert_SYS_SOUND_OBJECT). Wave 0xFFFF
// marks a free pool slot.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct SYS_SOUND_OBJECT {
    u32 Reserved0; // 0 after Clear
    u32 Volume;    // 0..100
    u32 Reserved8;
    u32 RandomSpread; // non-zero: positional plays vary the volume
    u16 Reserved16;
    u16 Spread; // volume varies by up to +- spread (plus one)
    u32 Reserved20;
    u16 Wave; // index of the wave in the bank; 0xFFFF marks a free slot
};
QOR_STORED_END
QOR_STORED_SIZE(SYS_SOUND_OBJECT, 26);
QOR_STORED_OFFSET(SYS_SOUND_OBJECT, Reserved16, 16);
QOR_STORED_OFFSET(SYS_SOUND_OBJECT, Wave, 24);
