// The frame loop's own cost: a headless frame with many components, and many routines resumed per frame,
// each beside a raw twin that does the same work without the engine (x_raw is the ratio), with the
// allocations per frame.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "TwinBench.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0;

protected:
    void Update() override { angle += engine::Time::deltaTime(); }
};

// The raw twin: plain heap objects with the same per-component checks the frame loop makes (started,
// enabled, not being destroyed, object active, object not dying) and the same virtual call.
struct RawObject {
    bool active = true;
    bool dying = false;
};
struct RawComponent {
    virtual ~RawComponent() = default;
    virtual void Update() = 0;
    RawObject* object = nullptr;
    bool started = true, enabled = true, destroying = false;
};
struct RawSpinner final : RawComponent {
    float angle = 0;
    void Update() override { angle += engine::Time::deltaTime(); }
};

// The engine's frame and its raw twin in the same iterations (TwinBench.h): x_raw is the ratio.
void BM_FrameWithComponents(benchmark::State& state) {
    engine::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject& parent = engine::GameObject::Create("P");
        engine::GameObject& child = engine::GameObject::Create("C");
        child.transform().SetParent(&parent.transform());
        child.AddComponent<Spinner>();
    }
    engine.Run(3);
    std::vector<std::unique_ptr<RawObject>> objects;
    std::vector<std::unique_ptr<RawComponent>> owned;
    std::vector<RawComponent*> list;
    for (int i = 0; i < count; ++i) {
        objects.push_back(std::make_unique<RawObject>());
        auto c = std::make_unique<RawSpinner>();
        c->object = objects.back().get();
        list.push_back(c.get());
        owned.push_back(std::move(c));
    }
    twin_bench::MeasureTwin(
        state, [&] { engine.RunFrame(); },
        [&] {
            const size_t n = list.size();
            for (size_t i = 0; i < n; ++i) {
                RawComponent* c = list[i];
                if (!c->started || !(c->enabled && !c->destroying && c->object->active && !c->object->dying))
                    continue;
                c->Update();
            }
            benchmark::ClobberMemory();
        },
        "allocs/frame");
    state.SetItemsProcessed(state.iterations() * count);
}

engine::Routine Ticker(int& ticks) {
    while (true) {
        ++ticks;
        co_await engine::NextFrame();
    }
}

// The raw twin of the routines: the same coroutine frames resumed from a plain vector of handles.
struct RawTask {
    struct promise_type {
        RawTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};
RawTask RawTicker(int& ticks) {
    while (true) {
        ++ticks;
        co_await std::suspend_always{};
    }
}

// The raw twin resumes the same number of coroutine frames from a plain vector of handles.
void BM_FrameWithRoutines(benchmark::State& state) {
    engine::Engine engine;
    auto& host = engine::GameObject::Create("Host").AddComponent<Spinner>();
    int ticks = 0, rawTicks = 0;
    for (int i = 0; i < state.range(0); ++i) host.StartCoroutine(Ticker(ticks));
    engine.Run(3);
    std::vector<std::coroutine_handle<>> handles;
    for (int i = 0; i < state.range(0); ++i) handles.push_back(RawTicker(rawTicks).handle);
    twin_bench::MeasureTwin(
        state, [&] { engine.RunFrame(); },
        [&] {
            for (auto h : handles) h.resume();
        },
        "allocs/frame");
    for (auto h : handles) h.destroy();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    benchmark::DoNotOptimize(ticks);
    benchmark::DoNotOptimize(rawTicks);
}

BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithRoutines)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
