// A benchmark's figure as a ratio to a baseline measured in the same loop: every iteration
// times the measured work and then the baseline, so both run on the same machine at the
// same moment, and the figure is the median of the iterations' ratios, so an iteration
// that other work on the machine interrupts does not move it. Beside the ratio the
// benchmark reports the median time of the measured work alone (counter us_measured, in
// microseconds) and of the baseline alone (us_baseline): the benchmark's own time column
// holds both.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

template <class Measured, class Baseline>
double BenchMedianRatio(benchmark::State &state, Measured measured, Baseline baseline) {
    std::vector<double> ratios, measuredTimes, baselineTimes;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        measured();
        benchmark::ClobberMemory();
        const auto t1 = std::chrono::steady_clock::now();
        baseline();
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        const double m = std::chrono::duration<double>(t1 - t0).count();
        const double b = std::chrono::duration<double>(t2 - t1).count();
        ratios.push_back(m / b);
        measuredTimes.push_back(m);
        baselineTimes.push_back(b);
    }
    if (ratios.empty())
        return 0;
    auto median = [](std::vector<double> &v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["us_measured"] = median(measuredTimes) * 1e6;
    state.counters["us_baseline"] = median(baselineTimes) * 1e6;
    return median(ratios);
}
