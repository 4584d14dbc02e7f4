// The per-frame conversion of the 8-bit render image (1024 x 768) onto a 16-bit
// surface through the palette lookup, next to memcpy of the 1.5 MB it writes. The
// conversion reports its time as a multiple of that memcpy, measured in the same loop
// (goal: at most 3).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/BenchRenderImage.h"
#include "bench/common/BenchRatio.h"
#include "framework/QorvanGFX.h"

namespace {

const u16 W = 1024, H = 768;
const size_t OutBytes = static_cast<size_t>(W) * H * 2;

// The render image with a varied picture, a palette and its lookup for RGB 565.
struct Frame {
    std::vector<u8> surface = std::vector<u8>(OutBytes);
    Frame() {
        BenchSetUpRenderImage(W, H);
        u8 *p = QorvanGFX::ChunkyAddress(0);
        for (u32 i = 0; i < static_cast<u32>(W) * H; i++)
            p[i] = static_cast<u8>(i * 2654435761u >> 24);
    }
};

} // namespace

static void BM_FrameMemcpy(benchmark::State &state) {
    Frame f;
    std::vector<u8> source(OutBytes, 1);
    for (auto _ : state) {
        memcpy(f.surface.data(), source.data(), OutBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * OutBytes);
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

static void BM_FrameConversion(benchmark::State &state) {
    Frame f;
    std::vector<u8> source(OutBytes, 1);
    state.counters["x_memcpy"] = BenchMedianRatio(
        state, [&] { QorvanGFX::DumpChunkyBuffer8(0, f.surface.data(), W * 2, false); },
        [&] { memcpy(f.surface.data(), source.data(), OutBytes); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * OutBytes);
}
BENCHMARK(BM_FrameConversion)->Unit(benchmark::kMicrosecond);

// The shadow path with a ninth of the bytes changed between frames, as in the
// start-up measurement that decides whether the shadow is kept.
static void BM_FrameConversionShadow(benchmark::State &state) {
    Frame f;
    std::vector<u8> shadow(static_cast<size_t>(W) * H);
    memcpy(shadow.data(), QorvanGFX::ChunkyAddress(0), shadow.size());
    QorvanGFX::DirtyList = shadow.data();
    for (auto _ : state) {
        for (size_t i = 0; i < shadow.size(); i += 9)
            shadow[i] ^= 0xFF;
        QorvanGFX::DumpChunkyBuffer8(0, f.surface.data(), W * 2, true);
        benchmark::ClobberMemory();
    }
    QorvanGFX::DirtyList = nullptr;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * OutBytes);
}
BENCHMARK(BM_FrameConversionShadow)->Unit(benchmark::kMicrosecond);
