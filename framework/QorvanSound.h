// One sound slot: a decoded sample and its play state. Live only, never stored.
#pragma once
#include "framework/QorTypes.h"

struct QorvanSound {
    u8 Used;            // 1 while the slot holds a sample uploaded to the back-end
    u16 FormatTag;      // 1 PCM, 2 Microsoft ADPCM (before decoding)
    s8 PriorityBias;    // 10, -10 or 0 from the play flags; nothing reads it
    u16 Channels;       // channel count of the source WAV
    u32 Rate;           // samples per second
    u16 BlockAlign;     // bytes per sample frame
    u32 BytesPerSecond; //
    u16 Bits;           // bits per sample
    u32 DataLength;     // bytes of sample data
    u32 DataOffset;     // position of the sample data inside the WAV image
    u32 Length;         // play time in ms
    u32 EndTime;        // QorvanOS::Time() at which the current play ends, 0 when not playing
    u8 Loop;            // loop flag of the last play; only changes what the status reports
    char *Name;         // framework block with the file name (LoadSound), or null
    u8 *Samples;        // decoded samples (framework block) until they are uploaded
    u8 *Encoded;        // the source image while decoding, then the back-end's WAV image
    u32 EncodedSize;    // bytes of the image in Encoded: every read of it is bounded by this

    void Clear();
};
