// The frame loop's own cost: a headless frame with many components, and many routines resumed per frame.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0;

protected:
    void Update() override { angle += engine::Time::deltaTime(); }
};

engine::Routine Ticker(int& ticks) {
    while (true) {
        ++ticks;
        co_await engine::NextFrame();
    }
}

void BM_FrameWithComponents(benchmark::State& state) {
    engine::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject& parent = engine::GameObject::Create("P");
        engine::GameObject& child = engine::GameObject::Create("C");
        child.transform().SetParent(&parent.transform());
        child.AddComponent<Spinner>();
    }
    engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000);

void BM_FrameWithRoutines(benchmark::State& state) {
    engine::Engine engine;
    auto& host = engine::GameObject::Create("Host").AddComponent<Spinner>();
    int ticks = 0;
    for (int i = 0; i < state.range(0); ++i) host.StartCoroutine(Ticker(ticks));
    for (auto _ : state) engine.RunFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
