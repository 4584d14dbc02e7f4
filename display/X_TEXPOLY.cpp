#include "display/X_TEXPOLY.h"

#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TEXPOLY_WIDE 1
#define TEXPOLY_WIDE_TARGET __attribute__((target("avx2")))
#define TEXPOLY_PAIR_TARGET __attribute__((target("avx2,avx512f,avx512vl")))
#endif

namespace {

// Steps are divisions truncated towards zero. An edge's are done in doubles: its numerator
// (an s32 difference times 65536) is exact in a double and below 2^53, so the correctly
// rounded quotient truncates to the integer one. The wide path's span steps multiply by
// 1/width nudged up by two units in the last place: the product then never falls below an
// exact quotient and stays further than 1/width from the next integer, for every
// |difference| <= 2^31 and width below 2^19.
double NudgedReciprocal(s32 width) {
    double r = 1.0 / width;
    u64 bits;
    memcpy(&bits, &r, sizeof bits);
    bits += 2;
    memcpy(&r, &bits, sizeof bits);
    return r;
}

// difference / width with the width's nudged reciprocal; the difference wraps as s32.
inline s32 SpanStep(u32 difference, double reciprocal) {
    return static_cast<s32>(static_cast<double>(static_cast<s32>(difference)) * reciprocal);
}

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

// One edge from its upper end P to its lower end C, as the walk finds it.
struct EdgeWalk {
    u32 side;  // 0 right, 1 left
    s64 first; // its first row
    s64 from;  // the rows [from, to) of it inside the edge table, counted from first
    s64 to;
    s64 x, u, v, shade;     // at its first row: x with 16 fractional bits, the others with 24
    s64 dx, du, dv, dshade; // per row
};

// Two edges that put the same values in the same rows, whatever side each is on.
inline bool SameEdge(const EdgeWalk &a, const EdgeWalk &b) {
    return a.first == b.first && a.from == b.from && a.to == b.to && a.x == b.x && a.u == b.u && a.v == b.v &&
           a.shade == b.shade && a.dx == b.dx && a.du == b.du && a.dv == b.dv && a.dshade == b.dshade;
}

// No edge before walk[f] writes a row of its side that walk[f] writes.
inline bool FirstInItsRows(const EdgeWalk *walk, u32 f) {
    const EdgeWalk &w = walk[f];
    for (u32 e = 0; e < f; e++)
        if (walk[e].side == w.side && walk[e].first + walk[e].from < w.first + w.to &&
            w.first + w.from < walk[e].first + walk[e].to)
            return false;
    return true;
}

// An edge's steps: u, v and shade per row, x per 1/16 pixel of height. Two divisions at a
// time, each rounded as alone.
void EdgeSteps(s64 u, s64 v, s64 shade, s64 rows, s64 x, s64 height, EdgeWalk &w) {
#if defined(__SSE2__)
    const __m128d a = _mm_div_pd(_mm_set_pd(static_cast<double>(v), static_cast<double>(u)),
                                 _mm_set1_pd(static_cast<double>(rows)));
    const __m128d b = _mm_div_pd(_mm_set_pd(static_cast<double>(x), static_cast<double>(shade)),
                                 _mm_set_pd(static_cast<double>(height), static_cast<double>(rows)));
    w.du = static_cast<s64>(_mm_cvtsd_f64(a));
    w.dv = static_cast<s64>(_mm_cvtsd_f64(_mm_unpackhi_pd(a, a)));
    w.dshade = static_cast<s64>(_mm_cvtsd_f64(b));
    w.dx = static_cast<s64>(_mm_cvtsd_f64(_mm_unpackhi_pd(b, b)));
#else
    auto step = [](s64 numerator, s64 divisor) {
        return static_cast<s64>(static_cast<double>(numerator) / static_cast<double>(divisor));
    };
    w.du = step(u, rows);
    w.dv = step(v, rows);
    w.dshade = step(shade, rows);
    w.dx = step(x, height);
#endif
}

// The edges that add rows, into walk[]; the triangle's rows [from, to) come back. False when
// it has none.
bool FindEdges(const X_TEXPOLY_STATE &s, EdgeWalk *walk, u32 &count, s64 &from, s64 &to) {
    const s64 rowLimit = s.height < X_TEXPOLY_STATE::EDGE_ROWS ? s.height : X_TEXPOLY_STATE::EDGE_ROWS;
    s32 top = INT_MAX, bottom = INT_MIN;
    count = 0;
    for (u32 e = 0; e < 3; e++) {
        const u32 a = e, b = (e + 1) % 3;
        if (s.corner[a].y == s.corner[b].y)
            continue; // a horizontal edge adds no rows
        const bool down = s.corner[b].y > s.corner[a].y;
        const u32 p = down ? a : b, c = down ? b : a;
        const X_TEXPOLY_STATE::Corner &P = s.corner[p], &C = s.corner[c];
        const X_TEXPOLY_STATE::TexCoord &tP = s.texture[p], &tC = s.texture[c];
        const s64 height = static_cast<s64>(C.y) - P.y;
        const s64 rows = height >> 4;
        if (rows <= 0)
            continue;
        if (P.y < top)
            top = P.y;
        if (C.y > bottom)
            bottom = C.y;
        EdgeWalk &w = walk[count++];
        w.side = down ? 0 : 1;
        w.first = P.y >> 4;
        w.from = w.first < 0 ? -w.first : 0;
        w.to = rowLimit - w.first < rows ? rowLimit - w.first : rows;
        EdgeSteps((static_cast<s64>(tC.u) - tP.u) * 65536, (static_cast<s64>(tC.v) - tP.v) * 65536,
                  (static_cast<s64>(C.shade) - P.shade) * 65536, rows, (static_cast<s64>(C.x) - P.x) * 65536,
                  height, w);
        w.x = (static_cast<s64>(P.x) >> 4) * 65536;
        w.u = static_cast<s64>(tP.u) * 65536;
        w.v = static_cast<s64>(tP.v) * 65536;
        w.shade = static_cast<s64>(P.shade) * 65536;
    }
    if (top > bottom)
        return false;
    from = top >> 4;
    to = bottom >> 4;
    if (from < 0)
        from = 0;
    if (to > rowLimit)
        to = rowLimit;
    return true;
}

// The value at row i of an edge: start + i step, modulo 2^64 as the sums row by row give it.
inline s64 At(s64 start, s64 step, s64 i) {
    return static_cast<s64>(static_cast<u64>(start) + static_cast<u64>(step) * static_cast<u64>(i));
}

void WalkEdge(X_TEXPOLY_STATE &s, const EdgeWalk &w) {
    u32 *ex = s.edgeX[w.side] + w.first;
    s32 *eu = s.edgeU[w.side] + w.first, *ev = s.edgeV[w.side] + w.first, *es = s.edgeShade[w.side] + w.first;
    // Unsigned sums: the bits of the signed ones, without their overflow rules.
    u64 x = static_cast<u64>(At(w.x, w.dx, w.from)), u = static_cast<u64>(At(w.u, w.du, w.from)),
        v = static_cast<u64>(At(w.v, w.dv, w.from)), shade = static_cast<u64>(At(w.shade, w.dshade, w.from));
    for (s64 i = w.from; i < w.to; i++) {
        ex[i] = static_cast<u16>(x >> 16);
        eu[i] = static_cast<s32>(u >> 8);
        ev[i] = static_cast<s32>(v >> 8);
        es[i] = static_cast<s32>(shade >> 8);
        x += static_cast<u64>(w.dx);
        u += static_cast<u64>(w.du);
        v += static_cast<u64>(w.dv);
        shade += static_cast<u64>(w.dshade);
    }
}

// Each row from the right edge leftwards. The tables and the row's ends live in locals: the
// pixel stores could otherwise alias them and force a reload per pixel.
void FillRows(X_TEXPOLY_STATE &s, s64 from, s64 to) {
    const u8 *page = s.page, *light = s.light;
    const s64 ringStart = s.firstRow < s.height ? s.firstRow : 0;
    const s32 last = static_cast<s32>(s.pitch) - 1;
    for (s64 row = from; row < to; row++) {
        const s32 rightX = static_cast<s32>(s.edgeX[0][row]), leftX = static_cast<s32>(s.edgeX[1][row]);
        if (leftX >= rightX)
            continue;
        const s32 width = rightX - leftX;
        // Differences wrap as s32. Here a division is quicker than the reciprocal, whose
        // latency the row would wait for.
        const s32 du = static_cast<s32>(static_cast<u32>(s.edgeU[1][row]) - s.edgeU[0][row]) / width;
        const s32 dv = static_cast<s32>(static_cast<u32>(s.edgeV[1][row]) - s.edgeV[0][row]) / width;
        const s32 dshade =
            static_cast<s32>(static_cast<u32>(s.edgeShade[1][row]) - s.edgeShade[0][row]) / width;
        // Unsigned values and steps: the same bits as the signed sums, without their overflow rules.
        u32 u = static_cast<u32>(s.edgeU[0][row]), v = static_cast<u32>(s.edgeV[0][row]),
            shade = static_cast<u32>(s.edgeShade[0][row]);
        s32 x = rightX - 1;
        // A row reaching past the buffer starts at its last pixel (the caller's corners
        // should never ask for it).
        if (x > last) {
            const u32 skip = static_cast<u32>(x - last);
            u += static_cast<u32>(du) * skip;
            v += static_cast<u32>(dv) * skip;
            shade += static_cast<u32>(dshade) * skip;
            x = last;
        }
        s64 at = row + ringStart;
        if (at >= static_cast<s64>(s.height))
            at -= s.height;
        u8 *out = s.destination + at * static_cast<s64>(s.pitch);
        FillRow(out, x, leftX, u, v, shade, static_cast<u32>(du), static_cast<u32>(dv),
                static_cast<u32>(dshade), page, light);
    }
}

#if defined(TEXPOLY_WIDE)
// The wide path. The edge walk makes eight rows of a value at once in 32-bit lanes; the rows
// are prepared eight at a time (the edge table's arrays side by side), and each row's pixels
// go eight at a time: their texel and light offsets in one vector, the two lookups and the
// store one pixel at a time. Where the processor has 512-bit vectors, a tile's two triangles
// go row by row together, a row of both as one run where they meet.

// An edge's value at its rows as eight 32-bit lanes, rows i.. i + 7 of the walk: the bits
// 8-39 of start + i step, which the table keeps. The sum splits into its bits from 8 up
// and its lowest eight, whose carry a second sum keeps: floor((S + i D) / 256) =
// floor(S / 256) + i floor(D / 256) + floor((S mod 256 + i (D mod 256)) / 256). The
// second sum stays small over an edge table's rows; the first is wanted modulo 2^32.
struct WideEdgeValue {
    __m256i high, low, highStep, lowStep;
};

TEXPOLY_WIDE_TARGET __attribute__((always_inline)) inline WideEdgeValue WideValue(s64 start, s64 step) {
    const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const u32 sh = static_cast<u32>(static_cast<u64>(start >> 8)), sl = static_cast<u32>(start & 255);
    const u32 dh = static_cast<u32>(static_cast<u64>(step >> 8)), dl = static_cast<u32>(step & 255);
    WideEdgeValue e;
    e.high = _mm256_add_epi32(_mm256_set1_epi32(static_cast<s32>(sh)),
                              _mm256_mullo_epi32(iota, _mm256_set1_epi32(static_cast<s32>(dh))));
    e.low = _mm256_add_epi32(_mm256_set1_epi32(static_cast<s32>(sl)),
                             _mm256_mullo_epi32(iota, _mm256_set1_epi32(static_cast<s32>(dl))));
    e.highStep = _mm256_set1_epi32(static_cast<s32>(dh * 8));
    e.lowStep = _mm256_set1_epi32(static_cast<s32>(dl * 8));
    return e;
}

TEXPOLY_WIDE_TARGET __attribute__((always_inline)) inline __m256i WideValueRows(WideEdgeValue &e) {
    const __m256i rows = _mm256_add_epi32(e.high, _mm256_srli_epi32(e.low, 8));
    e.high = _mm256_add_epi32(e.high, e.highStep);
    e.low = _mm256_add_epi32(e.low, e.lowStep);
    return rows;
}

// The edge into s's table; where twin is given, into its table too, on side twinSide (the edge
// two triangles share, walked once).
TEXPOLY_WIDE_TARGET __attribute__((always_inline)) inline void
WalkEdgeRows(X_TEXPOLY_STATE &s, const EdgeWalk &w, X_TEXPOLY_STATE *twin, u32 twinSide) {
    if (w.from >= w.to)
        return;
    u32 *ex = s.edgeX[w.side] + w.first;
    s32 *eu = s.edgeU[w.side] + w.first, *ev = s.edgeV[w.side] + w.first, *es = s.edgeShade[w.side] + w.first;
    X_TEXPOLY_STATE &t = twin ? *twin : s;
    const u32 tSide = twin ? twinSide : w.side;
    u32 *tx = t.edgeX[tSide] + w.first;
    s32 *tu = t.edgeU[tSide] + w.first, *tv = t.edgeV[tSide] + w.first, *ts = t.edgeShade[tSide] + w.first;
    const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // The column is bits 16-31 of x: a sum modulo 2^32 is enough. The others start at the
    // edge's first row inside the table, from where at most a table's rows follow.
    const u32 x0 = static_cast<u32>(static_cast<u64>(At(w.x, w.dx, w.from))), dx = static_cast<u32>(w.dx);
    __m256i X = _mm256_add_epi32(_mm256_set1_epi32(static_cast<s32>(x0)),
                                 _mm256_mullo_epi32(iota, _mm256_set1_epi32(static_cast<s32>(dx))));
    const __m256i dX = _mm256_set1_epi32(static_cast<s32>(dx * 8));
    WideEdgeValue U = WideValue(At(w.u, w.du, w.from), w.du), V = WideValue(At(w.v, w.dv, w.from), w.dv),
                  S = WideValue(At(w.shade, w.dshade, w.from), w.dshade);
    for (s64 i = w.from; i < w.to; i += 8) {
        const __m256i x = _mm256_srli_epi32(X, 16);
        X = _mm256_add_epi32(X, dX);
        const __m256i u = WideValueRows(U), v = WideValueRows(V), sh = WideValueRows(S);
        if (w.to - i >= 8) {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(ex + i), x);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(eu + i), u);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(ev + i), v);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(es + i), sh);
            if (twin) {
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(tx + i), x);
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(tu + i), u);
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(tv + i), v);
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(ts + i), sh);
            }
        } else {
            // The rows past the edge's last may belong to another edge of the same side.
            const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<s32>(w.to - i)), iota);
            _mm256_maskstore_epi32(reinterpret_cast<int *>(ex + i), keep, x);
            _mm256_maskstore_epi32(reinterpret_cast<int *>(eu + i), keep, u);
            _mm256_maskstore_epi32(reinterpret_cast<int *>(ev + i), keep, v);
            _mm256_maskstore_epi32(reinterpret_cast<int *>(es + i), keep, sh);
            if (twin) {
                _mm256_maskstore_epi32(reinterpret_cast<int *>(tx + i), keep, x);
                _mm256_maskstore_epi32(reinterpret_cast<int *>(tu + i), keep, u);
                _mm256_maskstore_epi32(reinterpret_cast<int *>(tv + i), keep, v);
                _mm256_maskstore_epi32(reinterpret_cast<int *>(ts + i), keep, sh);
            }
        }
    }
}

