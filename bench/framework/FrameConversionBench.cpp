// The per-frame conversion of the 8-bit render image (1024 x 768) onto a 16-bit and onto a
// 32-bit surface through the palette lookup, next to memcpy of the 1.5 MB or 3 MB it
// writes. Each conversion reports its time as a multiple of that memcpy, measured in the
// same loop (x_memcpy; goals: at most 2.5 for 16 bits, 2.2 for 32 bits), with the
// conversion's own time beside it (us_measured). The whole frame's conversion is what every
// frame costs where the benchmark at start-up drops the shadow, and on a screen that flips
// between two buffers, which never keeps one. The conversion takes the vector path
// where the processor has one; the Portable lines measure the path of the others.
//
// The Shadow lines convert against the shadow copy of the frame before, as the game's
// frames do: a frame that changed nothing (an idle menu or a paused game), one that changed
// a few small boxes in three bands of rows (the pointer and a little animation), and one
// with a ninth of the bytes changed, every row among them (the start-up measurement's
// frame, and about what a scrolled view costs).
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

// What a shadowed frame changed against the frame before.
enum class Change { Nothing, FewBands, NinthOfBytes };

// Image 1 is the render image with the change made; the frames alternate between the two
// images, so every frame differs from the one before exactly by the change, and making the
// change costs nothing in the loop.
void FrameConversionShadow(benchmark::State &state, u8 format, Change change, bool portable = false) {
    Frame f(format);
    QorvanGFX::InitChunky(1, W, H, 8);
    u8 *const image = QorvanGFX::ChunkyAddress(0), *const changed = QorvanGFX::ChunkyAddress(1);
    memcpy(changed, image, static_cast<size_t>(W) * H);
    if (change == Change::NinthOfBytes)
        for (size_t i = 0; i < static_cast<size_t>(W) * H; i += 9)
            changed[i] ^= 0xFF;
    if (change == Change::FewBands) {
        // The pointer's box, a unit's and a counter's, each 32 x 24.
        const u32 boxes[3][2] = {{500, 300}, {130, 610}, {900, 40}};
        for (const auto &b : boxes)
            for (u32 y = b[1]; y < b[1] + 24; y++)
                for (u32 x = b[0]; x < b[0] + 32; x++)
                    changed[y * W + x] ^= 0x5A;
    }
    std::vector<u8> shadow(image, image + static_cast<size_t>(W) * H);
    QorvanGFX::DirtyList = shadow.data();
    if (portable)
        QorFrameConvert::UseVectorPath(false);
    u32 frame = 0;
    state.counters["x_memcpy"] = BenchMedianRatio(
        state, [&] { QorvanGFX::DumpChunkyBuffer8(++frame & 1, f.surface.data(), f.Pitch(), true); },
        [&] { memcpy(f.surface.data(), f.source.data(), f.bytes); });
    QorFrameConvert::UseVectorPath(true);
    QorvanGFX::DirtyList = nullptr;
    QorvanGFX::FreeChunky(1);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes));
}

void BM_FrameMemcpy(benchmark::State &state) { FrameMemcpy(state, 5); }
void BM_FrameConversion(benchmark::State &state) { FrameConversion(state, 5); }
void BM_FrameConversionShadow(benchmark::State &state) {
    FrameConversionShadow(state, 5, Change::NinthOfBytes);
}
void BM_FrameConversionShadowUnchanged(benchmark::State &state) {
    FrameConversionShadow(state, 5, Change::Nothing);
}
void BM_FrameConversionShadowFewBands(benchmark::State &state) {
    FrameConversionShadow(state, 5, Change::FewBands);
}
void BM_FrameMemcpy32(benchmark::State &state) { FrameMemcpy(state, 11); }
void BM_FrameConversion32(benchmark::State &state) { FrameConversion(state, 11); }
void BM_FrameConversionShadow32(benchmark::State &state) {
    FrameConversionShadow(state, 11, Change::NinthOfBytes);
}
void BM_FrameConversionShadowUnchanged32(benchmark::State &state) {
    FrameConversionShadow(state, 11, Change::Nothing);
}
void BM_FrameConversionShadowFewBands32(benchmark::State &state) {
    FrameConversionShadow(state, 11, Change::FewBands);
}
void BM_FrameConversionPortable(benchmark::State &state) { FrameConversion(state, 5, true); }
void BM_FrameConversionPortable32(benchmark::State &state) { FrameConversion(state, 11, true); }
void BM_FrameConversionShadowPortable(benchmark::State &state) {
    FrameConversionShadow(state, 5, Change::NinthOfBytes, true);
}
void BM_FrameConversionShadowPortable32(benchmark::State &state) {
    FrameConversionShadow(state, 11, Change::NinthOfBytes, true);
}

} // namespace

BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversionShadow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversionShadowUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversionShadowFewBands)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameMemcpy32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversion32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversionShadow32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversionShadowUnchanged32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversionShadowFewBands32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversionPortable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversionPortable32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversionShadowPortable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameConversionShadowPortable32)->Unit(benchmark::kMicrosecond);
