// Advancing running tweens: the per-frame cost of the tween manager, beside a raw loop doing the same
// work in the same iterations.
//
// Each iteration advances the manager by one frame and then runs the raw twin once; the reported time is
// the manager's alone (manual time), `raw_us` is the twin's time per frame and `x_raw` the ratio. The raw
// twin keeps one heap record per value and calls a std::function setter and a std::function update
// callback, as the tweens do. `allocs/frame` counts every heap allocation of the process during the
// manager's advances (TwinBench.h replaces the global operator new).
#include <functional>
#include <memory>
#include <vector>

#include "TwinBench.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The twin of one float tween with endless back-and-forth loops and an InOutQuad ease.
struct RawTween {
    float start = 0, change = 0, duration = 1, elapsed = 0;
    bool backwards = false;
    std::function<void(float)> setter;
    std::function<void()> onUpdate;
};

void RawAdvance(std::vector<std::unique_ptr<RawTween>>& tweens, float dt) {
    for (auto& p : tweens) {
        RawTween& r = *p;
        r.elapsed += dt;
        while (r.elapsed >= r.duration) {
            r.elapsed -= r.duration;
            r.backwards = !r.backwards;
        }
        float t = r.elapsed / r.duration;
        if (r.backwards) t = 1.0f - t;
        float eased = t < 0.5f ? 2.0f * t * t : 1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f) / 2.0f;
        r.setter(r.start + r.change * eased);
        r.onUpdate();
    }
}

// N float tweens through a getter and setter, endless yoyo loops so that every frame moves all of them.
void BM_AdvanceFloatTweens(benchmark::State& state) {
    engine::Engine engine;
    engine.AddSystem<engine::TweenManager>();
    const int count = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(count)), rawValues(static_cast<size_t>(count));
    std::vector<std::unique_ptr<RawTween>> raw;
    int updates = 0, rawUpdates = 0;
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        const float duration = 1.0f + 0.001f * static_cast<float>(i);
        engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 10.0f, duration)
            .SetEase(engine::Ease::InOutQuad)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .OnUpdate([&updates] { ++updates; });
        float* w = &rawValues[static_cast<size_t>(i)];
        auto r = std::make_unique<RawTween>();
        r->change = 10.0f;
        r->duration = duration;
        r->setter = [w](float x) { *w = x; };
        r->onUpdate = [&rawUpdates] { ++rawUpdates; };
        raw.push_back(std::move(r));
    }
    auto& manager = engine::TweenManager::Get();
    manager.Advance(kFrame, kFrame); // the tweens read their start values
    twin_bench::MeasureTwin(
        state, [&] { manager.Advance(kFrame, kFrame); },
        [&] {
            RawAdvance(raw, kFrame);
            benchmark::DoNotOptimize(rawValues.data());
        },
        "allocs/frame");
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * count);
    if (updates == 0 || rawUpdates == 0) state.SkipWithError("the tweens did not run");
}
BENCHMARK(BM_AdvanceFloatTweens)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// N transforms moved and scaled (two tweens each), the helpers the screens use. The twin sets the same
// local positions and scales through the same transform setters.
void BM_AdvanceTransformTweens(benchmark::State& state) {
    engine::Engine engine;
    engine.AddSystem<engine::TweenManager>();
    const int count = static_cast<int>(state.range(0)) / 2;
    std::vector<std::unique_ptr<RawTween>> raw;
    for (int i = 0; i < count; ++i) {
        engine::Transform& t = engine::GameObject::Create("t").transform();
        engine::TransformTweens::DOLocalMoveY(t, 5.0f, 2.0f).SetLoops(-1, engine::LoopType::Yoyo);
        engine::TransformTweens::DOScale(t, 1.3f, 0.5f).SetLoops(-1, engine::LoopType::Restart);
        engine::Transform* u = &engine::GameObject::Create("u").transform();
        auto move = std::make_unique<RawTween>();
        move->change = 5.0f;
        move->duration = 2.0f;
        move->setter = [u](float y) {
            engine::Vector3 p = u->localPosition();
            p.y = y;
            u->SetLocalPosition(p);
        };
        move->onUpdate = [] {};
        auto scale = std::make_unique<RawTween>();
        scale->start = 1.0f;
        scale->change = 0.3f;
        scale->duration = 0.5f;
        scale->setter = [u](float s) { u->SetLocalScale({s, s, s}); };
        scale->onUpdate = [] {};
        raw.push_back(std::move(move));
        raw.push_back(std::move(scale));
    }
    auto& manager = engine::TweenManager::Get();
    manager.Advance(kFrame, kFrame);
    twin_bench::MeasureTwin(
        state, [&] { manager.Advance(kFrame, kFrame); }, [&] { RawAdvance(raw, kFrame); }, "allocs/frame");
    state.SetItemsProcessed(state.iterations() * count * 2);
}
BENCHMARK(BM_AdvanceTransformTweens)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
