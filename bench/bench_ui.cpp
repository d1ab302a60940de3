// The UI demo page, headless: a steady frame (UI events, layout, every canvas's geometry) and a re-layout
// after the screen changes size, each beside a raw twin doing the same arithmetic on plain arrays.
// Allocations are counted over the measured frames: a steady page should make none.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "app/UIDemo.h"
#include "engine/core/Engine.h"
#include "engine/core/NullBackends.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Page {
    engine::Engine engine;
    engine::UISystem* ui = nullptr;
    engine::Canvas* canvas = nullptr;
    Page() {
        engine.AddSystem<engine::InputSystem>();
        engine.AddSystem<engine::TweenManager>();
        ui = &engine.AddSystem<engine::UISystem>();
        app::UIDemo& demo = app::UIDemo::Build();
        demo.script = false;
        canvas = demo.GetComponent<engine::Canvas>();
        for (int i = 0; i < 120; ++i)
            engine.RunFrame();
    }
};

// The raw twin of building the geometry: every quad of the page's graphics, kept as plain local quads with
// their world matrices, transformed into one vertex array.
struct RawQuads {
    struct Item {
        engine::Matrix4x4 m;
        std::vector<engine::UILocalVertex> mesh;
    };
    std::vector<Item> items;
    std::vector<engine::UIVertex> out;
    explicit RawQuads(engine::Canvas& canvas) {
        for (auto* g : canvas.gameObject().GetComponentsInChildren<engine::Graphic>())
            items.push_back({g->transform().localToWorldMatrix(), g->mesh()});
    }
    void Build() {
        out.clear();
        for (const Item& it : items)
            for (const auto& v : it.mesh) {
                const engine::Vector3 p = it.m.MultiplyPoint3x4({v.position.x, v.position.y, 0});
                out.push_back({p.x, p.y, v.uv.x, v.uv.y, engine::UIGeometry::Pack(v.color), 0, 0, 0, 0});
            }
    }
};

void BM_DemoPageFrame(benchmark::State& state) {
    Page page;
    RawQuads raw(*page.canvas);
    raw.Build();
    double engineSeconds = 0, rawSeconds = 0;
    // Counted around the frame only, so that the harness's own bookkeeping does not count.
    uint64_t frameAllocations = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const uint64_t a = bench_support::AllocationCount();
        page.engine.RunFrame();
        frameAllocations += bench_support::AllocationCount() - a;
        auto t1 = Clock::now();
        raw.Build();
        auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(raw.out.data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = engineSeconds / rawSeconds;
    state.counters["quads"] = static_cast<double>(page.canvas->geometry().quadCount());
    state.counters["allocs_per_frame"] = static_cast<double>(frameAllocations) / n;
}
BENCHMARK(BM_DemoPageFrame)->Unit(benchmark::kMicrosecond);

// The same engine and systems without the page: what a frame costs before the UI has anything to do.
void BM_EmptyFrame(benchmark::State& state) {
    engine::Engine engine;
    engine.AddSystem<engine::InputSystem>();
    engine.AddSystem<engine::TweenManager>();
    engine.AddSystem<engine::UISystem>();
    for (int i = 0; i < 10; ++i)
        engine.RunFrame();
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t a = bench_support::AllocationCount();
        engine.RunFrame();
        allocations += bench_support::AllocationCount() - a;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// The raw twin of a re-layout: every rectangle of the page laid out against its parent with the anchor
// arithmetic on plain arrays, parents first. The engine's side does more: layout groups, labels laid out
// again at the new scale, and the geometry built again.
struct RawLayout {
    struct Item {
        int parent;
        engine::Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        engine::Vector2 size, local;
    };
    std::vector<Item> items;
    explicit RawLayout(engine::Canvas& canvas) {
        std::vector<engine::Transform*> order{&canvas.transform()};
        for (size_t i = 0; i < order.size(); ++i) {
            engine::Transform* t = order[i];
            auto* rt = t->gameObject().rectTransform();
            int parent = -1;
            for (size_t k = 0; k < i; ++k)
                if (order[k] == t->parent()) parent = static_cast<int>(k);
            items.push_back({parent,
                             rt->anchorMin(),
                             rt->anchorMax(),
                             rt->pivot(),
                             rt->anchoredPosition(),
                             rt->sizeDelta(),
                             rt->size(),
                             {}});
            for (int c = 0; c < t->childCount(); ++c)
                order.push_back(t->GetChild(c));
        }
    }
    void Layout(engine::Vector2 screen) {
        items[0].size = screen;
        for (size_t i = 1; i < items.size(); ++i) {
            Item& it = items[i];
            const Item& p = items[static_cast<size_t>(it.parent)];
            const engine::Vector2 min{-p.pivot.x * p.size.x, -p.pivot.y * p.size.y};
            const engine::Vector2 a{min.x + it.anchorMin.x * p.size.x, min.y + it.anchorMin.y * p.size.y};
            const engine::Vector2 b{min.x + it.anchorMax.x * p.size.x, min.y + it.anchorMax.y * p.size.y};
            it.size = {b.x - a.x + it.sizeDelta.x, b.y - a.y + it.sizeDelta.y};
            it.local = {a.x + (b.x - a.x) * it.pivot.x + it.position.x,
                        a.y + (b.y - a.y) * it.pivot.y + it.position.y};
        }
    }
};

void BM_DemoPageRelayoutAfterResize(benchmark::State& state) {
    Page page;
    auto& display = static_cast<engine::NullDisplay&>(page.engine.display());
    // Both sizes once, so that their glyphs are in the atlas: this measures the layout, not the rasteriser.
    for (int i = 0; i < 2; ++i) {
        display.Resize(i ? 720 : 768, i ? 1280 : 1366);
        page.engine.RunFrame();
    }
    RawLayout raw(*page.canvas);
    double engineSeconds = 0, rawSeconds = 0;
    bool big = false;
    for (auto _ : state) {
        big = !big;
        const engine::Vector2 screen = big ? engine::Vector2{768, 1366} : engine::Vector2{720, 1280};
        display.Resize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        auto t0 = Clock::now();
        page.ui->PrepareCanvases();
        page.ui->BuildGeometry();
        auto t1 = Clock::now();
        // The scaler's arithmetic (match 0.5), then the rectangles.
        const float scale = std::sqrt(screen.x / 720 * (screen.y / 1280));
        raw.Layout(screen / scale);
        auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(raw.items.data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = engineSeconds / rawSeconds;
    state.counters["rects"] = static_cast<double>(raw.items.size());
}
BENCHMARK(BM_DemoPageRelayoutAfterResize)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
