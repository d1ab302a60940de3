// Preference store: what the end-of-frame commit costs, and reads from memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace {

class Folder {
public:
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tetherorb-bench-prefs-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// One commit per iteration with `changes` keys changed, as a frame that wrote that many values.
void BM_Commit(benchmark::State& state) {
    Folder folder;
    engine::PrefsStore store(folder.Path());
    const int changes = static_cast<int>(state.range(0));
    for (int i = 0; i < 100; ++i) store.SetString("key" + std::to_string(i), "value");
    store.Commit();
    int32_t tick = 0;
    for (auto _ : state) {
        ++tick;
        for (int i = 0; i < changes; ++i) store.SetInt("key" + std::to_string(i), tick);
        if (!store.Commit()) state.SkipWithError("commit failed");
    }
    state.counters["commits/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Commit)->Arg(1)->Arg(10)->Arg(100)->UseRealTime();

// A frame with nothing to write: the commit must cost next to nothing.
void BM_CommitClean(benchmark::State& state) {
    Folder folder;
    engine::PrefsStore store(folder.Path());
    store.SetInt("OBVOLOUM", 1);
    store.Commit();
    for (auto _ : state) {
        store.SetInt("OBVOLOUM", 1);  // the value it already has
        benchmark::DoNotOptimize(store.Commit());
    }
}
BENCHMARK(BM_CommitClean);

void BM_GetInt(benchmark::State& state) {
    engine::PrefsStore store;
    for (int i = 0; i < 200; ++i) store.SetInt("OrbitraSkinID" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("OrbitraSkinID137"));
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();
