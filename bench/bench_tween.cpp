// Advancing running tweens: the per-frame cost of the tween manager.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace {

// N float tweens through a getter and setter, endless yoyo loops so that every frame moves all of them.
void BM_AdvanceFloatTweens(benchmark::State& state) {
    engine::Engine engine;
    engine.AddSystem<engine::TweenManager>();
    const int count = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 10.0f, 1.0f + 0.001f * i)
            .SetEase(engine::Ease::InOutQuad)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .OnUpdate([] {});
    }
    auto& manager = engine::TweenManager::Get();
    for (auto _ : state) {
        manager.Advance(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AdvanceFloatTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// N transforms moved and scaled (two tweens each), the helpers the screens use.
void BM_AdvanceTransformTweens(benchmark::State& state) {
    engine::Engine engine;
    engine.AddSystem<engine::TweenManager>();
    const int count = static_cast<int>(state.range(0)) / 2;
    for (int i = 0; i < count; ++i) {
        engine::Transform& t = engine::GameObject::Create("t").transform();
        engine::TransformTweens::DOLocalMoveY(t, 5.0f, 2.0f).SetLoops(-1, engine::LoopType::Yoyo);
        engine::TransformTweens::DOScale(t, 1.3f, 0.5f).SetLoops(-1, engine::LoopType::Restart);
    }
    auto& manager = engine::TweenManager::Get();
    for (auto _ : state) manager.Advance(1.0f / 60.0f, 1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count * 2);
}
BENCHMARK(BM_AdvanceTransformTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
