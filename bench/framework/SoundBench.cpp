// Sound decoding runs each time the sound pool plays a sound: Microsoft ADPCM expansion
// and the 11025 Hz to 22050 Hz WAV image, each next to a memcpy of the bytes it writes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "framework/MSADPCM.h"
#include "framework/QorvanAudio.h"
#include "framework/QorvanMemory.h"

namespace {

// One second of mono 22050 Hz ADPCM in 256-byte blocks with varied codes.
struct AdpcmSecond {
    MSADPCMfmt fmt = {2, 1, 22050, 11155, 256, 4, 32, 500, 7};
    MSADPCMcoef coef = {};
    std::vector<u8> data;
    AdpcmSecond() {
        const s16 pairs[14] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
        std::memcpy(coef.Coef, pairs, sizeof pairs);
        // 22050 / 500 + 1 = 45 blocks of 256 bytes, 11520 bytes, decoding to 45 * 500 = 22500
        // values: a little over one second.
        const u32 blocks = 22050 / 500 + 1;
        data.resize(blocks * 256);
        // A fixed-seed linear congruential generator, so every run decodes the same codes.
        u32 x = 12345;
        for (u32 b = 0; b < blocks; ++b) {
            u8 *p = &data[b * 256];
            // Byte 0 cycles 0 to 6 over the seven coefficient pairs, byte 1 is 64, and bytes 2 to
            // 6 stay zero from resize; codes fill bytes 7 to 255.
            p[0] = static_cast<u8>(b % 7);
            p[1] = 64;
            for (u32 i = 7; i < 256; ++i) {
                x = x * 1103515245u + 12345u;
                p[i] = static_cast<u8>(x >> 16);
            }
        }
    }
    // 500 values per 256-byte block, the count the decoder is given as its output room.
    u32 Values() const { return static_cast<u32>(data.size() / 256 * 500); }
};

} // namespace

static void BM_MemcpyAdpcmOutput(benchmark::State &state) {
    AdpcmSecond s;
    // Two bytes per decoded s16 value: 22500 * 2 = 45000 bytes, the same bytes the decode
    // benchmark reports.
    std::vector<u8> from(s.Values() * 2, 1), to(s.Values() * 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(to.size()));
}
BENCHMARK(BM_MemcpyAdpcmOutput);

static void BM_MSADPCMDecode(benchmark::State &state) {
    AdpcmSecond s;
    std::vector<s16> out(s.Values());
    for (auto _ : state) {
        u32 n = MSADPCM_Decode(s.data.data(), static_cast<u32>(s.data.size()), out.data(), s.Values(), &s.fmt,
                               &s.coef);
        benchmark::DoNotOptimize(n);
    }
    // Counts output bytes, not input, so the figure reads directly against the memcpy benchmark
    // above.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size() * 2));
}
BENCHMARK(BM_MSADPCMDecode);

static void BM_MemcpyEncodedImage(benchmark::State &state) {
    // 11025 16-bit samples doubled to 22050 gives 44100 bytes, plus a 44-byte WAV header: 44144
    // bytes.
    std::vector<u8> from(11025 * 2 * 2 + 44, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(to.size()));
}
BENCHMARK(BM_MemcpyEncodedImage);

static void BM_EncodeWAV11025(benchmark::State &state) {
    QorvanSound &slot = QorvanAudio::Sound[0];
    slot.Clear();
    slot.Samples = static_cast<u8 *>(QorvanMemory::AllocMemory(11025 * 2));
    for (auto _ : state) {
        slot.DataLength = 11025 * 2;
        slot.Rate = 11025;
        slot.Bits = 16;
        // The image is freed after every call, so each iteration pays for one allocation and one
        // encode.
        u8 *image = QorvanAudio::EncodeWAV(0);
        benchmark::DoNotOptimize(image);
        QorvanMemory::FreeMemory(image);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(11025 * 2 * 2 + 44));
    // Frees the samples and clears slot 0 again, leaving it empty for any later user of the pool.
    QorvanMemory::FreeMemory(slot.Samples);
    slot.Clear();
}
BENCHMARK(BM_EncodeWAV11025);
