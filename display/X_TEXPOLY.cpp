#include "display/X_TEXPOLY.h"

#include <climits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// One pixel of a row: the texel at (u, v) through the light row of the shade, all three with
// 16 fractional bits.
inline u8 Pixel(const u8 *page, const u8 *light, u32 u, u32 v, u32 shade) {
    const u32 texel = page[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)];
    return light[((shade >> 8) & 0xFF00) | texel];
}

#if defined(__SSE2__)
// start + k step for the lanes k = 0..3, modulo 2^32.
inline __m128i Lanes(u32 start, u32 step) {
    return _mm_add_epi32(
        _mm_set1_epi32(static_cast<s32>(start)),
        _mm_set_epi32(static_cast<s32>(3 * step), static_cast<s32>(2 * step), static_cast<s32>(step), 0));
}

// The word of four pixels: the texel's index in the page in the high half (u's texel byte
// stays in bits 16-23, v's moves from bits 16-23 to 24-31), the light row's offset in the
// low half (the shade's row moves to bits 8-15).
inline __m128i Words(__m128i u, __m128i v, __m128i shade) {
    const __m128i texel =
        _mm_or_si128(_mm_and_si128(u, _mm_set1_epi32(0x00FF0000)),
                     _mm_and_si128(_mm_slli_epi32(v, 8), _mm_set1_epi32(static_cast<s32>(0xFF000000u))));
    return _mm_or_si128(texel, _mm_and_si128(_mm_srli_epi32(shade, 8), _mm_set1_epi32(0x0000FF00)));
}
#endif

// Pixels x down to end of one row, x first: pixel k takes u + k du, v + k dv and shade +
// k dshade, modulo 2^32 as the sums pixel by pixel give them.
inline void FillRow(u8 *out, s32 x, s32 end, u32 u, u32 v, u32 shade, u32 du, u32 dv, u32 dshade,
                    const u8 *page, const u8 *light) {
#if defined(__SSE2__)
    // Eight pixels a round: their u, v and shade side by side make one word a pixel; the two
    // lookups and the store stay one pixel at a time.
    if (x - end + 1 >= 8) {
        const s32 x0 = x;
        __m128i u0 = Lanes(u, du), v0 = Lanes(v, dv), s0 = Lanes(shade, dshade);
        const __m128i u4 = _mm_set1_epi32(static_cast<s32>(4 * du)),
                      v4 = _mm_set1_epi32(static_cast<s32>(4 * dv)),
                      s4 = _mm_set1_epi32(static_cast<s32>(4 * dshade));
        __m128i u1 = _mm_add_epi32(u0, u4), v1 = _mm_add_epi32(v0, v4), s1 = _mm_add_epi32(s0, s4);
        const __m128i u8 = _mm_add_epi32(u4, u4), v8 = _mm_add_epi32(v4, v4), s8 = _mm_add_epi32(s4, s4);
        alignas(16) u32 word[8];
        for (; x - end + 1 >= 8; x -= 8) {
            _mm_store_si128(reinterpret_cast<__m128i *>(word), Words(u0, v0, s0));
            _mm_store_si128(reinterpret_cast<__m128i *>(word + 4), Words(u1, v1, s1));
            for (s32 j = 0; j < 8; j++)
                out[x - j] = light[(word[j] & 0xFFFF) + page[word[j] >> 16]];
            u0 = _mm_add_epi32(u0, u8);
            v0 = _mm_add_epi32(v0, v8);
            s0 = _mm_add_epi32(s0, s8);
            u1 = _mm_add_epi32(u1, u8);
            v1 = _mm_add_epi32(v1, v8);
            s1 = _mm_add_epi32(s1, s8);
        }
        const u32 done = static_cast<u32>(x0 - x);
        u += done * du;
        v += done * dv;
        shade += done * dshade;
    }
#endif
    for (; x >= end; x--) {
        out[x] = Pixel(page, light, u, v, shade);
        u += du;
        v += dv;
        shade += dshade;
    }
}

} // namespace