TEXPOLY_WIDE_TARGET void WideWalkEdge(X_TEXPOLY_STATE &s, const EdgeWalk &w) {
    WalkEdgeRows(s, w, nullptr, 0);
}

// The same for the processors with 512-bit vectors, whose 32 vector registers hold the walk's
// values without going to memory.
TEXPOLY_PAIR_TARGET void PairWalkEdge(X_TEXPOLY_STATE &s, const EdgeWalk &w, X_TEXPOLY_STATE *twin = nullptr,
                                      u32 twinSide = 0) {
    WalkEdgeRows(s, w, twin, twinSide);
}

// What the row loop needs of one row, prepared for eight rows at once.
struct alignas(32) WideRows {
    s32 count[8];                   // pixels of the row, 0 for none
    s32 x[8];                       // its first (rightmost) pixel
    s32 u[8], v[8], shade[8];       // at that pixel; v shifted left by 8
    s32 du[8], dv[8], dshade[8];    // per pixel; dv shifted left by 8
    s32 du8[8], dv8[8], dshade8[8]; // per eight pixels, the same
};

TEXPOLY_WIDE_TARGET __attribute__((always_inline)) inline __m256i Load8(const void *p) {
    return _mm256_loadu_si256(static_cast<const __m256i *>(p));
}

