// The per-frame conversion of the 8-bit render image (1024 x 768) onto a 16-bit and onto a
// 32-bit surface through the palette lookup, next to memcpy of the 1.5 MB or 3 MB it
// writes. Each conversion reports its time as a multiple of that memcpy, measured in the
// same loop (x_memcpy; goals: at most 2.5 for 16 bits, 2.2 for 32 bits), with the
// conversion's own time beside it (us_measured). The conversion takes the vector path
// where the processor has one; the Portable lines measure the path of the others.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/BenchRenderImage.h"
#include "bench/common/BenchRatio.h"
#include "framework/QorFrameConvert.h"
#include "framework/QorvanGFX.h"

namespace {

const u16 W = 1024, H = 768;

// The render image with a varied picture, a palette and its lookup for the screen's pixels
// (format 5: RGB 565, format 11: 32-bit).
struct Frame {
    const size_t bytes;
    std::vector<u8> surface, source;
    explicit Frame(u8 format)
        : bytes(static_cast<size_t>(W) * H * (format == 11 ? 4 : 2)), surface(bytes), source(bytes, 1) {
        BenchSetUpRenderImage(W, H);
        QorvanGFX::SetPixelFormat(format);
        QorvanGFX::UpdatePaletteTables(nullptr);
        u8 *p = QorvanGFX::ChunkyAddress(0);
        for (u32 i = 0; i < static_cast<u32>(W) * H; i++)
            p[i] = static_cast<u8>(i * 2654435761u >> 24);
    }
    ~Frame() { QorvanGFX::SetPixelFormat(5); }
    u32 Pitch() const { return static_cast<u32>(bytes / H); }
};

void FrameMemcpy(benchmark::State &state, u8 format) {
    Frame f(format);
    for (auto _ : state) {
        memcpy(f.surface.data(), f.source.data(), f.bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes));
}

void FrameConversion(benchmark::State &state, u8 format, bool portable = false) {
    Frame f(format);
    if (portable)
        QorFrameConvert::UseVectorPath(false);
    state.counters["x_memcpy"] = BenchMedianRatio(
        state, [&] { QorvanGFX::DumpChunkyBuffer8(0, f.surface.data(), f.Pitch(), false); },
        [&] { memcpy(f.surface.data(), f.source.data(), f.bytes); });
    QorFrameConvert::UseVectorPath(true);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes));
}

// The shadow path with a ninth of the bytes changed between frames, as in the start-up
// measurement that decides whether the shadow is kept.
void FrameConversionShadow(benchmark::State &state, u8 format) {
    Frame f(format);
    std::vector<u8> shadow(static_cast<size_t>(W) * H);
    memcpy(shadow.data(), QorvanGFX::ChunkyAddress(0), shadow.size());
    QorvanGFX::DirtyList = shadow.data();
    for (auto _ : state) {
        for (size_t i = 0; i < shadow.size(); i += 9)
            shadow[i] ^= 0xFF;
        QorvanGFX::DumpChunkyBuffer8(0, f.surface.data(), f.Pitch(), true);
        benchmark::ClobberMemory();
    }
    QorvanGFX::DirtyList = nullptr;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes));
}

void BM_FrameMemcpy(benchmark::State &state) { FrameMemcpy(state, 5); }
void BM_FrameConversion(benchmark::State &state) { FrameConversion(state, 5); }
void BM_FrameConversionShadow(benchmark::State &state) { FrameConversionShadow(state, 5); }
void BM_FrameMemcpy32(benchmark::State &state) { FrameMemcpy(state, 11); }
void BM_FrameConversion32(benchmark::State &state) { FrameConversion(state, 11); }
void BM_FrameConversionShadow32(benchmark::State &state) { FrameConversionShadow(state, 11); }
void BM_FrameConversionPortable(benchmark::State &state) { FrameConversion(state, 5, true); }
void BM_FrameConversionPortable32(benchmark::State &state) { FrameConversion(state, 11, true); }

} // namespace

BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversionShadow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameMemcpy32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversion32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversionShadow32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversionPortable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversionPortable32)->Unit(benchmark::kMicrosecond);