void TEXPOLY_DRAW(X_TEXPOLY_STATE &s) {
    const s64 rowLimit = s.height < X_TEXPOLY_STATE::EDGE_ROWS ? s.height : X_TEXPOLY_STATE::EDGE_ROWS;
    s32 top = INT_MAX, bottom = INT_MIN;

    // The edges into the table, each from its upper end P to its lower end C.
    for (u32 e = 0; e < 3; e++) {
        const u32 a = e, b = (e + 1) % 3;
        if (s.corner[a].y == s.corner[b].y)
            continue; // a horizontal edge adds no rows
        const bool down = s.corner[b].y > s.corner[a].y;
        const u32 p = down ? a : b, c = down ? b : a;
        const u32 side = down ? 0 : 1;
        const X_TEXPOLY_STATE::Corner &P = s.corner[p], &C = s.corner[c];
        const X_TEXPOLY_STATE::TexCoord &tP = s.texture[p], &tC = s.texture[c];
        const s64 height = static_cast<s64>(C.y) - P.y;
        const s64 rows = height >> 4;
        if (rows <= 0)
            continue;
        const s64 first = P.y >> 4;
        if (P.y < top)
            top = P.y;
        if (C.y > bottom)
            bottom = C.y;

        const s64 du = (static_cast<s64>(tC.u) - tP.u) * 65536 / rows;
        const s64 dv = (static_cast<s64>(tC.v) - tP.v) * 65536 / rows;
        const s64 dshade = (static_cast<s64>(C.shade) - P.shade) * 65536 / rows;
        const s64 dx = (static_cast<s64>(C.x) - P.x) * 65536 / height;
        s64 x = (static_cast<s64>(P.x) >> 4) * 65536;
        s64 u = static_cast<s64>(tP.u) * 65536, v = static_cast<s64>(tP.v) * 65536;
        s64 shade = static_cast<s64>(P.shade) * 65536;
        for (s64 i = 0; i < rows; i++) {
            const s64 row = first + i;
            if (row >= 0 && row < rowLimit) {
                X_TEXPOLY_STATE::Edge &entry = s.edge[row][side];
                entry.x = static_cast<u16>(x >> 16);
                entry.u = static_cast<s32>(u >> 8);
                entry.v = static_cast<s32>(v >> 8);
                entry.shade = static_cast<s32>(shade >> 8);
            }
            x += dx;
            u += du;
            v += dv;
            shade += dshade;
        }
    }
    if (top > bottom)
        return;

    // Each row from the right edge leftwards. The tables and the row's ends live in locals:
    // the pixel stores could otherwise alias them and force a reload per pixel.
    const u8 *page = s.page, *light = s.light;
    const s64 ringStart = s.firstRow < s.height ? s.firstRow : 0;
    const s32 last = static_cast<s32>(s.pitch) - 1;
    s64 from = top >> 4, to = bottom >> 4;
    if (from < 0)
        from = 0;
    if (to > rowLimit)
        to = rowLimit;
    for (s64 row = from; row < to; row++) {
        const X_TEXPOLY_STATE::Edge right = s.edge[row][0], left = s.edge[row][1];
        if (left.x >= right.x)
            continue;
        const s32 width = right.x - left.x;
        const s32 du = (left.u - right.u) / width;
        const s32 dv = (left.v - right.v) / width;
        const s32 dshade = (left.shade - right.shade) / width;
        s32 u = right.u, v = right.v, shade = right.shade;
        s32 x = right.x - 1;
        // A row reaching past the buffer starts at its last pixel (the caller's corners
        // should never ask for it).
        if (x > last) {
            const s64 skip = x - last;
            u = static_cast<s32>(u + du * skip);
            v = static_cast<s32>(v + dv * skip);
            shade = static_cast<s32>(shade + dshade * skip);
            x = last;
        }
        s64 at = row + ringStart;
        if (at >= static_cast<s64>(s.height))
            at -= s.height;
        u8 *out = s.destination + at * static_cast<s64>(s.pitch);
        // Unsigned steps: the same bits as the signed sums, without their overflow rules.
        FillRow(out, x, left.x, static_cast<u32>(u), static_cast<u32>(v), static_cast<u32>(shade),
                static_cast<u32>(du), static_cast<u32>(dv), static_cast<u32>(dshade), page, light);
    }
}
