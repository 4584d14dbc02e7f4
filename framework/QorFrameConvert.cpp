#include "framework/QorFrameConvert.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define FRAME_VBMI 1
#define FRAME_VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#endif

namespace {

#if defined(FRAME_VBMI)

// Indices of a two-register permute that weaves the elements of two registers into
// elements twice as wide: element j takes element `from` + j / 2 of the first register for
// even j and of the second for odd j. Bytes into 16-bit words (from 0: the first 32 words,
// from 32: the last 32), words into 32-bit pixels (from 0: the first 16, from 16: the next).
template <class Element> struct alignas(64) Weave {
    static constexpr u32 Count = 64 / sizeof(Element);
    Element index[Count];
};
template <class Element> constexpr Weave<Element> MakeWeave(u32 from) {
    Weave<Element> w{};
    for (u32 j = 0; j < Weave<Element>::Count; j++)
        w.index[j] = static_cast<Element>((j & 1 ? Weave<Element>::Count : 0) + from + j / 2);
    return w;
}
constexpr Weave<u8> FirstBytes = MakeWeave<u8>(0), LastBytes = MakeWeave<u8>(32);
constexpr Weave<u16> FirstWords = MakeWeave<u16>(0), NextWords = MakeWeave<u16>(16);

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

// One step of 64 pixels for each kind of lookup entry: the step takes the 64 indices and
// their top bits and stores the first n pixels (all 64 unless the row ends) at `out`.
template <class Entry> struct Step;

// 16-bit pixels: a plane of low bytes and one of high bytes, woven into two registers.
template <> struct Step<u16> {
    __m512i low[4], high[4], first, last;

    FRAME_VBMI_TARGET explicit Step(const u16 *lut) {
        LoadPlane(lut, 0, low);
        LoadPlane(lut, 8, high);
        first = _mm512_load_si512(FirstBytes.index);
        last = _mm512_load_si512(LastBytes.index);
    }
    FRAME_VBMI_TARGET void operator()(__m512i index, __mmask64 top, u32 n, u8 *out) const {
        const __m512i l = Look(index, top, low), h = Look(index, top, high);
        const __m512i p0 = _mm512_permutex2var_epi8(l, first, h), p1 = _mm512_permutex2var_epi8(l, last, h);
        if (n >= 64) {
            _mm512_storeu_si512(out, p0);
            _mm512_storeu_si512(out + 64, p1);
        } else {
            _mm512_mask_storeu_epi16(out, static_cast<__mmask32>(TailMask(n, 0, 32)), p0);
            _mm512_mask_storeu_epi16(out + 64, static_cast<__mmask32>(TailMask(n, 1, 32)), p1);
        }
    }
};

// 32-bit pixels: four planes woven into low and high halves, the halves into pixels.
template <> struct Step<u32> {
    __m512i plane[4][4], first, last, firstWords, nextWords;

    FRAME_VBMI_TARGET explicit Step(const u32 *lut) {
        for (u32 b = 0; b < 4; b++)
            LoadPlane(lut, 8 * b, plane[b]);
        first = _mm512_load_si512(FirstBytes.index);
        last = _mm512_load_si512(LastBytes.index);
        firstWords = _mm512_load_si512(FirstWords.index);
        nextWords = _mm512_load_si512(NextWords.index);
    }
    FRAME_VBMI_TARGET void operator()(__m512i index, __mmask64 top, u32 n, u8 *out) const {
        const __m512i b0 = Look(index, top, plane[0]), b1 = Look(index, top, plane[1]);
        const __m512i b2 = Look(index, top, plane[2]), b3 = Look(index, top, plane[3]);
        const __m512i low0 = _mm512_permutex2var_epi8(b0, first, b1),
                      low1 = _mm512_permutex2var_epi8(b0, last, b1);
        const __m512i high0 = _mm512_permutex2var_epi8(b2, first, b3),
                      high1 = _mm512_permutex2var_epi8(b2, last, b3);
        const __m512i p[4] = {_mm512_permutex2var_epi16(low0, firstWords, high0),
                              _mm512_permutex2var_epi16(low0, nextWords, high0),
                              _mm512_permutex2var_epi16(low1, firstWords, high1),
                              _mm512_permutex2var_epi16(low1, nextWords, high1)};
        for (u32 k = 0; k < 4; k++) {
            if (n >= 64)
                _mm512_storeu_si512(out + 64 * k, p[k]);
            else
                _mm512_mask_storeu_epi32(out + 64 * k, static_cast<__mmask16>(TailMask(n, k, 16)), p[k]);
        }
    }
};

// The rows in steps of 64 pixels; the last step of a row reads and writes only what is
// the row's.
template <class Entry>
FRAME_VBMI_TARGET void Vbmi(const u8 *image, u32 width, u32 height, u8 *pixels, u32 pitch, const Entry *lut) {
    const Step<Entry> step(lut);
    for (u32 y = 0; y < height; y++) {
        const u8 *src = image + static_cast<size_t>(y) * width;
        u8 *dst = pixels + static_cast<size_t>(y) * pitch;
        for (u32 x = 0; x < width; x += 64) {
            const u32 n = width - x;
            const __m512i index = _mm512_maskz_loadu_epi8(TailMask(n, 0, 64), src + x);
            step(index, _mm512_movepi8_mask(index), n, dst + sizeof(Entry) * x);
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
template <class Entry> void Vbmi(const u8 *, u32, u32, u8 *, u32, const Entry *) {}

#endif

const bool HasVbmi = Detect();
bool UseVbmi = HasVbmi;

template <class Entry>
bool Convert(const u8 *image, u32 width, u32 height, u8 *pixels, u32 pitch, const Entry *lut) {
    if (!UseVbmi)
        return false;
    Vbmi(image, width, height, pixels, pitch, lut);
    return true;
}

} // namespace

bool QorFrameConvert::Frame16(const u8 *image, u32 width, u32 height, u8 *pixels, u32 pitch, const u16 *lut) {
    return Convert(image, width, height, pixels, pitch, lut);
}

bool QorFrameConvert::Frame32(const u8 *image, u32 width, u32 height, u8 *pixels, u32 pitch, const u32 *lut) {
    return Convert(image, width, height, pixels, pitch, lut);
}

bool QorFrameConvert::HasVectorPath() { return HasVbmi; }

bool QorFrameConvert::UsesVectorPath() { return UseVbmi; }

void QorFrameConvert::UseVectorPath(bool on) { UseVbmi = on && HasVbmi; }
