// Opening each screen of the game headless, beside a raw twin.
//
// BM_OpenScreen/<n> opens screen n (0 start, 1 death, 2 results) with the game manager's ChangeView, as
// the game does, on the real scene with its screens attached and their pictures loaded; before each
// iteration, untimed, the screen is closed again (ChangeView(3)) and a frame runs; it has opened once
// before the measurement. The run's score is 0.75 (no gold, so no coins fly at the results' closing). The raw
// twin, in the same iterations, does the opening's work without the engine: it formats the screen's numbers
// into as many labels as the screen sets and flips as many visibility flags as it shows and hides.
// BM_FrameWithScreenOpen/<n> times a frame of the scene with screen n open.
// `allocs/open` and `allocs/frame` count every heap allocation of the process during the measured openings;
// `x_raw` is the time ratio to the twin.
#include <cstdio>
#include <string>
#include <vector>

#include "TwinBench.h"
#include "screens/Screens.h"
#include "screens/ScreensFixture.h"
#include "support/GameHarness.h"

namespace {

using test_support::GameHarness;

struct RawScreen {
    std::vector<std::string> labels;
    std::vector<bool> shown;
    RawScreen(size_t labelCount, size_t objects) : labels(labelCount, std::string(16, ' ')), shown(objects) {}
    void Open(float score) {
        char text[32];
        for (std::string& label : labels) {
            std::snprintf(text, sizeof text, "%.2f", static_cast<double>(score));
            label.assign(text);
        }
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i] = !shown[i];
        benchmark::DoNotOptimize(labels.data());
        benchmark::DoNotOptimize(shown);
    }
};

void BM_OpenScreen(benchmark::State& state) {
    const int screen = static_cast<int>(state.range(0));
    test_support::GameHarnessOptions options;
    options.assets = true;
    GameHarness game(test_support::WithScreens(options));
    OrbitraGameMgr& mgr = game.mgr();
    // A score under one: the results screen pays no gold, so its closing flies no coins that would pile up
    // between the measured openings.
    mgr.curScore = mgr.allScore = mgr.curAllScore = 0.75f;
    // Once, so that what a first opening makes is made.
    mgr.ChangeView(screen);
    game.Step();
    // Labels the openings set and objects they show or hide: start 4 and 10, death 3 and 6, results 4 and 4.
    const size_t labels[] = {4, 3, 4}, objects[] = {10, 6, 4};
    RawScreen raw(labels[screen], objects[screen]);
    twin_bench::MeasureTwin(
        state,
        [&] {
            mgr.ChangeView(3);
            game.Step(); // what the closing destroyed goes
        },
        [&] { mgr.ChangeView(screen); }, [&] { raw.Open(mgr.curAllScore); }, "allocs/open");
}
BENCHMARK(BM_OpenScreen)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One frame of the scene with screen n open (the death screen's ring running; reopened untimed when its
// time runs out). The twin formats and flips as an opening does, once per frame.
void BM_FrameWithScreenOpen(benchmark::State& state) {
    const int screen = static_cast<int>(state.range(0));
    test_support::GameHarnessOptions options;
    options.assets = true;
    GameHarness game(test_support::WithScreens(options));
    OrbitraGameMgr& mgr = game.mgr();
    mgr.curScore = mgr.allScore = mgr.curAllScore = 0.75f;
    engine::GameObject* views[] = {mgr.uiBeginView.Get(), mgr.uiDie.Get(), mgr.uiRestGame.Get()};
    mgr.ChangeView(screen);
    game.Step(120);
    RawScreen raw(4, 10);
    twin_bench::MeasureTwin(
        state,
        [&] {
            if (!views[screen]->activeSelf()) mgr.ChangeView(screen);
        },
        [&] { game.Step(); }, [&] { raw.Open(mgr.curAllScore); }, "allocs/frame");
}
BENCHMARK(BM_FrameWithScreenOpen)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
