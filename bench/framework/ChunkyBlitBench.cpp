// Blits of 8-bit chunky images into a 1024 x 768 target: a full-screen opaque blit, a
// full-screen keyed blit (a sprite sheet with transparent holes) and a scaled blit of
// a 512 x 384 image to the whole target. Each is reported as a multiple of memcpy of
// the 768 KB it writes, measured in the same run (counter x_memcpy).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "MemcpyBaseline.h"
#include "framework/QorvanGFX.h"

namespace {

const u16 W = 1024, H = 768;
const size_t TargetBytes = static_cast<size_t>(W) * H;
const u32 Target = 20, Picture = 21, Half = 22;

// The target, a full-size picture with a fifth of its pixels transparent, and a
// half-size picture to scale up.
struct Images {
    Images() {
        QorvanGFX::SetMaxChunkies(500);
        if (!QorvanGFX::Chunky)
            QorvanGFX::Chunky = new ChunkyObject[QorvanGFX::MaxChunkies];
        QorvanGFX::InitChunky(Target, W, H, 8);
        QorvanGFX::InitChunky(Picture, W, H, 8);
        QorvanGFX::InitChunky(Half, W / 2, H / 2, 8);
        u32 seed = 99;
        for (u32 id : {Picture, Half}) {
            ChunkyObject &c = QorvanGFX::Chunky[id];
            for (s32 i = 0; i < c.Size; i++) {
                seed = seed * 1664525u + 1013904223u;
                c.Data[i] = (seed >> 24) % 5 == 0 ? 0 : static_cast<u8>(1 + (seed >> 16) % 255);
            }
            c.CheckCookie();
        }
        ChunkyObject::ColourKey = QorCol();
        QorvanGFX::UseChunky(Target);
    }
};

template <class Draw> void Measure(benchmark::State &state, Draw draw) {
    Images images;
    const double baseline = MemcpySeconds(TargetBytes, 200);
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * TargetBytes);
    state.counters["x_memcpy"] = spent / static_cast<double>(state.iterations()) / baseline;
}

} // namespace

static void BM_BlitTargetMemcpy(benchmark::State &state) { MemcpyBenchmark(state, TargetBytes); }
BENCHMARK(BM_BlitTargetMemcpy)->Unit(benchmark::kMicrosecond);

static void BM_BlitFullScreenOpaque(benchmark::State &state) {
    Measure(state, [] { QorvanGFX::Blit(Picture, 0, 0, 1, QorvanGFX::COLOUR_WHITE, -1); });
}
BENCHMARK(BM_BlitFullScreenOpaque)->Unit(benchmark::kMicrosecond);

static void BM_BlitFullScreenKeyed(benchmark::State &state) {
    Measure(state, [] { QorvanGFX::Blit(Picture, 0, 0, 0, QorvanGFX::COLOUR_WHITE, -1); });
}
BENCHMARK(BM_BlitFullScreenKeyed)->Unit(benchmark::kMicrosecond);

static void BM_BlitScaledTwice(benchmark::State &state) {
    Measure(state, [] { QorvanGFX::BlitScale(Half, QorRect(0, 0, W / 2, H / 2), QorRect(0, 0, W, H), 0); });
}
BENCHMARK(BM_BlitScaledTwice)->Unit(benchmark::kMicrosecond);
