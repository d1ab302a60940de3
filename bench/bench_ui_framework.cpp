// The UI framework's hot paths, each beside a raw twin doing the same work by hand in the same run:
//   CircularListScroll      one frame's scroll of the 10,000-item grid (4 x 7 cells): move, find the first
//                           row, redraw the cells whose data changed; twin: the same cells placed in a loop
//   ReopenHiddenWindow      closing a CloseType 1 window and opening its path again (reused, not loaded);
//                           twin: hiding, showing and re-parenting the same object
//   FloatingMessagesFrame   a headless frame with 100 floating messages rising; twin: the same 100 boxes
//                           moved in a loop
// Goals: a scroll frame under 100 us with no allocation; a reopen under 0.5 ms; no allocation per frame
// with 100 messages in flight.
//
//   build/bench/tetherorb-bench-ui_framework
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TwinBench.h"
#include "engine/ui/UIBuild.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefabs.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "ui/CircularList.h"
#include "ui/UIMgr.h"
#include "ui/UISimpleMsg.h"

namespace {

using namespace engine;
using namespace NXBasic::UI;

constexpr float kCellW = 164, kCellH = 64, kViewH = 300;
constexpr int kColumns = 4, kCellRows = 7, kRows = 2500;

GameObject& Node(Transform* parent, const char* name, float w, float h) {
    GameObject& o = GameObject::CreateUI(name);
    ui_build::Place(o, parent, 0, 0, w, h);
    return o;
}

// A root canvas with its "Main", as the window manager wants it.
GameObject& Root() {
    GameObject& root = GameObject::CreateUI("Canvas");
    root.AddComponent<Canvas>();
    GameObject& main = GameObject::CreateUI("Main");
    main.rectTransform()->SetParent(&root.transform(), false);
    main.rectTransform()->SetAnchors({0, 0}, {1, 1});
    main.rectTransform()->SetSizeDelta({0, 0});
    return root;
}

void BM_CircularListScroll(benchmark::State& state) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    engine.AddSystem<UISystem>();
    GameObject& root = Root();
    GameObject& content = Node(&root.transform(), "Content", 656, kViewH);
    auto& list = content.AddComponent<CircularList>();
    list._cellSize = {kCellW, kCellH};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < kColumns * kCellRows; ++i) {
        GameObject& cell = Node(&content.transform(), "Cell", kCellW - 8, kCellH - 8);
        cell.AddComponent<Image>();
        cells.push_back(cell.rectTransform());
    }
    list.InitData(kColumns, kCellRows, [&cells](int cell, int data, Vector3 pos) {
        if (data < 0) return;
        cells[static_cast<size_t>(cell)]->SetAnchoredPosition({pos.x + 4, pos.y - 4});
    });
    list.RefreshData(kColumns, kRows);
    content.rectTransform()->SetAnchoredPosition({0, 0});
    engine.RunFrame();
    const float end = kCellH * kRows - kViewH;
    float y = 0;
    auto next = [&] { return y = y + 17 > end ? 0 : y + 17; };
    twin_bench::MeasureTwin(
        state,
        [&] {
            content.rectTransform()->SetAnchoredPosition({0, next()});
            list.UpdateRender(false);
        },
        [&] {
            content.rectTransform()->SetAnchoredPosition({0, next()});
            const int first = static_cast<int>(y / kCellH);
            for (int r = first; r < first + kCellRows; ++r)
                for (int c = 0; c < kColumns; ++c)
                    cells[static_cast<size_t>((r % kCellRows) * kColumns + c)]->SetAnchoredPosition(
                        {kCellW * c + 4, -kCellH * r - 4});
        },
        "allocs_per_frame");
}

struct WindowFixture {
    static constexpr const char* kPath = "Assets/Bench/Window.json";
    class Kept : public UIBase {
    public:
        int CloseType() const override { return 1; }
    };

    WindowFixture() {
        const auto folder = std::filesystem::temp_directory_path() / "tetherorb-bench-ui-framework";
        std::filesystem::create_directories(folder / "Bench");
        std::ofstream(folder / "Bench" / "Window.json") << R"({ "prefab": "Bench/Window" })";
        AssetDatabase::SetRoot(folder);
        Prefabs::Register("Bench/Window", [](Transform* parent) -> GameObject& {
            GameObject& o = GameObject::CreateUI("Window");
            if (parent) o.transform().SetParent(parent, false);
            o.AddComponent<Kept>();
            Node(&o.transform(), "Face", 600, 200).AddComponent<Image>();
            return o;
        });
        Prefabs::Register("Bench/Box", [](Transform* parent) -> GameObject& {
            GameObject& box = Node(parent, "Box", 300, 60);
            Node(&box.transform(), "Text", 300, 60).AddComponent<Text>();
            return box;
        });
        Root();
        loader = AssetBundleLoader::Create("Bench");
        ui = std::make_unique<UIMgr>(loader.get());
    }
    ~WindowFixture() {
        ui.reset();
        engine.Shutdown();
    }
    Engine engine;
    TweenManager& tweens = engine.AddSystem<TweenManager>();
    UISystem& system = engine.AddSystem<UISystem>();
    std::unique_ptr<AssetBundleLoader> loader;
    std::unique_ptr<UIMgr> ui;
};

void BM_ReopenHiddenWindow(benchmark::State& state) {
    WindowFixture f;
    UIBase* window = f.ui->CreateUIByPath<UIBase>(WindowFixture::kPath, false);
    Transform* layer = f.ui->GetUIParent(UIType::WindowUI);
    GameObject& twin = Node(layer, "Twin", 600, 200);
    twin_bench::MeasureTwin(
        state,
        [&] {
            window->Close();
            window = f.ui->CreateUIByPath<UIBase>(WindowFixture::kPath, false);
        },
        [&] {
            twin.SetActive(false);
            twin.SetActive(true);
            twin.transform().SetParent(layer, false);
        },
        "allocs_per_reopen");
    if (f.loader->ReferenceCount(WindowFixture::kPath) != 1)
        state.SkipWithError("the window was loaded again");
}

void BM_FloatingMessagesFrame(benchmark::State& state) {
    WindowFixture f;
    GameObject& window = GameObject::CreateUI("Messages");
    window.transform().SetParent(f.ui->GetUIParent(UIType::WarningUI), false);
    GameObject& model = Node(&window.transform(), "Model", 300, 60);
    model.SetActive(false);
    auto& messages = window.AddComponent<UISimpleMsg>();
    messages.preSimpleMsgBox = &model;
    messages.boxPrefab = "Bench/Box";
    const std::string text = "+100";
    std::vector<Transform*> twins;
    for (int i = 0; i < 100; ++i)
        twins.push_back(&Node(&window.transform(), "TwinBox", 300, 60).transform());
    // Warm up: the pool grows to its size and every box has risen once.
    for (int round = 0; round < 2; ++round) {
        while (messages.OnScreen(text) < 100)
            messages.ShowSimpleMsg(text, 100);
        for (int i = 0; i < 125; ++i)
            f.engine.RunFrame();
    }
    float dy = 0;
    twin_bench::MeasureTwin(
        state,
        [&] {
            // Untimed: the messages that ended are shown again, so 100 are always in flight.
            while (messages.OnScreen(text) < 100)
                messages.ShowSimpleMsg(text, 100);
        },
        [&] { f.engine.RunFrame(); },
        [&] {
            dy += 0.5f;
            for (Transform* t : twins)
                t->SetLocalPosition({0, dy, 0});
        },
        "allocs_per_frame");
}

} // namespace

BENCHMARK(BM_CircularListScroll)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReopenHiddenWindow)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloatingMessagesFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