// trunc(difference / width) for eight lanes, by the nudged reciprocals of the widths.
TEXPOLY_WIDE_TARGET __attribute__((always_inline)) inline __m256i WideSteps(__m256i difference, __m256d low,
                                                                            __m256d high) {
    const __m128i a =
        _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(difference)), low));
    const __m128i b =
        _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(difference, 1)), high));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
}

TEXPOLY_WIDE_TARGET __attribute__((always_inline)) inline void WidePrepare(const X_TEXPOLY_STATE &s, s64 base,
                                                                           s64 from, s64 to, WideRows &r) {
    const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i rightX = Load8(s.edgeX[0] + base), leftX = Load8(s.edgeX[1] + base);
    const __m256i width = _mm256_sub_epi32(rightX, leftX);
    // Rows outside the triangle's [from, to) and rows without pixels get a width of 1 for
    // the division and a count of 0. The bounds are clamped: a triangle may lie far from the
    // eight rows.
    const s64 first = from - base < -1 ? -1 : from - base > 8 ? 8 : from - base;
    const s64 end = to - base < 0 ? 0 : to - base > 8 ? 8 : to - base;
    const __m256i live = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<s32>(end)), iota),
                         _mm256_cmpgt_epi32(iota, _mm256_set1_epi32(static_cast<s32>(first - 1)))),
        _mm256_cmpgt_epi32(width, _mm256_setzero_si256()));
    const __m256i divisor = _mm256_blendv_epi8(_mm256_set1_epi32(1), width, live);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256i two = _mm256_set1_epi64x(2);
    const __m256d low = _mm256_castsi256_pd(_mm256_add_epi64(
        _mm256_castpd_si256(_mm256_div_pd(one, _mm256_cvtepi32_pd(_mm256_castsi256_si128(divisor)))), two));
    const __m256d high = _mm256_castsi256_pd(_mm256_add_epi64(
        _mm256_castpd_si256(_mm256_div_pd(one, _mm256_cvtepi32_pd(_mm256_extracti128_si256(divisor, 1)))),
        two));
    const __m256i rightU = Load8(s.edgeU[0] + base), rightV = Load8(s.edgeV[0] + base),
                  rightShade = Load8(s.edgeShade[0] + base);
    const __m256i du = WideSteps(_mm256_sub_epi32(Load8(s.edgeU[1] + base), rightU), low, high);
    const __m256i dv = WideSteps(_mm256_sub_epi32(Load8(s.edgeV[1] + base), rightV), low, high);
    const __m256i dshade = WideSteps(_mm256_sub_epi32(Load8(s.edgeShade[1] + base), rightShade), low, high);
    __m256i x = _mm256_sub_epi32(rightX, _mm256_set1_epi32(1));
    __m256i u = rightU, v = rightV, shade = rightShade;
    // A row reaching past the buffer starts at its last pixel (the caller's corners should
    // never ask for it).
    const __m256i last = _mm256_set1_epi32(static_cast<s32>(s.pitch) - 1);
    const __m256i past = _mm256_and_si256(_mm256_cmpgt_epi32(x, last), live);
    if (!_mm256_testz_si256(past, past)) {
        const __m256i skip = _mm256_and_si256(_mm256_sub_epi32(x, last), past);
        u = _mm256_add_epi32(u, _mm256_mullo_epi32(du, skip));
        v = _mm256_add_epi32(v, _mm256_mullo_epi32(dv, skip));
        shade = _mm256_add_epi32(shade, _mm256_mullo_epi32(dshade, skip));
        x = _mm256_blendv_epi8(x, last, past);
    }
    const __m256i count =
        _mm256_and_si256(_mm256_add_epi32(_mm256_sub_epi32(x, leftX), _mm256_set1_epi32(1)), live);
    _mm256_store_si256(reinterpret_cast<__m256i *>(r.count), count);
    _mm256_store_si256(reinterpret_cast<__m256i *>(r.x), x);
    _mm256_store_si256(reinterpret_cast<__m256i *>(r.u), u);
    _mm256_store_si256(reinterpret_cast<__m256i *>(r.v), _mm256_slli_epi32(v, 8));
    _mm256_store_si256(reinterpret_cast<__m256i *>(r.shade), shade);
    _mm256_store_si256(reinterpret_cast<__m256i *>(r.du), du);
    _mm256_store_si256(reinterpret_cast<__m256i *>(r.dv), _mm256_slli_epi32(dv, 8));
    _mm256_store_si256(reinterpret_cast<__m256i *>(r.dshade), dshade);
    _mm256_store_si256(reinterpret_cast<__m256i *>(r.du8), _mm256_slli_epi32(du, 3));
    _mm256_store_si256(reinterpret_cast<__m256i *>(r.dv8), _mm256_slli_epi32(dv, 11));
    _mm256_store_si256(reinterpret_cast<__m256i *>(r.dshade8), _mm256_slli_epi32(dshade, 3));
}

