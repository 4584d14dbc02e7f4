// The span filler against a brute-force reference: which pixels a triangle covers, and the
// texel and shade each covered pixel shows, computed per pixel from the triangle's exact
// geometry and its affine texture and shade mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "display/X_TEXPOLY.h"

namespace {

constexpr u32 W = 220, H = 220;

struct Tri {
    s32 x[3], y[3];       // whole pixels
    s32 u[3], v[3], s[3]; // 8.8 texels, shade rows x 256
};

// Floor division for a positive divisor.
s64 FloorDiv(s64 a, s64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

struct Reference {
    // The boundary crossings of row r: the right chain runs down the screen, the left chain
    // up; each is the exact x where the edge meets the row's top, floored.
    static bool Span(const Tri &t, s32 r, s64 &left, s64 &right, double &exactLeft, double &exactRight) {
        bool haveLeft = false, haveRight = false;
        for (int e = 0; e < 3; e++) {
            const int a = e, b = (e + 1) % 3;
            if (t.y[a] == t.y[b])
                continue;
            const bool down = t.y[b] > t.y[a];
            const int top = down ? a : b, bottom = down ? b : a;
            if (r < t.y[top] || r >= t.y[bottom])
                continue;
            const s64 dy = t.y[bottom] - t.y[top];
            const s64 num =
                static_cast<s64>(t.x[top]) * dy + static_cast<s64>(r - t.y[top]) * (t.x[bottom] - t.x[top]);
            const double exact = static_cast<double>(num) / dy;
            if (down) {
                right = FloorDiv(num, dy);
                exactRight = exact;
                haveRight = true;
            } else {
                left = FloorDiv(num, dy);
                exactLeft = exact;
                haveLeft = true;
            }
        }
        return haveLeft && haveRight;
    }
    // The affine map of corner values at pixel point (px, py).
    static double Affine(const Tri &t, const s32 *value, double px, double py) {
        const double x0 = t.x[0], y0 = t.y[0], x1 = t.x[1], y1 = t.y[1], x2 = t.x[2], y2 = t.y[2];
        const double d = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
        const double b1 = ((px - x0) * (y2 - y0) - (x2 - x0) * (py - y0)) / d;
        const double b2 = ((x1 - x0) * (py - y0) - (px - x0) * (y1 - y0)) / d;
        return value[0] + b1 * (value[1] - value[0]) + b2 * (value[2] - value[0]);
    }
    static double Gradient(const Tri &t, const s32 *value) {
        const double gx = Affine(t, value, 1, 0) - Affine(t, value, 0, 0);
        const double gy = Affine(t, value, 0, 1) - Affine(t, value, 0, 0);
        return std::fabs(gx) + std::fabs(gy);
    }
};

class TexPoly : public ::testing::Test {
  protected:
    std::unique_ptr<X_TEXPOLY_STATE> state{new X_TEXPOLY_STATE()};
    std::vector<u8> buffer = std::vector<u8>(W * H);
    std::vector<u8> page = std::vector<u8>(65536), light = std::vector<u8>(33 * 256);

    // What a pixel shows: the texel's u, its v, or the shade row.
    enum Show { SHOW_U, SHOW_V, SHOW_SHADE, SHOW_ONE };
    void Tables(Show show) {
        for (u32 v = 0; v < 256; v++)
            for (u32 u = 0; u < 256; u++)
                page[v * 256 + u] = static_cast<u8>(show == SHOW_U ? u : show == SHOW_V ? v : 1);
        for (u32 r = 0; r < 33; r++)
            for (u32 c = 0; c < 256; c++)
                light[r * 256 + c] = static_cast<u8>(show == SHOW_SHADE ? r : c);
    }
    // Texels and light rows that differ from their neighbours, so that any pixel taken from the
    // wrong place shows.
    void ScrambledTables() {
        for (u32 i = 0; i < 65536; i++)
            page[i] = static_cast<u8>(i * 2654435761u >> 24);
        for (u32 i = 0; i < 33 * 256; i++)
            light[i] = static_cast<u8>(i * 40503u >> 7);
    }
    // A state that draws triangle t into to, corners moved by sub 1/16 pixels (none when sub
    // is null), the ring starting at firstRow.
    void Place(X_TEXPOLY_STATE &st, const Tri &t, const s32 *sub, u8 *to, u32 firstRow) {
        st.destination = to;
        st.pitch = W;
        st.height = H;
        st.firstRow = firstRow;
        st.cornerCount = 3;
        st.page = page.data();
        st.light = light.data();
        for (int i = 0; i < 3; i++) {
            const s32 d = sub ? sub[i] : 0;
            st.corner[i] = {t.x[i] * 16 + d, t.y[i] * 16 + d, t.s[i]};
            st.texture[i] = {t.u[i], t.v[i]};
        }
    }
    // The pair a, b through the filler in one pass into buffer, and one after the other into
    // expected, both filled with 7 first.
    void DrawPairAndOneAfterTheOther(X_TEXPOLY_STATE &second, const Tri &a, const s32 *subA, const Tri &b,
                                     const s32 *subB, u32 firstRow, std::vector<u8> &expected) {
        std::fill(buffer.begin(), buffer.end(), 7);
        std::fill(expected.begin(), expected.end(), 7);
        Place(*state, a, subA, buffer.data(), firstRow);
        Place(second, b, subB, buffer.data(), firstRow);
        TEXPOLY_DRAW_PAIR(*state, second);
        Place(*state, a, subA, expected.data(), firstRow);
        Place(second, b, subB, expected.data(), firstRow);
        TEXPOLY_DRAW(*state);
        TEXPOLY_DRAW(second);
    }
    void Fill(const Tri &t, u8 background = 0) {
        std::fill(buffer.begin(), buffer.end(), background);
        state->destination = buffer.data();
        state->pitch = W;
        state->height = H;
        state->cornerCount = 3;
        state->page = page.data();
        state->light = light.data();
        for (int i = 0; i < 3; i++) {
            state->corner[i] = {t.x[i] * 16, t.y[i] * 16, t.s[i]};
            state->texture[i] = {t.u[i], t.v[i]};
        }
        TEXPOLY_DRAW(*state);
    }
};

u32 Next(u32 &seed) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
}

// A triangle inside the buffer whose texture and shade change gently across it, as the
// terrain's tiles do.
Tri RandomTriangle(u32 &seed) {
    Tri t;
    for (;;) {
        for (int i = 0; i < 3; i++) {
            t.x[i] = 5 + Next(seed) % 200;
            t.y[i] = 5 + Next(seed) % 200;
        }
        const s64 area = static_cast<s64>(t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) -
                         static_cast<s64>(t.x[2] - t.x[0]) * (t.y[1] - t.y[0]);
        if (std::llabs(area) > 2000)
            break;
    }
    const s32 u0 = Next(seed) % 150, v0 = Next(seed) % 150, s0 = Next(seed) % 16;
    for (int i = 0; i < 3; i++) {
        t.u[i] = (u0 + static_cast<s32>(Next(seed) % 64)) * 256 + static_cast<s32>(Next(seed) % 256);
        t.v[i] = (v0 + static_cast<s32>(Next(seed) % 64)) * 256 + static_cast<s32>(Next(seed) % 256);
        t.s[i] = (s0 + static_cast<s32>(Next(seed) % 17)) * 256;
    }
    return t;
}

TEST_F(TexPoly, CoverageTexelsAndShadesMatchTheReference) {
    u32 seed = 20240611;
    for (int n = 0; n < 60; n++) {
        const Tri t = RandomTriangle(seed);
        const s32 *values[3] = {t.u, t.v, t.s};
        const Show shows[3] = {SHOW_U, SHOW_V, SHOW_SHADE};
        for (int k = 0; k < 3; k++) {
            Tables(shows[k]);
            Fill(t, 0);
            const std::vector<u8> drawn = buffer;
            Tables(shows[k]);
            Fill(t, 255);               // tells uncovered pixels from those showing 0
            const double scale = 256.0; // texels and shade rows carry 8 fractional bits
            const double tolerance = 2.0 * Reference::Gradient(t, values[k]) / scale + 1.01;
            for (s32 r = 0; r < static_cast<s32>(H); r++) {
                s64 left = 0, right = 0;
                double exactLeft = 0, exactRight = 0;
                const bool rowInside = Reference::Span(t, r, left, right, exactLeft, exactRight);
                for (s32 c = 0; c < static_cast<s32>(W); c++) {
                    const bool covered = drawn[r * W + c] == buffer[r * W + c];
                    const bool expected = rowInside && c >= left && c < right;
                    if (covered != expected) {
                        // Only where the exact boundary passes within a pixel may the
                        // filler's 16-bit steps decide otherwise.
                        const double near = std::fmin(std::fabs(c - exactLeft), std::fabs(c - exactRight));
                        ASSERT_LE(near, 1.0) << "triangle " << n << " pixel " << c << "," << r;
                        continue;
                    }
                    if (!covered)
                        continue;
                    const double want = Reference::Affine(t, values[k], c + 1, r) / scale;
                    ASSERT_NEAR(drawn[r * W + c], want, tolerance)
                        << "triangle " << n << " value " << k << " pixel " << c << "," << r;
                }
            }
        }
    }
}

// The filler one pixel at a time, every row a loop of its own, its steps integer divisions,
// as the renderer filled before its rows went eight pixels a round: the filler must draw
// exactly its pixels.
struct ReferenceEdge {
    u16 x;
    s32 u, v, shade;
};
void PixelByPixel(X_TEXPOLY_STATE &s) {
    static ReferenceEdge edge[X_TEXPOLY_STATE::EDGE_ROWS][2];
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
                ReferenceEdge &entry = edge[row][side];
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
    const s32 last = static_cast<s32>(s.pitch) - 1;
    s64 from = top >> 4, to = bottom >> 4;
    if (from < 0)
        from = 0;
    if (to > rowLimit)
        to = rowLimit;
    for (s64 row = from; row < to; row++) {
        const ReferenceEdge right = edge[row][0], left = edge[row][1];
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
        u8 *out = s.destination + row * static_cast<s64>(s.pitch);
        // Unsigned steps: the same bits as the signed sums, without their overflow rules.
        u32 uu = static_cast<u32>(u), vv = static_cast<u32>(v), ss = static_cast<u32>(shade);
        const u32 su = static_cast<u32>(du), sv = static_cast<u32>(dv), ssh = static_cast<u32>(dshade);
        const s32 end = left.x;
        for (; x >= end; x--) {
            const u32 texel = page[((vv >> 8) & 0xFF00) | ((uu >> 16) & 0xFF)];
            out[x] = light[((ss >> 8) & 0xFF00) | texel];
            uu += su;
            vv += sv;
            ss += ssh;
        }
    }
}

// A tile's two triangles from its corners TL 0, TR 1, BL 2, BR 3: the lower one TL, BR, BL,
// the upper one TL, TR, BR.
void TileTriangles(const s32 *x, const s32 *y, const s32 *u, const s32 *v, const s32 *sh, Tri &lower,
                   Tri &upper) {
    const int lo[3] = {0, 3, 2}, up[3] = {0, 1, 3};
    for (int i = 0; i < 3; i++) {
        lower.x[i] = x[lo[i]], lower.y[i] = y[lo[i]], lower.u[i] = u[lo[i]], lower.v[i] = v[lo[i]],
        lower.s[i] = sh[lo[i]];
        upper.x[i] = x[up[i]], upper.y[i] = y[up[i]], upper.u[i] = u[up[i]], upper.v[i] = v[up[i]],
        upper.s[i] = sh[up[i]];
    }
}

// A tile corner's texture and shade values: as the terrain gives them, or steep and wrapping.
void RandomCornerValues(u32 &seed, bool steep, s32 &u, s32 &v, s32 &sh) {
    u = steep ? static_cast<s32>(Next(seed) * 3) - 65536 : static_cast<s32>(Next(seed) % 0x8000);
    v = steep ? static_cast<s32>(Next(seed) * 2) - 30000 : static_cast<s32>(Next(seed) % 0x8000);
    sh = static_cast<s32>(Next(seed) % (33 * 256));
}

// The paths the filler has on this processor: the portable one, and the wide one where the
// processor has it. Each test of pixels runs on all of them.
std::vector<bool> FillPaths() {
    std::vector<bool> paths{false};
    if (TEXPOLY_HasWideFill())
        paths.push_back(true);
    return paths;
}

TEST_F(TexPoly, EveryPathDrawsExactlyWhatPixelByPixelDraws) {
    std::unique_ptr<X_TEXPOLY_STATE> reference(new X_TEXPOLY_STATE());
    std::vector<u8> expected(W * H);
    ScrambledTables();
    const bool wide = TEXPOLY_UsesWideFill();
    for (bool path : FillPaths()) {
        TEXPOLY_UseWideFill(path);
        u32 seed = 4242;
        for (int n = 0; n < 400; n++) {
            Tri t = RandomTriangle(seed);
            if (n % 4 == 1) {
                // Steep texture and shade gradients, and negative coordinates whose steps wrap.
                for (int i = 0; i < 3; i++) {
                    t.u[i] = static_cast<s32>(Next(seed) * 3) - 65536;
                    t.v[i] = static_cast<s32>(Next(seed) * 2) - 30000;
                    t.s[i] = static_cast<s32>(Next(seed) % (33 * 256));
                }
            } else if (n % 4 == 2) {
                // A lifted tile's triangle, at the buffer's left edge and top, or past its right
                // edge, where rows start at the last pixel: every row of one to forty pixels.
                const s32 px = n % 3 == 0 ? 0 : n % 3 == 1 ? static_cast<s32>(W) - 20 : 90;
                const s32 py = n % 5 == 0 ? 0 : 100;
                const s32 lift = static_cast<s32>(Next(seed) % 30);
                t.x[0] = px, t.y[0] = py + lift;
                t.x[1] = px + 40, t.y[1] = py + 40 + static_cast<s32>(Next(seed) % 30);
                t.x[2] = px, t.y[2] = py + 40 + lift;
                if (n % 8 == 2)
                    std::swap(t.x[1], t.x[2]), std::swap(t.y[1], t.y[2]);
            }
            Fill(t, 7);
            *reference = *state;
            std::fill(expected.begin(), expected.end(), 7);
            reference->destination = expected.data();
            PixelByPixel(*reference);
            ASSERT_EQ(buffer, expected) << "triangle " << n << (path ? " (wide)" : " (portable)");
        }
    }
    TEXPOLY_UseWideFill(wide);
}

// A span's step divides by multiplying with a reciprocal: it must give the integer quotient,
// truncated towards zero, at exact multiples and next to them, for every width a buffer row
// can hold.
TEST(TexPolySpanStep, IsTheTruncatedQuotientForEveryWidth) {
    u32 seed = 99;
    for (s32 width = 1; width <= 65535; width++) {
        const s32 top = INT_MAX / width;
        const s32 quotients[] = {0,   1,       2,
                                 top, top - 1, static_cast<s32>(Next(seed) % (static_cast<s64>(top) + 1))};
        for (s32 q : quotients)
            for (s32 sign : {1, -1})
                for (s32 off : {-1, 0, 1, width - 1}) {
                    const s64 d = sign * (static_cast<s64>(q) * width + off);
                    if (d < INT_MIN || d > INT_MAX)
                        continue;
                    ASSERT_EQ(TEXPOLY_SpanStep(static_cast<s32>(d), width), static_cast<s32>(d) / width)
                        << d << " / " << width;
                }
        ASSERT_EQ(TEXPOLY_SpanStep(INT_MIN, width), INT_MIN / width) << width;
        ASSERT_EQ(TEXPOLY_SpanStep(INT_MAX, width), INT_MAX / width) << width;
    }
}

TEST_F(TexPoly, TwoTrianglesOfATileCoverItOnceWithoutGapOrOverlap) {
    Tables(SHOW_ONE);
    u32 seed = 77;
    for (int n = 0; n < 40; n++) {
        // A tile's corners, lifted as the terrain lifts them (the first one flat).
        s32 lift[4] = {0, 0, 0, 0};
        if (n > 0)
            for (s32 &l : lift)
                l = Next(seed) % 36;
        const s32 px = 60, py = 80;
        const s32 tl[2] = {px, py - lift[0]}, tr[2] = {px + 40, py - lift[1]},
                  bl[2] = {px, py + 40 - lift[2]}, br[2] = {px + 40, py + 40 - lift[3]};
        Tri a = {{tl[0], br[0], bl[0]}, {tl[1], br[1], bl[1]}, {}, {}, {}};
        Tri b = {{tl[0], tr[0], br[0]}, {tl[1], tr[1], br[1]}, {}, {}, {}};
        Fill(a);
        const std::vector<u8> first = buffer;
        Fill(b);
        u32 covered = 0;
        for (u32 i = 0; i < W * H; i++) {
            ASSERT_FALSE(first[i] && buffer[i])
                << "tile " << n << " pixel drawn twice at " << i % W << "," << i / W;
            covered += first[i] || buffer[i];
        }
        if (n == 0) {
            EXPECT_EQ(covered, 1600u); // exactly the 40 x 40 square
            for (s32 y = 0; y < 40; y++)
                for (s32 x = 0; x < 40; x++)
                    ASSERT_TRUE(first[(py + y) * W + px + x] || buffer[(py + y) * W + px + x]);
        }
    }
}

// A tile's two triangles go through the filler in one pass: the pixels must be those of the
// two drawn one after the other, where the two meet and where they do not (triangles of
// no tile, which may overlap: the second wins), at the buffer's edges and across the ring.
TEST_F(TexPoly, TwoTrianglesInOnePassDrawWhatOneAfterTheOtherDraws) {
    std::unique_ptr<X_TEXPOLY_STATE> second(new X_TEXPOLY_STATE());
    std::vector<u8> expected(W * H);
    ScrambledTables();
    // Corners may lie between pixels: sub 1/16 pixels added to x and y.
    const bool wide = TEXPOLY_UsesWideFill();
    for (bool path : FillPaths()) {
        TEXPOLY_UseWideFill(path);
        u32 seed = 5151;
        for (int n = 0; n < 300; n++) {
            Tri a = RandomTriangle(seed), b = RandomTriangle(seed);
            if (n % 3 != 2) {
                // A lifted tile at the buffer's left edge, inside, or past its right edge, its
                // corners' values as the terrain gives them or steep and wrapping.
                const s32 px = n % 4 == 0 ? 0 : n % 4 == 1 ? static_cast<s32>(W) - 20 : 30 + n % 120;
                const s32 py = n % 5 == 0 ? 0 : 40 + n % 100;
                s32 lift[4];
                for (s32 &l : lift)
                    l = static_cast<s32>(Next(seed) % 36);
                const s32 x[4] = {px, px + 40, px, px + 40},
                          y[4] = {py + 36 - lift[0], py + 36 - lift[1], py + 76 - lift[2], py + 76 - lift[3]};
                s32 u[4], v[4], sh[4];
                for (int c = 0; c < 4; c++)
                    RandomCornerValues(seed, n % 3 == 1, u[c], v[c], sh[c]);
                TileTriangles(x, y, u, v, sh, a, b);
            }
            s32 subA[3] = {0, 0, 0}, subB[3] = {0, 0, 0};
            if (n % 7 == 3)
                for (int i = 0; i < 3; i++)
                    subA[i] = static_cast<s32>(Next(seed) % 16), subB[i] = static_cast<s32>(Next(seed) % 16);
            const u32 firstRow = n % 2 ? static_cast<u32>(Next(seed) % H) : 0;
            DrawPairAndOneAfterTheOther(*second, a, subA, b, subB, firstRow, expected);
            ASSERT_EQ(buffer, expected) << "pair " << n << (path ? " (wide)" : " (portable)");
        }
    }
    TEXPOLY_UseWideFill(wide);
}

// Where eight rows of a tile are runs of its two triangles over the same pixels, the filler
// may draw them side by side; each pixel must still be the one the triangles drawn one
// after the other give: either triangle first, gently lifted tiles (many such rows) and
// steep ones, values that wrap, and rows that run across the ring's end.
TEST_F(TexPoly, ATilesRowsSideBySideDrawWhatTheTrianglesOneAfterTheOtherDraw) {
    std::unique_ptr<X_TEXPOLY_STATE> second(new X_TEXPOLY_STATE());
    std::vector<u8> expected(W * H);
    ScrambledTables();
    const bool wide = TEXPOLY_UsesWideFill();
    for (bool path : FillPaths()) {
        TEXPOLY_UseWideFill(path);
        u32 seed = 2718;
        for (int n = 0; n < 120; n++) {
            const s32 px = 20 + n % 150, py = 40 + n % 90;
            s32 lift[4], x[4] = {px, px + 40, px, px + 40}, y[4], u[4], v[4], sh[4];
            for (int c = 0; c < 4; c++) {
                lift[c] = static_cast<s32>(Next(seed) % (n % 4 == 3 ? 36 : 6));
                y[c] = py + (c >= 2 ? 40 : 0) - lift[c];
                RandomCornerValues(seed, n % 3 == 1, u[c], v[c], sh[c]);
            }
            Tri lower, upper;
            TileTriangles(x, y, u, v, sh, lower, upper);
            const Tri &first = n % 2 ? upper : lower, &then = n % 2 ? lower : upper;
            // Every third tile's rows cross the ring's end.
            const u32 firstRow = n % 3 == 2 ? H - static_cast<u32>(py) - 20 + n % 8 : static_cast<u32>(n % 5);
            DrawPairAndOneAfterTheOther(*second, first, nullptr, then, nullptr, firstRow, expected);
            ASSERT_EQ(buffer, expected) << "tile " << n << (path ? " (wide)" : " (portable)");
        }
    }
    TEXPOLY_UseWideFill(wide);
}

TEST_F(TexPoly, FlatAndBackFacingTrianglesDrawNothing) {
    Tables(SHOW_ONE);
    const Tri cases[] = {
        {{10, 50, 90}, {30, 30, 30}, {}, {}, {}}, // all corners on one row
        {{10, 10, 10}, {10, 40, 80}, {}, {}, {}}, // all corners in one column
        {{10, 10, 60}, {10, 40, 40}, {}, {}, {}}, // counter-clockwise on screen: its back
    };
    for (const Tri &t : cases) {
        Fill(t);
        for (u8 p : buffer)
            ASSERT_EQ(p, 0);
    }
    // The same triangle clockwise is drawn.
    Fill({{10, 60, 10}, {10, 40, 40}, {}, {}, {}});
    EXPECT_GT(std::count(buffer.begin(), buffer.end(), 1), 100);
}

TEST_F(TexPoly, ExtremeTextureAndShadeValuesDoNotOverflow) {
    // The largest texel coordinates and shades a page and the light table hold, over the
    // tallest triangle the edge table allows: the walk must stay in range (the sanitizers
    // watch) and reach the far corner's values.
    std::vector<u8> tall(static_cast<size_t>(40) * X_TEXPOLY_STATE::EDGE_ROWS);
    Tables(SHOW_U);
    state->destination = tall.data();
    state->pitch = 40;
    state->height = X_TEXPOLY_STATE::EDGE_ROWS;
    state->page = page.data();
    state->light = light.data();
    state->corner[0] = {0, 0, 0};
    state->corner[1] = {39 * 16, static_cast<s32>(X_TEXPOLY_STATE::EDGE_ROWS) * 16, 32 * 256};
    state->corner[2] = {0, static_cast<s32>(X_TEXPOLY_STATE::EDGE_ROWS) * 16, 32 * 256};
    state->texture[0] = {0, 0};
    state->texture[1] = {0xFFFF, 0xFFFF};
    state->texture[2] = {0, 0xFFFF};
    TEXPOLY_DRAW(*state);
    EXPECT_GT(tall[(X_TEXPOLY_STATE::EDGE_ROWS - 1) * 40 + 37], 200);
}

} // namespace
