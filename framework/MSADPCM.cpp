/*
 * Decodes MS ADPCM into interleaved s16 values written little-endian. MSADPCM_Decode validates the
 * format, then cuts the input into blocks of BlockAlign bytes. For each block it counts the
 * samples the bytes hold and checks that the output has room. BlockExpand then reads each
 * channel's header and decodes the nibbles through ProcessSample, which carries the per-channel
 * step from one nibble to the next.
 */
#include "framework/MSADPCM.h"

#include "framework/QorvanEndian.h"

namespace {

// Indexed by the unsigned code: codes 0..3 and 13..15 (small magnitudes) shrink the step by
// 230/256, while 8 (that is, -8) and 7 grow it the most.
const s32 AdaptationTable[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                 768, 614, 512, 409, 307, 230, 230, 230};

// Keeps step x 768 inside 32 bits whatever a hostile stream asks for.
const s32 MaxStep = 0x7FFFFFFF / 768;

// Each channel's header is one predictor-index byte followed by three little-endian words: step,
// newer sample, older sample.
u64 HeaderBytes(u32 channels) { return 7ull * channels; }

// Bytes that the codes of samples per channel take, the last byte possibly half used.
u64 CodeBytes(u32 channels, u32 samples) {
    // The header supplies two samples per channel, and each further sample is one nibble. For
    // example, mono with 500 samples needs (498 + 1) / 2 = 249 bytes.
    return samples < 2 ? 0 : ((static_cast<u64>(samples) - 2) * channels + 1) / 2;
}

} // namespace

u32 MSADPCM_SamplesInBlock(u16 channels, u32 blockBytes) {
    if (channels == 0 || blockBytes < HeaderBytes(channels))
        return 0;
    // This is the inverse of CodeBytes. A 256-byte mono block gives (256 - 7) x 2 + 2 = 500
    // samples, and a stereo one gives (256 - 14) x 2 / 2 + 2 = 244 per channel.
    return static_cast<u32>((blockBytes - HeaderBytes(channels)) * 2 / channels + 2);
}

u32 MSADPCM_CalcDecompressedSamples(u32 bytes, const MSADPCMfmt *fmt) {
    if (!fmt || fmt->BlockAlign == 0 || fmt->Channels == 0)
        return 0;
    // Counts samples per channel. Each whole block gives SamplesPerBlock, and a trailing part
    // block counts only when it holds its header, capped at SamplesPerBlock. The sum saturates at
    // 0xFFFFFFFF.
    u64 samples = static_cast<u64>(bytes / fmt->BlockAlign) * fmt->SamplesPerBlock;
    u32 rest = bytes % fmt->BlockAlign;
    if (rest >= HeaderBytes(fmt->Channels)) {
        u32 inRest = MSADPCM_SamplesInBlock(fmt->Channels, rest);
        samples += inRest < fmt->SamplesPerBlock ? inRest : fmt->SamplesPerBlock;
    }
    return samples > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(samples);
}

bool MSADPCM_CheckFormat(const MSADPCMfmt *fmt) {
    if (!fmt || fmt->Channels == 0 || fmt->Channels > MSADPCM_MAX_CHANNELS)
        return false;
    if (fmt->NumCoef == 0 || fmt->NumCoef > MSADPCM_MAX_COEFS)
        return false;
    if (fmt->BlockAlign < HeaderBytes(fmt->Channels) || fmt->SamplesPerBlock < 2)
        return false;
    // An odd count of codes would leave a half byte, which BlockExpand refuses.
    if ((static_cast<u32>(fmt->SamplesPerBlock - 2) * fmt->Channels) % 2 != 0)
        return false;
    return HeaderBytes(fmt->Channels) + CodeBytes(fmt->Channels, fmt->SamplesPerBlock) <= fmt->BlockAlign;
}

s16 MSADPCM_ProcessSample(s8 nibble, MSADPCM_ChanState *state, s16 sample1, s16 sample2) {
    s32 code = nibble & 0x0F;
    // Codes 8..15 stand for -8..-1, while the unsigned code still indexes the table. For example,
    // step 100 with code 4 gives a new step of 100 x 307 >> 8 = 119, and the step is never below
    // 16.
    s32 signedCode = code >= 8 ? code - 16 : code;
    // The arithmetic shift rounds toward minus infinity, as the published decoder does.
    s64 prediction =
        (static_cast<s64>(sample1) * state->Coef1 + static_cast<s64>(sample2) * state->Coef2) >> 8;
    s64 sample = prediction + static_cast<s64>(signedCode) * state->Step;
    if (sample < -32768)
        sample = -32768;
    if (sample > 32767)
        sample = 32767;
    s64 step = (static_cast<s64>(state->Step) * AdaptationTable[code]) >> 8;
    if (step < 16)
        step = 16;
    if (step > MaxStep)
        step = MaxStep;
    state->Step = static_cast<s32>(step);
    return static_cast<s16>(sample);
}