// The word of eight pixels whose u, v << 8 and shade are in the lanes: u's texel byte stays
// at bits 16-23, v's sits at 24-31 (the page offset is the high half), the light row's
// offset is in bits 8-15.
TEXPOLY_WIDE_TARGET __attribute__((always_inline)) inline __m256i WideWord(__m256i u, __m256i v,
                                                                           __m256i shade) {
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(u, _mm256_set1_epi32(0x00FF0000)),
                        _mm256_and_si256(v, _mm256_set1_epi32(static_cast<s32>(0xFF000000u)))),
        _mm256_and_si256(_mm256_srli_epi32(shade, 8), _mm256_set1_epi32(0x0000FF00)));
}

// Eight pixels from at leftwards (count of them written, at most 8) of the words in the lanes
// (their bits 0-7 zero: the low half is the light row's offset as it stands).
// The eight words two to a general register: the pixels then need no index loads.
TEXPOLY_WIDE_TARGET __attribute__((always_inline)) inline void WordPairs(__m256i word, u64 *pair) {
    const __m128i low = _mm256_castsi256_si128(word), high = _mm256_extracti128_si256(word, 1);
    pair[0] = static_cast<u64>(_mm_cvtsi128_si64(low));
    pair[1] = static_cast<u64>(_mm_extract_epi64(low, 1));
    pair[2] = static_cast<u64>(_mm_cvtsi128_si64(high));
    pair[3] = static_cast<u64>(_mm_extract_epi64(high, 1));
}

