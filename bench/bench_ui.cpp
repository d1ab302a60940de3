// The UI demo page without a window: a steady frame (UI events, layout, every canvas's geometry) and a
// re-layout after the screen changes size, each beside a raw twin doing the same arithmetic on plain arrays.
// Allocations are counted over the measured frames: a steady page should make none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "TwinBench.h"
#include "app/UIDemo.h"
#include "engine/core/Engine.h"
#include "engine/core/NullBackends.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/internal/CanvasWalk.h"

namespace {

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

// The raw twin of building the geometry: the quads of the graphics the engine draws (found by the same walk:
// active, enabled, not faded out), kept as plain local quads with their world matrices, transformed into one
// vertex array, and those wholly outside their mask's rectangle dropped.
struct RawQuads {
    struct Item {
        engine::Matrix4x4 m;
        std::vector<engine::UILocalVertex> mesh;
        bool clipped = false;
        engine::Rect clip;
    };
    std::vector<Item> items;
    std::vector<engine::UIVertex> out;
    explicit RawQuads(engine::Canvas& canvas) {
        engine::ui_internal::WalkCanvas(
            canvas, [this](engine::GameObject& o, const engine::ui_internal::BranchState& state) {
                engine::Graphic* g = o.GetComponent<engine::Graphic>();
                if (!g || !g->enabled() || state.alpha <= 0.0f || g->mesh().empty()) return;
                items.push_back({g->transform().localToWorldMatrix(), g->mesh(), state.clipped, state.clip});
            });
    }
    void Build() {
        out.clear();
        for (const Item& it : items)
            for (size_t i = 0; i + 3 < it.mesh.size(); i += 4) {
                float xmin = 1e30f, xmax = -1e30f, ymin = 1e30f, ymax = -1e30f;
                for (size_t k = i; k < i + 4; ++k) {
                    const auto& v = it.mesh[k];
                    const engine::Vector3 p = it.m.MultiplyPoint3x4({v.position.x, v.position.y, 0});
                    out.push_back({p.x, p.y, v.uv.x, v.uv.y, engine::UIGeometry::Pack(v.color), 0, 0, 0, 0});
                    xmin = std::min(xmin, p.x);
                    xmax = std::max(xmax, p.x);
                    ymin = std::min(ymin, p.y);
                    ymax = std::max(ymax, p.y);
                }
                if (it.clipped && !engine::Rect::MinMaxRect(xmin, ymin, xmax, ymax).Overlaps(it.clip))
                    out.resize(out.size() - 4);
            }
    }
};

// The engine's frame as a window draws it: the headless frame (UI events, layout, selectables, tweens) and
// then the geometry the drawing step asks for, the work the twin does. A headless frame alone builds no
// geometry, so without that step the two would not compare equal work.
void BM_DemoPageFrame(benchmark::State& state) {
    Page page;
    RawQuads raw(*page.canvas);
    raw.Build();
    twin_bench::MeasureTwin(
        state,
        [&] {
            page.engine.RunFrame();
            page.ui->BuildGeometry(); // what the drawing step adds where the display is drawable
        },
        [&] {
            raw.Build();
            benchmark::DoNotOptimize(raw.out.data());
        },
        "allocs_per_frame");
    state.counters["quads"] = static_cast<double>(page.canvas->geometry().quadCount());
    state.counters["twin_quads"] = static_cast<double>(raw.out.size() / 4);
}
BENCHMARK(BM_DemoPageFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
    bool big = false;
    engine::Vector2 screen;
    twin_bench::MeasureTwin(
        state,
        [&] {
            big = !big;
            screen = big ? engine::Vector2{768, 1366} : engine::Vector2{720, 1280};
            display.Resize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        },
        [&] {
            page.ui->PrepareCanvases();
            page.ui->BuildGeometry();
        },
        [&] {
            // The scaler's arithmetic (match 0.5), then the rectangles.
            const float scale = std::sqrt(screen.x / 720 * (screen.y / 1280));
            raw.Layout(screen / scale);
            benchmark::DoNotOptimize(raw.items.data());
        },
        "allocs_per_relayout");
    state.counters["rects"] = static_cast<double>(raw.items.size());
}
BENCHMARK(BM_DemoPageRelayoutAfterResize)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
