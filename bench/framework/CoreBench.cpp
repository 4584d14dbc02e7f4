// Framework core hot paths, each next to a baseline in the same run: framework blocks
// against calloc/free of the same size (the price of the live-block registry), and the
// world's random draw against a bare RanMar.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "framework/QorvanApp.h"
#include "framework/QorvanMemory.h"

static void BM_CallocFree(benchmark::State &state) {
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        void *p = std::calloc(1, size + 16);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_CallocFree)->Arg(64)->Arg(4096);

static void BM_AllocFreeMemory(benchmark::State &state) {
    const u32 size = static_cast<u32>(state.range(0));
    for (auto _ : state) {
        void *p = QorvanMemory::AllocMemory(size);
        benchmark::DoNotOptimize(p);
        QorvanMemory::FreeMemory(p);
    }
}
BENCHMARK(BM_AllocFreeMemory)->Arg(64)->Arg(4096);

static void BM_RanMar(benchmark::State &state) {
    QorRandom r;
    r.Randomize(666);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.RanMar());
}
BENCHMARK(BM_RanMar);

static void BM_RandomValue(benchmark::State &state) {
    QorvanApp::Randomize(666);
    for (auto _ : state)
        benchmark::DoNotOptimize(QorvanApp::RandomValue(100));
}
BENCHMARK(BM_RandomValue);