// The pixel of word j of the eight, from their pairs.
inline u8 PixelOf(const u64 *pair, s32 j, const u8 *page, const u8 *light) {
    const u64 w = pair[j >> 1];
    if (j & 1)
        return light[((w >> 32) & 0xFFFF) + page[w >> 48]];
    return light[(w & 0xFFFF) + page[static_cast<u32>(w) >> 16]];
}

TEXPOLY_WIDE_TARGET __attribute__((always_inline)) inline void WidePixels(u8 *at, s32 count, __m256i word,
                                                                          const u8 *page, const u8 *light) {
    u64 pair[4];
    WordPairs(word, pair);
    auto pixel = [&](s32 j) { at[-j] = PixelOf(pair, j, page, light); };
    if (count == 8) {
        for (s32 j = 0; j < 8; j++)
            pixel(j);
    } else {
        for (s32 j = 0; j < count; j++)
            pixel(j);
    }
}

// Row i of the prepared rows, into the buffer row that starts at line.
TEXPOLY_WIDE_TARGET __attribute__((always_inline)) inline void WideRow(u8 *line, const WideRows &r, s32 i,
                                                                       const u8 *page, const u8 *light) {
    const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const s32 n = r.count[i];
    u8 *o = line + r.x[i];
    const __m256i du = _mm256_set1_epi32(r.du[i]), dv = _mm256_set1_epi32(r.dv[i]),
                  dshade = _mm256_set1_epi32(r.dshade[i]);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(r.u[i]), _mm256_mullo_epi32(iota, du));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(r.v[i]), _mm256_mullo_epi32(iota, dv));
    __m256i shade = _mm256_add_epi32(_mm256_set1_epi32(r.shade[i]), _mm256_mullo_epi32(iota, dshade));
    if (n < 8) {
        WidePixels(o, n, WideWord(u, v, shade), page, light);
        return;
    }
    const __m256i du8 = _mm256_set1_epi32(r.du8[i]), dv8 = _mm256_set1_epi32(r.dv8[i]),
                  dshade8 = _mm256_set1_epi32(r.dshade8[i]);
    for (s32 m = n >> 3;;) {
        WidePixels(o, 8, WideWord(u, v, shade), page, light);
        if (--m == 0)
            break;
        o -= 8;
        u = _mm256_add_epi32(u, du8);
        v = _mm256_add_epi32(v, dv8);
        shade = _mm256_add_epi32(shade, dshade8);
    }
    if (n & 7) {
        // The last eight end at the row's end and overlap the eight before, whose pixels
        // they draw again alike: cheaper than a round of fewer.
        const s32 tail = n & 7;
        const u32 t = static_cast<u32>(tail);
        u = _mm256_add_epi32(u, _mm256_set1_epi32(static_cast<s32>(static_cast<u32>(r.du[i]) * t)));
        v = _mm256_add_epi32(v, _mm256_set1_epi32(static_cast<s32>(static_cast<u32>(r.dv[i]) * t)));
        shade =
            _mm256_add_epi32(shade, _mm256_set1_epi32(static_cast<s32>(static_cast<u32>(r.dshade[i]) * t)));
        WidePixels(o - tail, 8, WideWord(u, v, shade), page, light);
    }
}

TEXPOLY_WIDE_TARGET void WideFillRows(X_TEXPOLY_STATE &s, s64 from, s64 to) {
    const u8 *page = s.page, *light = s.light;
    const s64 height = s.height, pitch = s.pitch;
    s64 at = from + (s.firstRow < s.height ? s.firstRow : 0);
    if (at >= height)
        at -= height;
    WideRows r;
    for (s64 base = from; base < to; base += 8) {
        WidePrepare(s, base, from, to, r);
        const s32 rows = to - base < 8 ? static_cast<s32>(to - base) : 8;
        for (s32 i = 0; i < rows; i++, at = at + 1 == height ? 0 : at + 1)
            if (r.count[i] > 0)
                WideRow(s.destination + at * pitch, r, i, page, light);
    }
}

