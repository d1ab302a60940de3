// The window manager under random opens and closes, made at the top level, from open callbacks and from
// OnClose, with its invariants checked after every frame:
//   - every open id names a live, active window carrying that id, and no window is open twice;
//   - every other live window the manager made is hidden (inactive) and kept for its path;
//   - each path's asset references equal its live windows (a destroyed window gives its reference back),
//     give or take a load in flight;
//   - every asynchronous open is answered exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "UIFrameworkFixture.h"
#include "engine/core/GameObject.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace ui_framework_test {
namespace {

using engine::GameObject;
using engine::Ref;
using NXBasic::UI::UIBase;
using NXBasic::UI::UIMgr;

class KeptWindow : public UIBase {
public:
    int CloseType() const override { return 1; }
};

class UIMgrRandomTest : public UIFrameworkTest, public testing::WithParamInterface<uint32_t> {
protected:
    UIMgrRandomTest() : random(GetParam()) {
        engine::Prefabs::Register("Random/Kept", [](engine::Transform* p) -> GameObject& {
            GameObject& o = GameObject::CreateUI("Kept");
            if (p) o.transform().SetParent(p, false);
            o.AddComponent<KeptWindow>();
            return o;
        });
        engine::Prefabs::Register("Random/Gone", [](engine::Transform* p) -> GameObject& {
            GameObject& o = GameObject::CreateUI("Gone");
            if (p) o.transform().SetParent(p, false);
            o.AddComponent<UIBase>();
            return o;
        });
        paths = {WindowAsset("Kept", "Random/Kept"), WindowAsset("Gone", "Random/Gone"),
                 WindowAsset("Broken", "Random/NoSuchPrefab")};
        MakeRoot();
        mgr = std::make_unique<UIMgr>(loader.get());
    }

    uint32_t Pick(uint32_t bound) { return std::uniform_int_distribution<uint32_t>(0, bound - 1)(random); }

    void Track(GameObject* window) {
        if (!window) return;
        UIBase* ui = window->GetComponent<UIBase>();
        if (std::find(made.begin(), made.end(), Ref<UIBase>(ui)) == made.end()) made.emplace_back(ui);
        if (auto* ui = window->GetComponent<UIBase>(); ui && Pick(4) == 0)
            ui->OnCloseCall = [this] {
                if (depth < 3) Act();
            };
    }

    // One random operation; callbacks may act again, up to a small depth.
    void Act() {
        ++depth;
        const std::string& path = paths[Pick(static_cast<uint32_t>(paths.size()))];
        switch (Pick(6)) {
            case 0:
                Track(mgr->CreateUIByPath(path, Pick(2) == 0));
                break;
            case 1: {
                const int id = nextAsync++;
                asked.insert(id);
                mgr->CreateUIByPathAsync(
                    path,
                    [this, id](GameObject* window) {
                        if (!answered.insert(id).second) twice.push_back(id);
                        Track(window);
                        if (depth < 3 && Pick(2) == 0) Act();
                    },
                    Pick(2) == 0);
                break;
            }
            case 2:
            case 3:
                if (!mgr->Opening().empty()) {
                    auto it = mgr->Opening().begin();
                    std::advance(it, Pick(static_cast<uint32_t>(mgr->Opening().size())));
                    mgr->Close(it->first, Pick(4) == 0);
                }
                break;
            case 4:
                if (Pick(4) == 0) mgr->CloseAll(Pick(2) == 0);
                break;
            case 5:
                // A window destroyed behind the manager's back (its scene going).
                for (const Ref<UIBase>& w : made)
                    if (w && !w->gameObject().activeSelf() && Pick(3) == 0) {
                        engine::Destroy(&w->gameObject());
                        break;
                    }
                break;
        }
        --depth;
    }

    void Check(int frame) {
        std::set<const UIBase*> open;
        for (const auto& [id, w] : mgr->Opening()) {
            ASSERT_TRUE(w) << "frame " << frame << ": open id " << id << " names no window";
            if (w->gameObject().IsDestroyed()) continue; // destroyed this frame, by a test step
            EXPECT_EQ(w->GUID, id) << "frame " << frame;
            EXPECT_TRUE(w->gameObject().activeSelf())
                << "frame " << frame << ": open window " << id << " hidden";
            EXPECT_TRUE(open.insert(w.Get()).second) << "frame " << frame << ": a window open twice";
        }
        std::map<std::string, int> live;
        for (const Ref<UIBase>& w : made) {
            if (!w) continue;
            ++live[w->UIPath];
            if (!open.count(w.Get())) {
                EXPECT_FALSE(w->gameObject().activeSelf()) << "frame " << frame;
            }
        }
        for (const std::string& path : paths) {
            // A load in flight may hold its reference already.
            const int inFlight = mgr->LoadInFlight(path) ? 1 : 0;
            EXPECT_GE(loader->ReferenceCount(path), live[path]) << "frame " << frame << ": " << path;
            EXPECT_LE(loader->ReferenceCount(path), live[path] + inFlight)
                << "frame " << frame << ": " << path;
            if (path != paths[0]) continue;
            size_t openHere = 0;
            for (const UIBase* w : open)
                openHere += w->UIPath == path;
            EXPECT_EQ(mgr->HiddenCount(path), static_cast<size_t>(live[path]) - openHere)
                << "frame " << frame;
        }
        EXPECT_TRUE(twice.empty()) << "frame " << frame << ": an open answered twice";
    }

    std::mt19937 random;
    std::vector<std::string> paths;
    std::unique_ptr<UIMgr> mgr;
    std::vector<Ref<UIBase>> made; // every window the manager handed out, without repeats
    std::set<int> asked, answered;
    std::vector<int> twice;
    int nextAsync = 0, depth = 0;
};

TEST_P(UIMgrRandomTest, KeepsItsInvariantsWhateverItsCallbacksDo) {
    for (int frame = 0; frame < 300; ++frame) {
        const uint32_t steps = Pick(4);
        for (uint32_t i = 0; i < steps; ++i)
            Act();
        Frames();
        // Handles of freed windows read empty; forget them so that a new window at the same address counts.
        std::erase_if(made, [](const Ref<UIBase>& w) { return !w; });
        Check(frame);
        if (HasFailure()) return;
    }
    ASSERT_TRUE(RunUntil([&] { return answered.size() == asked.size(); }));
    Frames();
    std::erase_if(made, [](const Ref<UIBase>& w) { return !w; });
    Check(-1);
    EXPECT_EQ(answered, asked);
}

INSTANTIATE_TEST_SUITE_P(Seeds, UIMgrRandomTest, testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

} // namespace
} // namespace ui_framework_test
