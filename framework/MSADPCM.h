// Microsoft ADPCM (WAVE format tag 2) decoding by the published algorithm.
//
// A block of the data chunk starts with a header for each channel (predictor index,
// initial step, two samples: 7 bytes a channel), followed by 4-bit codes, high
// nibble first, channels alternating. The decoders never read or write outside the
// buffers they are given: sizes are checked before a block is touched.
#pragma once
#include "framework/QorTypes.h"

#define MSADPCM_MAX_COEFS 1000
#define MSADPCM_MAX_CHANNELS 8

// The format record of the "fmt " chunk of a Microsoft ADPCM WAV.
struct MSADPCMfmt {
    u16 FormatTag;
    u16 Channels;
    u32 SamplesPerSec;
    u32 AvgBytesPerSec;
    u16 BlockAlign;      // bytes of one block, all channels
    u16 BitsPerSample;   // 4
    u16 ExtraSize;       // bytes of the format record after this field
    u16 SamplesPerBlock; // samples of each channel in a full block
    u16 NumCoef;         // coefficient pairs that follow, 1..MSADPCM_MAX_COEFS
};

// Predictor coefficient pairs (8.8 fixed point), in the order of the format record.
struct MSADPCMcoef {
    s16 Coef[MSADPCM_MAX_COEFS][2];
};

// Decoder state of one channel.
struct MSADPCM_ChanState {
    s32 Step; // quantiser step, at least 16 after the first code
    s16 Coef1;
    s16 Coef2;
};

// Samples of each channel held by a block of blockBytes bytes.
u32 MSADPCM_SamplesInBlock(u16 channels, u32 blockBytes);
// Samples of each channel in bytes of data cut into blocks of the format's size.
u32 MSADPCM_CalcDecompressedSamples(u32 bytes, const MSADPCMfmt *fmt);
// Whether a format record can be decoded without reading outside a block: channels
// 1..MSADPCM_MAX_CHANNELS, coefficient count 1..MSADPCM_MAX_COEFS, a block align that
// holds the headers and SamplesPerBlock samples, and an even number of codes per block.
bool MSADPCM_CheckFormat(const MSADPCMfmt *fmt);
// Expands one 4-bit code; returns the new sample and adapts the step.
s16 MSADPCM_ProcessSample(s8 nibble, MSADPCM_ChanState *state, s16 sample1, s16 sample2);
// Expands one block of inBytes bytes into samples x channels interleaved values
// (stored little-endian). False when the block is too short or the code count is odd.
bool MSADPCM_BlockExpand(u16 channels, u16 coefficientCount, const s16 *coefficients, const u8 *in,
                         u32 inBytes, s16 *out, u32 samples);
// Decodes a whole data chunk into out (room for outCount values); returns the number
// of values written, or 0 when the data or the format is refused.
u32 MSADPCM_Decode(const u8 *in, u32 bytes, s16 *out, u32 outCount, const MSADPCMfmt *fmt,
                   const MSADPCMcoef *coef);