bool MSADPCM_BlockExpand(u16 channels, u16 coefficientCount, const s16 *coefficients, const u8 *in,
                         u32 inBytes, s16 *out, u32 samples) {
    if (channels == 0 || channels > MSADPCM_MAX_CHANNELS || coefficientCount == 0 || !coefficients)
        return false;
    if (samples == 0)
        return true;
    if (samples < 2)
        return false;
    // There is one nibble per sample after each channel's first two, taken high nibble first with
    // channels interleaved. In stereo, the first byte's high nibble belongs to the left channel
    // and its low nibble to the right.
    u64 codes = (static_cast<u64>(samples) - 2) * channels;
    if (codes % 2 != 0 || HeaderBytes(channels) + codes / 2 > inBytes)
        return false;

    MSADPCM_ChanState state[MSADPCM_MAX_CHANNELS];
    s16 sample1[MSADPCM_MAX_CHANNELS];
    s16 sample2[MSADPCM_MAX_CHANNELS];
    const u8 *p = in;
    for (u32 c = 0; c < channels; ++c) {
        u32 index = *p++;
        // A predictor index outside the table selects the first pair.
        if (index >= coefficientCount)
            index = 0;
        state[c].Coef1 = coefficients[index * 2];
        state[c].Coef2 = coefficients[index * 2 + 1];
    }
    for (u32 c = 0; c < channels; ++c, p += 2)
        state[c].Step = static_cast<s16>(QorvanEndian::GetWordLSB(p));
    for (u32 c = 0; c < channels; ++c, p += 2)
        sample1[c] = static_cast<s16>(QorvanEndian::GetWordLSB(p));
    for (u32 c = 0; c < channels; ++c, p += 2)
        sample2[c] = static_cast<s16>(QorvanEndian::GetWordLSB(p));
    // The second sample of the header is the older one: it comes first in time.
    for (u32 c = 0; c < channels; ++c) {
        QorvanEndian::PutWordLSB(out + c, static_cast<u16>(sample2[c]));
        QorvanEndian::PutWordLSB(out + channels + c, static_cast<u16>(sample1[c]));
    }
    s16 *o = out + 2 * channels;
    for (u64 j = 0; j < codes; ++j) {
        u8 byte = p[j / 2];
        s8 nibble = static_cast<s8>((j & 1) ? (byte & 0x0F) : (byte >> 4));
        u32 c = static_cast<u32>(j % channels);
        s16 s = MSADPCM_ProcessSample(nibble, &state[c], sample1[c], sample2[c]);
        sample2[c] = sample1[c];
        sample1[c] = s;
        QorvanEndian::PutWordLSB(o++, static_cast<u16>(s));
    }
    return true;
}

u32 MSADPCM_Decode(const u8 *in, u32 bytes, s16 *out, u32 outCount, const MSADPCMfmt *fmt,
                   const MSADPCMcoef *coef) {
    if (!in || !out || !coef || !MSADPCM_CheckFormat(fmt))
        return 0;
    const u32 channels = fmt->Channels;
    u64 written = 0;
    u32 pos = 0;
    while (pos < bytes) {
        // The last block may be short. A tail smaller than the header gives 0 samples and is
        // skipped. Counts are in s16 values, that is samples times channels, and the room check
        // comes before the block is written.
        u32 blockBytes = bytes - pos < fmt->BlockAlign ? bytes - pos : fmt->BlockAlign;
        u32 samples = MSADPCM_SamplesInBlock(fmt->Channels, blockBytes);
        if (samples > fmt->SamplesPerBlock)
            samples = fmt->SamplesPerBlock;
        u64 values = static_cast<u64>(samples) * channels;
        if (written + values > outCount)
            return 0;
        if (!MSADPCM_BlockExpand(fmt->Channels, fmt->NumCoef, &coef->Coef[0][0], in + pos, blockBytes,
                                 out + written, samples))
            return 0;
        written += values;
        pos += blockBytes;
    }
    return static_cast<u32>(written);
}
