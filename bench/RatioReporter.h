// A console reporter that prints, once every run is in, each benchmark's time beside its raw twin's: the
// twin of BM_Thing/1000 is BM_ThingRaw/1000 (same arguments, "Raw" after the function name).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.aggregate_name.empty() || run.aggregate_name == "median")
                times_[Key(run.run_name.function_name, run.run_name.args)] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [key, time] : times_) {
            auto [function, args] = key;
            auto raw = times_.find(Key(function + "Raw", args));
            if (raw == times_.end() || raw->second <= 0) continue;
            std::string name = function + (args.empty() ? "" : "/" + args);
            std::printf("%s: %.2f, raw twin %.2f (the benchmarks' time unit), ratio %.2f\n", name.c_str(), time,
                        raw->second, time / raw->second);
        }
    }

private:
    using Key = std::pair<std::string, std::string>;
    std::map<Key, double> times_;
};

// main() for a benchmark program that prints the ratios.
inline int RunWithRatios(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_support
