// Packing and unpacking a 1024 x 768 8-bit frame with the run-tag and Z codecs, each
// reported as a multiple of memcpy of the frame's 768 KB, measured in the same run
// (counter x_memcpy). The frame looks like a game screen: flat interface panels, a
// textured map of a few palette entries per tile, and sprites with outlines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "MemcpyBaseline.h"
#include "framework/QorvanCompress.h"

namespace {

const u32 W = 1024, H = 768, FrameBytes = W * H;

std::vector<u8> GameFrame() {
    std::vector<u8> f(FrameBytes);
    u32 seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    for (u32 y = 0; y < H; y++)
        for (u32 x = 0; x < W; x++) {
            u8 &p = f[y * W + x];
            if (x >= 840) // the side panel: flat with bevels
                p = (y % 64 == 0 || x % 92 == 0) ? 120 : 130;
            else // terrain: each 40 x 40 tile a few shades of one ramp
                p = static_cast<u8>(144 + ((x / 40 + y / 40) % 3) * 16 + next() % 4);
        }
    for (u32 s = 0; s < 120; s++) { // sprites: solid bodies with a dark outline
        const u32 sx = next() * 3 % 800, sy = next() * 3 % 700;
        for (u32 y = sy; y < sy + 40 && y < H; y++)
            for (u32 x = sx; x < sx + 24; x++)
                f[y * W + x] = (y == sy || x == sx || x == sx + 23) ? 1 : static_cast<u8>(24 + (y - sy) / 6);
    }
    return f;
}

// Times only the codec call; the array is refilled before each call, untimed.
template <class Refill, class Codec> void Measure(benchmark::State &state, Refill refill, Codec codec) {
    const double baseline = MemcpySeconds(FrameBytes, 200);
    double spent = 0;
    for (auto _ : state) {
        refill();
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(codec());
        benchmark::ClobberMemory();
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FrameBytes);
    state.counters["x_memcpy"] = spent / static_cast<double>(state.iterations()) / baseline;
}

struct Packed {
    std::vector<u8> frame = GameFrame(), stream;
    u32 length = 0;
    template <class Pack> explicit Packed(Pack pack) {
        stream = frame;
        length = pack(stream.data());
        stream.resize(length);
    }
};

const s32 ZLevel = 6;

} // namespace

static void BM_CodecFrameMemcpy(benchmark::State &state) { MemcpyBenchmark(state, FrameBytes); }
BENCHMARK(BM_CodecFrameMemcpy)->Unit(benchmark::kMicrosecond);

static void BM_RunTagPack(benchmark::State &state) {
    const std::vector<u8> frame = GameFrame();
    std::vector<u8> work(FrameBytes);
    u32 packed = 0;
    Measure(
        state, [&] { memcpy(work.data(), frame.data(), FrameBytes); },
        [&] { return packed = QorvanCompress::Compress(work.data(), FrameBytes); });
    state.counters["ratio"] = static_cast<double>(packed) / FrameBytes;
}
BENCHMARK(BM_RunTagPack)->Unit(benchmark::kMicrosecond);

static void BM_RunTagUnpack(benchmark::State &state) {
    Packed p([](u8 *d) { return QorvanCompress::Compress(d, FrameBytes); });
    std::vector<u8> work(FrameBytes);
    Measure(
        state, [&] { memcpy(work.data(), p.stream.data(), p.length); },
        [&] { return QorvanCompress::DeCompress(work.data(), p.length, FrameBytes); });
    if (work != p.frame)
        state.SkipWithError("run-tag round trip differs");
}
BENCHMARK(BM_RunTagUnpack)->Unit(benchmark::kMicrosecond);

static void BM_ZPack(benchmark::State &state) {
    const std::vector<u8> frame = GameFrame();
    std::vector<u8> work(FrameBytes);
    u32 packed = 0;
    Measure(
        state, [&] { memcpy(work.data(), frame.data(), FrameBytes); },
        [&] { return packed = QorvanCompress::ZCompress(work.data(), FrameBytes, ZLevel); });
    state.counters["ratio"] = static_cast<double>(packed) / FrameBytes;
}
BENCHMARK(BM_ZPack)->Unit(benchmark::kMicrosecond);

static void BM_ZUnpack(benchmark::State &state) {
    Packed p([](u8 *d) { return QorvanCompress::ZCompress(d, FrameBytes, ZLevel); });
    std::vector<u8> work(FrameBytes);
    Measure(
        state, [&] { memcpy(work.data(), p.stream.data(), p.length); },
        [&] { return QorvanCompress::ZDeCompress(work.data(), p.length, FrameBytes); });
    if (work != p.frame)
        state.SkipWithError("zlib round trip differs");
}
BENCHMARK(BM_ZUnpack)->Unit(benchmark::kMicrosecond);
