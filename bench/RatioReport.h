// The console report of a benchmark program, followed by the ratio of each benchmark to its raw twin,
// measured in the same run: time per iteration of the benchmark over that of its twin (both do the same
// work per iteration). With repetitions, the median is used.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench_support {

struct Twin {
    std::string benchmark;
    std::string raw;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Twin> twins) : twins(std::move(twins)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            Times& t = times[run.run_name.str()];
            if (run.run_type == Run::RT_Iteration)
                t.samples.push_back(seconds);
            else if (run.aggregate_name == "median")
                t.median = seconds;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-44s %-32s %10s %10s\n", "benchmark", "raw twin", "time ratio", "rate ratio");
        for (const Twin& twin : twins) {
            const std::optional<double> a = Time(twin.benchmark);
            const std::optional<double> b = Time(twin.raw);
            if (!a || !b) continue;
            std::printf("%-44s %-32s %10.3f %10.3f\n", twin.benchmark.c_str(), twin.raw.c_str(), *a / *b,
                        *b / *a);
        }
        std::fflush(stdout);
    }

private:
    struct Times {
        std::vector<double> samples;
        std::optional<double> median;
    };

    std::optional<double> Time(const std::string& name) const {
        // Names carry the run's time flags ("/real_time"); a twin may be named with or without them.
        for (const auto& [key, t] : times) {
            if (key != name && key.rfind(name + "/", 0) != 0) continue;
            if (t.median) return t.median;
            if (t.samples.empty()) return std::nullopt;
            std::vector<double> sorted = t.samples;
            std::sort(sorted.begin(), sorted.end());
            return sorted[sorted.size() / 2];
        }
        return std::nullopt;
    }

    std::vector<Twin> twins;
    std::map<std::string, Times> times;
};

// BENCHMARK_MAIN with the ratio report.
inline int RunWithRatios(int argc, char** argv, std::vector<Twin> twins) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(twins));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_support
