// The baseline of the framework's benchmarks: seconds for one memcpy of n bytes,
// averaged over runs, measured in the benchmark's own run.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

inline double MemcpySeconds(size_t n, int runs) {
    std::vector<unsigned char> from(n, 1), to(n);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; i++) {
        memcpy(to.data(), from.data(), n);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

// The benchmark of memcpy itself, reported beside the ratios.
inline void MemcpyBenchmark(benchmark::State &state, size_t n) {
    std::vector<unsigned char> from(n, 1), to(n);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