// The words of eight pixels as WidePixels reads them: bits 16-31 as WideWord's, 8-15 the
// light row, 0-7 zero. Each word is a byte shuffle (the shade's row byte to bits 8-15, zero
// around it) and two bitwise selects.
TEXPOLY_PAIR_TARGET __attribute__((always_inline)) inline __m256i PairWord(__m256i u, __m256i v,
                                                                           __m256i shade) {
    // c ? a : b bit by bit (its truth table 0xE4), the mask c: u where the mask's bit is
    // set, v elsewhere; then that where its bit is set, the shade's row elsewhere.
    const __m256i texel = _mm256_ternarylogic_epi32(u, v, _mm256_set1_epi32(0x00FF0000), 0xE4);
    const __m256i row = _mm256_shuffle_epi8(
        shade, _mm256_setr_epi32(static_cast<s32>(0x80800280u), static_cast<s32>(0x80800680u),
                                 static_cast<s32>(0x80800A80u), static_cast<s32>(0x80800E80u),
                                 static_cast<s32>(0x80800280u), static_cast<s32>(0x80800680u),
                                 static_cast<s32>(0x80800A80u), static_cast<s32>(0x80800E80u)));
    return _mm256_ternarylogic_epi32(texel, row, _mm256_set1_epi32(static_cast<s32>(0xFFFF0000u)), 0xE4);
}

// Eight pixels of a run of two triangles: right's values where lane < 0, left's elsewhere,
// chosen before the word is made.
TEXPOLY_PAIR_TARGET __attribute__((always_inline)) inline __m256i
WideJoinedWord(__m256i uR, __m256i vR, __m256i sR, __m256i uL, __m256i vL, __m256i sL, __m256i lane) {
    const __mmask8 right = _mm256_cmpgt_epi32_mask(_mm256_setzero_si256(), lane);
    return PairWord(_mm256_mask_blend_epi32(right, uL, uR), _mm256_mask_blend_epi32(right, vL, vR),
                    _mm256_mask_blend_epi32(right, sL, sR));
}

// step x times in every lane, modulo 2^32.
TEXPOLY_PAIR_TARGET __attribute__((always_inline)) inline __m256i Times(u32 times, s32 step) {
    return _mm256_set1_epi32(static_cast<s32>(static_cast<u32>(step) * times));
}

// One row of two triangles that meet in it: right's pixels, then left's, which end where
// right's begin, as one run from right's first pixel leftwards. Each pixel takes the values
// of its own triangle, as the two rows drawn one after the other give them.
TEXPOLY_PAIR_TARGET __attribute__((always_inline)) inline void
WideJoinedRow(u8 *line, const WideRows &right, const WideRows &left, s32 i, const u8 *page, const u8 *light) {
    const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const s32 split = right.count[i], n = split + left.count[i];
    u8 *o = line + right.x[i];
    const __m256i duR = _mm256_set1_epi32(right.du[i]), dvR = _mm256_set1_epi32(right.dv[i]),
                  dsR = _mm256_set1_epi32(right.dshade[i]);
    const __m256i duL = _mm256_set1_epi32(left.du[i]), dvL = _mm256_set1_epi32(left.dv[i]),
                  dsL = _mm256_set1_epi32(left.dshade[i]);
    // Lane k of the run is pixel k of right, or pixel k - split of left (modulo 2^32, the
    // same sums); below 0 it is right's.
    __m256i lane = _mm256_sub_epi32(iota, _mm256_set1_epi32(split));
    __m256i uR = _mm256_add_epi32(_mm256_set1_epi32(right.u[i]), _mm256_mullo_epi32(iota, duR));
    __m256i vR = _mm256_add_epi32(_mm256_set1_epi32(right.v[i]), _mm256_mullo_epi32(iota, dvR));
    __m256i sR = _mm256_add_epi32(_mm256_set1_epi32(right.shade[i]), _mm256_mullo_epi32(iota, dsR));
    __m256i uL = _mm256_add_epi32(_mm256_set1_epi32(left.u[i]), _mm256_mullo_epi32(lane, duL));
    __m256i vL = _mm256_add_epi32(_mm256_set1_epi32(left.v[i]), _mm256_mullo_epi32(lane, dvL));
    __m256i sL = _mm256_add_epi32(_mm256_set1_epi32(left.shade[i]), _mm256_mullo_epi32(lane, dsL));
    if (n < 8) {
        WidePixels(o, n, WideJoinedWord(uR, vR, sR, uL, vL, sL, lane), page, light);
        return;
    }
    const __m256i duR8 = _mm256_set1_epi32(right.du8[i]), dvR8 = _mm256_set1_epi32(right.dv8[i]),
                  dsR8 = _mm256_set1_epi32(right.dshade8[i]), duL8 = _mm256_set1_epi32(left.du8[i]),
                  dvL8 = _mm256_set1_epi32(left.dv8[i]), dsL8 = _mm256_set1_epi32(left.dshade8[i]),
                  eight = _mm256_set1_epi32(8);
    for (s32 m = n >> 3;;) {
        WidePixels(o, 8, WideJoinedWord(uR, vR, sR, uL, vL, sL, lane), page, light);
        if (--m == 0)
            break;
        o -= 8;
        uR = _mm256_add_epi32(uR, duR8);
        vR = _mm256_add_epi32(vR, dvR8);
        sR = _mm256_add_epi32(sR, dsR8);
        uL = _mm256_add_epi32(uL, duL8);
        vL = _mm256_add_epi32(vL, dvL8);
        sL = _mm256_add_epi32(sL, dsL8);
        lane = _mm256_add_epi32(lane, eight);
    }
    if (n & 7) {
        // As in a single row: the last eight end at the run's end.
        // The steps come again from the prepared rows, not from registers kept through the
        // loop for this seldom case.
        const s32 tail = n & 7;
        const u32 t = static_cast<u32>(tail);
        uR = _mm256_add_epi32(uR, Times(t, right.du[i]));
        vR = _mm256_add_epi32(vR, Times(t, right.dv[i]));
        sR = _mm256_add_epi32(sR, Times(t, right.dshade[i]));
        uL = _mm256_add_epi32(uL, Times(t, left.du[i]));
        vL = _mm256_add_epi32(vL, Times(t, left.dv[i]));
        sL = _mm256_add_epi32(sL, Times(t, left.dshade[i]));
        lane = _mm256_add_epi32(lane, _mm256_set1_epi32(tail));
        WidePixels(o - tail, 8, WideJoinedWord(uR, vR, sR, uL, vL, sL, lane), page, light);
    }
}

