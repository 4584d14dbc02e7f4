// A benchmark's figure as a ratio to a baseline measured in the same loop: every iteration
// times the measured work and then the baseline, so both run on the same machine at the
// same moment, and the figure is the median of the iterations' ratios, so an iteration
// that other work on the machine interrupts does not move it.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

template <class Measured, class Baseline>
double BenchMedianRatio(benchmark::State &state, Measured measured, Baseline baseline) {
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        measured();
        benchmark::ClobberMemory();
        const auto t1 = std::chrono::steady_clock::now();
        baseline();
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        ratios.push_back(std::chrono::duration<double>(t1 - t0).count() /
                         std::chrono::duration<double>(t2 - t1).count());
    }
    if (ratios.empty())
        return 0;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    return ratios[ratios.size() / 2];
}
