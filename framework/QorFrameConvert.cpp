#include "framework/QorFrameConvert.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define FRAME_VBMI 1
#define FRAME_VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#endif

namespace {

#if defined(FRAME_VBMI)

// Byte j of a weave takes byte `from` + j / 2 of the first register for even j and of the
// second for odd j: two planes of bytes woven into 16-bit words (from 0: the first 32
// words, from 32: the last 32).
struct alignas(64) ByteWeave {
    u8 index[64];
};
constexpr ByteWeave WeaveBytes(u32 from) {
    ByteWeave w{};
    for (u32 j = 0; j < 64; j++)
        w.index[j] = static_cast<u8>((j & 1 ? 64 : 0) + from + j / 2);
    return w;
}
constexpr ByteWeave FirstBytes = WeaveBytes(0), LastBytes = WeaveBytes(32);

// The same for 16-bit words woven into 32-bit pixels (from 0: the first 16, from 16: the
// next 16).
struct alignas(64) WordWeave {
    u16 index[32];
};
constexpr WordWeave WeaveWords(u32 from) {
    WordWeave w{};
    for (u32 j = 0; j < 32; j++)
        w.index[j] = static_cast<u16>((j & 1 ? 32 : 0) + from + j / 2);
    return w;
}
constexpr WordWeave FirstWords = WeaveWords(0), NextWords = WeaveWords(16);

// Byte `shift` / 8 of every entry of the lookup: a plane of 256 bytes in four registers.
template <class Entry> FRAME_VBMI_TARGET void LoadPlane(const Entry *lut, u32 shift, __m512i plane[4]) {
    alignas(64) u8 bytes[256];
    for (u32 i = 0; i < 256; i++)
        bytes[i] = static_cast<u8>(lut[i] >> shift);
    for (u32 k = 0; k < 4; k++)
        plane[k] = _mm512_load_si512(bytes + 64 * k);
}

// 64 lookups in one plane: the index's low seven bits pick a byte of a register pair, its
// top bit (`top`) picks the pair.
FRAME_VBMI_TARGET inline __m512i Look(__m512i index, __mmask64 top, const __m512i plane[4]) {
    return _mm512_mask_blend_epi8(top, _mm512_permutex2var_epi8(plane[0], index, plane[1]),
                                  _mm512_permutex2var_epi8(plane[2], index, plane[3]));
}

// Which lanes of output register `k` (of `lane` pixels each) hold one of the first n
// pixels of a step of 64: all of them unless the row ends in this step.
inline u64 TailMask(u32 n, u32 k, u32 lane) {
    const u32 from = k * lane;
    if (n <= from)
        return 0;
    const u32 left = n - from;
    return left >= lane ? (lane == 64 ? ~0ull : (1ull << lane) - 1) : (1ull << left) - 1;
}

FRAME_VBMI_TARGET void Vbmi16(const u8 *image, u32 width, u32 height, u8 *pixels, u32 pitch, const u16 *lut) {
    __m512i low[4], high[4];
    LoadPlane(lut, 0, low);
    LoadPlane(lut, 8, high);
    const __m512i first = _mm512_load_si512(FirstBytes.index), last = _mm512_load_si512(LastBytes.index);
    for (u32 y = 0; y < height; y++) {
        const u8 *src = image + static_cast<size_t>(y) * width;
        u8 *dst = pixels + static_cast<size_t>(y) * pitch;
        for (u32 x = 0; x < width; x += 64) {
            const u32 n = width - x;
            const __mmask64 in = TailMask(n, 0, 64);
            const __m512i index = _mm512_maskz_loadu_epi8(in, src + x);
            const __mmask64 top = _mm512_movepi8_mask(index);
            const __m512i l = Look(index, top, low), h = Look(index, top, high);
            const __m512i p0 = _mm512_permutex2var_epi8(l, first, h),
                          p1 = _mm512_permutex2var_epi8(l, last, h);
            if (n >= 64) {
                _mm512_storeu_si512(dst + 2 * x, p0);
                _mm512_storeu_si512(dst + 2 * x + 64, p1);
            } else {
                _mm512_mask_storeu_epi16(dst + 2 * x, static_cast<__mmask32>(TailMask(n, 0, 32)), p0);
                _mm512_mask_storeu_epi16(dst + 2 * x + 64, static_cast<__mmask32>(TailMask(n, 1, 32)), p1);
            }
        }
    }
}

FRAME_VBMI_TARGET void Vbmi32(const u8 *image, u32 width, u32 height, u8 *pixels, u32 pitch, const u32 *lut) {
    __m512i plane[4][4];
    for (u32 b = 0; b < 4; b++)
        LoadPlane(lut, 8 * b, plane[b]);
    const __m512i first = _mm512_load_si512(FirstBytes.index), last = _mm512_load_si512(LastBytes.index);
    const __m512i firstWords = _mm512_load_si512(FirstWords.index),
                  nextWords = _mm512_load_si512(NextWords.index);
    for (u32 y = 0; y < height; y++) {
        const u8 *src = image + static_cast<size_t>(y) * width;
        u8 *dst = pixels + static_cast<size_t>(y) * pitch;
        for (u32 x = 0; x < width; x += 64) {
            const u32 n = width - x;
            const __mmask64 in = TailMask(n, 0, 64);
            const __m512i index = _mm512_maskz_loadu_epi8(in, src + x);
            const __mmask64 top = _mm512_movepi8_mask(index);
            const __m512i b0 = Look(index, top, plane[0]), b1 = Look(index, top, plane[1]);
            const __m512i b2 = Look(index, top, plane[2]), b3 = Look(index, top, plane[3]);
            // Low and high halves of the 64 pixels, then the pixels, 16 a register.
            const __m512i low0 = _mm512_permutex2var_epi8(b0, first, b1),
                          low1 = _mm512_permutex2var_epi8(b0, last, b1);
            const __m512i high0 = _mm512_permutex2var_epi8(b2, first, b3),
                          high1 = _mm512_permutex2var_epi8(b2, last, b3);
            const __m512i p[4] = {_mm512_permutex2var_epi16(low0, firstWords, high0),
                                  _mm512_permutex2var_epi16(low0, nextWords, high0),
                                  _mm512_permutex2var_epi16(low1, firstWords, high1),
                                  _mm512_permutex2var_epi16(low1, nextWords, high1)};
            u8 *out = dst + 4 * static_cast<size_t>(x);
            if (n >= 64) {
                for (u32 k = 0; k < 4; k++)
                    _mm512_storeu_si512(out + 64 * k, p[k]);
            } else {
                for (u32 k = 0; k < 4; k++)
                    _mm512_mask_storeu_epi32(out + 64 * k, static_cast<__mmask16>(TailMask(n, k, 16)), p[k]);
            }
        }
    }
}

bool Detect() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}

#else

bool Detect() { return false; }

#endif

const bool HasVbmi = Detect();
bool UseVbmi = HasVbmi;

} // namespace

bool QorFrameConvert::Frame16(const u8 *image, u32 width, u32 height, u8 *pixels, u32 pitch, const u16 *lut) {
#if defined(FRAME_VBMI)
    if (UseVbmi) {
        Vbmi16(image, width, height, pixels, pitch, lut);
        return true;
    }
#else
    (void)image, (void)width, (void)height, (void)pixels, (void)pitch, (void)lut;
#endif
    return false;
}

bool QorFrameConvert::Frame32(const u8 *image, u32 width, u32 height, u8 *pixels, u32 pitch, const u32 *lut) {
#if defined(FRAME_VBMI)
    if (UseVbmi) {
        Vbmi32(image, width, height, pixels, pitch, lut);
        return true;
    }
#else
    (void)image, (void)width, (void)height, (void)pixels, (void)pitch, (void)lut;
#endif
    return false;
}

bool QorFrameConvert::HasVectorPath() { return HasVbmi; }

bool QorFrameConvert::UsesVectorPath() { return UseVbmi; }

void QorFrameConvert::UseVectorPath(bool on) { UseVbmi = on && HasVbmi; }