// Eight rows of two triangles that meet in each of them in runs over the same pixels, as the
// rows of a tile between its upper and its lower corners do: the rows side by side in the
// lanes, a pixel of each a round, with no setting up of a row. Row i starts at line + i pitch.
TEXPOLY_PAIR_TARGET __attribute__((always_inline)) inline void
WideJoinedBlock(u8 *line, s64 pitch, const WideRows &right, const WideRows &left, const u8 *page,
                const u8 *light) {
    const s32 n = right.count[0] + left.count[0];
    const __m256i split = Load8(right.count);
    const __m256i duR = Load8(right.du), dvR = Load8(right.dv), dsR = Load8(right.dshade);
    const __m256i duL = Load8(left.du), dvL = Load8(left.dv), dsL = Load8(left.dshade);
    __m256i uR = Load8(right.u), vR = Load8(right.v), sR = Load8(right.shade);
    // Left's values at pixel k of the run are its own at pixel k - split (modulo 2^32, the
    // same sums).
    __m256i uL = _mm256_sub_epi32(Load8(left.u), _mm256_mullo_epi32(split, duL));
    __m256i vL = _mm256_sub_epi32(Load8(left.v), _mm256_mullo_epi32(split, dvL));
    __m256i sL = _mm256_sub_epi32(Load8(left.shade), _mm256_mullo_epi32(split, dsL));
    __m256i k = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    // Rows 0-3 from o, rows 4-7 from o + 4 pitch: each row's pixel is then one address
    // away from two pointers and two row offsets.
    u8 *o = line + right.x[0], *o4 = o + 4 * pitch;
    const s64 pitch3 = 3 * pitch;
    for (s32 j = 0; j < n; j++, o--, o4--) {
        const __mmask8 isRight = _mm256_cmpgt_epi32_mask(split, k);
        const __m256i word =
            PairWord(_mm256_mask_blend_epi32(isRight, uL, uR), _mm256_mask_blend_epi32(isRight, vL, vR),
                     _mm256_mask_blend_epi32(isRight, sL, sR));
        u64 pair[4];
        WordPairs(word, pair);
        for (s32 r = 0; r < 8; r++)
            (r < 4 ? o : o4)[(r & 3) == 3 ? pitch3 : (r & 3) * pitch] = PixelOf(pair, r, page, light);
        uR = _mm256_add_epi32(uR, duR);
        vR = _mm256_add_epi32(vR, dvR);
        sR = _mm256_add_epi32(sR, dsR);
        uL = _mm256_add_epi32(uL, duL);
        vL = _mm256_add_epi32(vL, dvL);
        sL = _mm256_add_epi32(sL, dsL);
        k = _mm256_add_epi32(k, one);
    }
}

// Whether the eight rows are right's and left's runs that meet in every row and cover the same
// pixels in all of them.
TEXPOLY_PAIR_TARGET __attribute__((always_inline)) inline bool JoinedBlock(const WideRows &right,
                                                                           const WideRows &left) {
    const __m256i nR = Load8(right.count), nL = Load8(left.count), xR = Load8(right.x);
    const __m256i n = _mm256_add_epi32(nR, nL);
    const __mmask8 ok = _mm256_cmpgt_epi32_mask(nR, _mm256_setzero_si256()) &
                        _mm256_cmpgt_epi32_mask(nL, _mm256_setzero_si256()) &
                        _mm256_cmpeq_epi32_mask(Load8(left.x), _mm256_sub_epi32(xR, nR)) &
                        _mm256_cmpeq_epi32_mask(xR, _mm256_set1_epi32(right.x[0])) &
                        _mm256_cmpeq_epi32_mask(n, _mm256_set1_epi32(right.count[0] + left.count[0]));
    return ok == 0xFF;
}

