// The base library's inner loops, each next to a baseline in the same run: a sprite put
// (transparent, remapped, opaque, clipped at an edge) against memcpy of the same rows, and
// a line of text printed with a font against the same number of glyph puts.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/GFX_BOB.h"
#include "base/GFX_FONT.h"

namespace {
const u16 ViewWidth = 1024, ViewHeight = 768;

struct Scene {
    std::vector<u8> frame;
    GFX_VIEW view;
    GFX_BOB sprite; // 40 x 40, every fourth pixel transparent, like a unit sprite
    u8 remap[256];
    Scene() : frame((size_t)ViewWidth * ViewHeight, 7) {
        view = GFX_VIEW{ViewWidth, ViewHeight, ViewWidth, frame.data()};
        std::vector<u8> px(40 * 40);
        for (size_t i = 0; i < px.size(); i++)
            px[i] = i % 4 ? (u8)(16 + i % 200) : 0;
        sprite.Construct(40, 40, px.data());
        for (int i = 0; i < 256; i++)
            remap[i] = (u8)(255 - i);
    }
};
} // namespace

static void BM_RowsMemcpy(benchmark::State &state) {
    Scene s;
    for (auto _ : state) {
        for (u32 row = 0; row < 40; row++)
            memcpy(s.frame.data() + (300 + row) * ViewWidth + 500, s.sprite.pixels + row * 40, 40);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RowsMemcpy);

static void BM_PutTransparent(benchmark::State &state) {
    Scene s;
    for (auto _ : state) {
        s.sprite.Put(&s.view, 500, 300);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PutTransparent);

static void BM_PutRemapped(benchmark::State &state) {
    Scene s;
    for (auto _ : state) {
        s.sprite.Put(&s.view, 500, 300, s.remap);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PutRemapped);

static void BM_PutAbs(benchmark::State &state) {
    Scene s;
    for (auto _ : state) {
        s.sprite.PutAbs(&s.view, 500, 300);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PutAbs);

static void BM_PutClippedAtCorner(benchmark::State &state) {
    Scene s;
    for (auto _ : state) {
        s.sprite.Put(&s.view, ViewWidth - 20, -20);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PutClippedAtCorner);

namespace {
const char *const Line = "The storehouse holds 24 boards and 13 stone.";

// A font of 7 x 12 glyphs, spacing 1, space width 4.
struct BlockFont {
    GFX_BOB glyph;
    GFX_FONT font;
    BlockFont() {
        std::vector<u8> px(7 * 12, 1);
        glyph.Construct(7, 12, px.data());
        font.Construct(12, 1, 4);
        for (int c = 33; c < 127; c++)
            font.AddCharBob((u8)c, &glyph);
    }
};
} // namespace

// Baseline of the printed line: the same glyphs put one by one at the same pen positions.
static void BM_GlyphPuts(benchmark::State &state) {
    Scene s;
    BlockFont f;
    for (auto _ : state) {
        s32 x = 10;
        for (const char *p = Line; *p; p++) {
            if (*p == ' ') {
                x += 4;
                continue;
            }
            f.glyph.PutColorized(&s.view, x, 10, 5);
            x += 7 + 1;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GlyphPuts);

static void BM_PrintLine(benchmark::State &state) {
    Scene s;
    BlockFont f;
    for (auto _ : state) {
        f.font.Print(&s.view, 10, 10, Line, 5);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PrintLine);
