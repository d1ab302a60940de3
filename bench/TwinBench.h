// Shared by the benchmarks that measure engine code beside a raw twin doing the same work: the interleaved
// timing of the two, with the allocations counted by AllocationCounter.h. Include it from exactly one file
// of a benchmark program (the counter defines the global operator new).
//
// MeasureTwin runs `work` and then `raw` once per iteration; the reported time is `work`'s alone (register
// the benchmark with UseManualTime()), `raw_us` is the twin's median time per iteration, `x_raw` the ratio
// of the two medians (an iteration slowed by the shared machine moves neither), and `allocsName` the heap
// allocations of the whole process per iteration of `work`.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "AllocationCounter.h"

namespace twin_bench {

inline double Median(std::vector<double>& times) {
    if (times.empty()) return 0;
    auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

// `prepare` runs untimed before each iteration (bringing the subject back to the state measured).
template <typename Prepare, typename Work, typename Raw>
void MeasureTwin(benchmark::State& state, Prepare&& prepare, Work&& work, Raw&& raw, const char* allocsName) {
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    std::vector<double> workTimes, rawTimes;
    workTimes.reserve(static_cast<std::size_t>(state.max_iterations));
    rawTimes.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t allocated = 0;
    for (auto _ : state) {
        prepare();
        uint64_t before = bench_support::AllocationCount();
        auto t0 = Clock::now();
        work();
        auto t1 = Clock::now();
        allocated += bench_support::AllocationCount() - before;
        raw();
        auto t2 = Clock::now();
        state.SetIterationTime(seconds(t1 - t0));
        workTimes.push_back(seconds(t1 - t0));
        rawTimes.push_back(seconds(t2 - t1));
    }
    const double n = static_cast<double>(state.iterations());
    const double workMedian = Median(workTimes), rawMedian = Median(rawTimes);
    state.counters["work_us"] = workMedian * 1e6;
    state.counters["raw_us"] = rawMedian * 1e6;
    state.counters["x_raw"] = rawMedian > 0 ? workMedian / rawMedian : 0;
    state.counters[allocsName] = static_cast<double>(allocated) / n;
}

template <typename Work, typename Raw>
void MeasureTwin(benchmark::State& state, Work&& work, Raw&& raw, const char* allocsName) {
    MeasureTwin(
        state, [] {}, work, raw, allocsName);
}

} // namespace twin_bench