// Two triangles, the first before the second, row by row: where their rows meet, as one run.
TEXPOLY_PAIR_TARGET void WideFillPair(X_TEXPOLY_STATE &a, s64 fromA, s64 toA, X_TEXPOLY_STATE &b, s64 fromB,
                                      s64 toB) {
    const u8 *light = a.light;
    const s64 height = a.height, pitch = a.pitch;
    const s64 from = fromA < fromB ? fromA : fromB, to = toA > toB ? toA : toB;
    s64 at = from + (a.firstRow < a.height ? a.firstRow : 0);
    if (at >= height)
        at -= height;
    WideRows ra, rb;
    for (s64 base = from; base < to; base += 8) {
        // Eight rows outside a triangle's have no pixels of it.
        if (base < toA && base + 8 > fromA)
            WidePrepare(a, base, fromA, toA, ra);
        else
            memset(ra.count, 0, sizeof ra.count);
        if (base < toB && base + 8 > fromB)
            WidePrepare(b, base, fromB, toB, rb);
        else
            memset(rb.count, 0, sizeof rb.count);
        const s32 rows = to - base < 8 ? static_cast<s32>(to - base) : 8;
        if (rows == 8 && at + 8 <= height && a.page == b.page) {
            if (JoinedBlock(rb, ra)) {
                WideJoinedBlock(a.destination + at * pitch, pitch, rb, ra, a.page, light);
                at = at + 8 == height ? 0 : at + 8;
                continue;
            }
            if (JoinedBlock(ra, rb)) {
                WideJoinedBlock(a.destination + at * pitch, pitch, ra, rb, a.page, light);
                at = at + 8 == height ? 0 : at + 8;
                continue;
            }
        }
        for (s32 i = 0; i < rows; i++, at = at + 1 == height ? 0 : at + 1) {
            u8 *line = a.destination + at * pitch;
            const s32 nA = ra.count[i], nB = rb.count[i];
            if (nA > 0 && nB > 0 && a.page == b.page) {
                if (ra.x[i] == rb.x[i] - nB) {
                    WideJoinedRow(line, rb, ra, i, a.page, light);
                    continue;
                }
                if (rb.x[i] == ra.x[i] - nA) {
                    WideJoinedRow(line, ra, rb, i, a.page, light);
                    continue;
                }
            }
            if (nA > 0)
                WideRow(line, ra, i, a.page, light);
            if (nB > 0)
                WideRow(line, rb, i, b.page, b.light);
        }
    }
}

bool WideSupported() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
bool WIDE_FILL = WideSupported();

// A tile's two triangles in one pass need 32 vector registers and the bitwise selects of the
// processors with 512-bit vectors.
bool PairSupported() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512vl");
}
const bool PAIR_FILL = PairSupported();
#else
bool WIDE_FILL = false;
#endif

} // namespace

s32 TEXPOLY_SpanStep(s32 difference, s32 width) {
    return SpanStep(static_cast<u32>(difference), NudgedReciprocal(width));
}

bool TEXPOLY_HasWideFill() {
#if defined(TEXPOLY_WIDE)
    return WideSupported();
#else
    return false;
#endif
}

void TEXPOLY_UseWideFill(bool on) { WIDE_FILL = on && TEXPOLY_HasWideFill(); }

bool TEXPOLY_UsesWideFill() { return WIDE_FILL; }

void TEXPOLY_DRAW_PAIR(X_TEXPOLY_STATE &first, X_TEXPOLY_STATE &second) {
#if defined(TEXPOLY_WIDE)
    if (WIDE_FILL && PAIR_FILL && first.destination == second.destination && first.pitch == second.pitch &&
        first.height == second.height && first.firstRow == second.firstRow && first.light == second.light) {
        EdgeWalk walkA[3], walkB[3];
        u32 countA, countB;
        s64 fromA, toA, fromB, toB;
        const bool hasA = FindEdges(first, walkA, countA, fromA, toA),
                   hasB = FindEdges(second, walkB, countB, fromB, toB);
        if (hasA && hasB) {
            // An edge both have (a tile's diagonal) is walked once, into both tables, unless
            // an edge of the second before it writes one of its rows, which it would then
            // overwrite no more.
            bool shared[3] = {false, false, false};
            for (u32 e = 0; e < countA; e++) {
                X_TEXPOLY_STATE *twin = nullptr;
                u32 twinSide = 0;
                for (u32 f = 0; f < countB; f++)
                    if (!shared[f] && SameEdge(walkA[e], walkB[f]) && FirstInItsRows(walkB, f)) {
                        shared[f] = true;
                        twin = &second;
                        twinSide = walkB[f].side;
                        break;
                    }
                PairWalkEdge(first, walkA[e], twin, twinSide);
            }
            for (u32 f = 0; f < countB; f++)
                if (!shared[f])
                    PairWalkEdge(second, walkB[f]);
            WideFillPair(first, fromA, toA, second, fromB, toB);
            return;
        }
    }
#endif
    TEXPOLY_DRAW(first);
    TEXPOLY_DRAW(second);
}

void TEXPOLY_DRAW(X_TEXPOLY_STATE &s) {
    EdgeWalk walk[3];
    u32 count;
    s64 from, to;
    if (!FindEdges(s, walk, count, from, to))
        return;
#if defined(TEXPOLY_WIDE)
    if (WIDE_FILL) {
        for (u32 e = 0; e < count; e++)
            WideWalkEdge(s, walk[e]);
        WideFillRows(s, from, to);
        return;
    }
#endif
    for (u32 e = 0; e < count; e++)
        WalkEdge(s, walk[e]);
    FillRows(s, from, to);
}
