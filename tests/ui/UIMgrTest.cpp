// The window manager: layers, opening by path (synchronous and asynchronous), reuse of hidden windows,
// closing, ids, and a manager without its root.
#include <gtest/gtest.h>

#include <vector>

#include "UIFrameworkFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace ui_framework_test {
namespace {

using engine::GameObject;
using NXBasic::UI::UIBase;
using NXBasic::UI::UIMgr;
using NXBasic::UI::UIType;

// Close type 1 makes an unforced close hide the window and keep it, with its asset reference, for
// the next open of its path.
class HiddenWindow : public UIBase {
public:
    int CloseType() const override { return 1; }
};
// A close type other than 1 must count as "destroy".
// ClosingDestroysUnlessTheWindowHidesAndForceAlwaysDestroys expects 7 to end like the plain
// window.
class OddCloseWindow : public UIBase {
public:
    int CloseType() const override { return 7; }
};
// The manager picks the parent layer from UIType, so this override puts the window under TopUI.
class TopWindow : public UIBase {
public:
    NXBasic::UI::UIType UIType() const override { return UIType::TopUI; }
};

// The window class is fixed by the template argument, so the lambda captures nothing and stays
// valid after this call. A test may also register a prefab halfway through, to make an asset that
// failed before open later.
template <typename T> void RegisterWindow(const std::string& prefab) {
    engine::Prefabs::Register(prefab, [](engine::Transform* parent) -> GameObject& {
        GameObject& o = GameObject::CreateUI("Window");
        if (parent) o.transform().SetParent(parent, false);
        o.AddComponent<T>();
        return o;
    });
}

class UIMgrTest : public UIFrameworkTest {
protected:
    // Neither the root nor a manager is made here, because some tests need a special root or none
    // at all. Prefab names and asset paths are separate: WindowAsset writes a file that names the
    // prefab, and the tests open windows by the path it returns.
    UIMgrTest() {
        RegisterWindow<UIBase>("Plain");
        RegisterWindow<HiddenWindow>("Hidden");
        RegisterWindow<OddCloseWindow>("Odd");
        RegisterWindow<TopWindow>("Top");
        plainPath = WindowAsset("Plain", "Plain");
        hiddenPath = WindowAsset("Hidden", "Hidden");
    }
    std::string plainPath, hiddenPath;
};

TEST_F(UIMgrTest, BuildsOneLayerPerTypeUnderMainInOrder) {
    GameObject& root = MakeRoot();
    UIMgr mgr(loader.get());
    ASSERT_TRUE(mgr.usable());
    engine::Transform* main = root.transform().Find("Main");
    ASSERT_EQ(main->childCount(), 9);
    const std::vector<std::string> names{"HUDUI",    "SceneBack", "SceneUI",   "WindowUI", "WarningUI",
                                         "BannerUI", "LoadingUI", "DisplayUI", "TopUI"};
    // The first two entries are never compared, since those layers have no canvas. SceneUI has one
    // at order 0, and from WindowUI on the order rises by 100 a layer.
    const int sorting[] = {0, 0, 0, 100, 200, 300, 400, 500, 600};
    for (size_t i = 0; i < names.size(); ++i) {
        engine::Transform* layer = main->children()[i];
        EXPECT_EQ(layer->gameObject().name(), names[i]);
        EXPECT_EQ(layer->gameObject().layer, 5);
        // Each layer lies 100 nearer than the one before: HUDUI (i = 0) at 200, SceneUI (i = 2) at
        // 0, TopUI (i = 8) at -600.
        EXPECT_FLOAT_EQ(layer->localPosition().z, 200.0f - 100.0f * static_cast<float>(i));
        auto* canvas = layer->gameObject().GetComponent<engine::Canvas>();
        EXPECT_EQ(canvas != nullptr, i >= 2) << names[i];
        if (canvas) {
            EXPECT_EQ(canvas->sortingOrder, sorting[i]);
            EXPECT_TRUE(canvas->overrideSorting);
        }
    }
    EXPECT_EQ(mgr.GetUIParent(UIType::WarningUI), main->children()[4]);
}

TEST_F(UIMgrTest, TheCanvasMatchesHeightOnlyOnScreensWiderThanSixteenByNine) {
    // 2000 x 1000 is 2.0, wider than 16:9 (about 1.78), so match becomes 1. 1920 x 1080 is exactly
    // 16:9 and must not count as wider; the portrait screen is far narrower.
    struct Case {
        int w, h;
        float match;
    } cases[] = {{2000, 1000, 1.0f}, {1920, 1080, 0.3f}, {720, 1280, 0.3f}};
    for (const Case& c : cases) {
        display().Resize(c.w, c.h);
        GameObject& root = MakeRoot();
        // Set before the manager is built, because its constructor does the adjusting. The odd
        // value 0.3 shows whether the manager left the field alone or wrote to it.
        root.GetComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.3f;
        UIMgr mgr(loader.get());
        EXPECT_FLOAT_EQ(root.GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, c.match)
            << c.w << " x " << c.h;
        // The old root has to be gone before the next case makes its own, or the next manager
        // could find the wrong one.
        engine::Destroy(&root);
        Frames();
    }
}

TEST_F(UIMgrTest, WithoutItsRootTheManagerLogsAndEveryCallGivesNone) {
    for (bool withMain : {false, true}) {
        // The first pass has a root made by MakeRoot(false), the second has no root at all. Both
        // must leave the manager unusable.
        GameObject* root = withMain ? nullptr : &MakeRoot(false);
        UIMgr mgr(loader.get());
        EXPECT_FALSE(mgr.usable());
        EXPECT_TRUE(log.Has("[pxx]UIRoot not found"));
        EXPECT_EQ(mgr.CreateUIByPath(plainPath, false), nullptr);
        int calls = 0;
        // Starts as a real object, so that a null afterwards can only have come from the callback.
        GameObject* given = &engine::GameObject::Create("sentinel");
        mgr.CreateUIByPathAsync(
            plainPath, [&](GameObject* w) { ++calls, given = w; }, false);
        // No frame has run since the call, so an unusable manager must answer before
        // CreateUIByPathAsync returns. A caller that waits for its callback is then never left
        // hanging.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(given, nullptr);
        EXPECT_EQ(mgr.GetUIParent(UIType::WindowUI), nullptr);
        mgr.Close(1, true);
        EXPECT_EQ(loader->ReferenceCount(plainPath), 0);
        if (root) engine::Destroy(root);
        Frames();
    }
}

TEST_F(UIMgrTest, ASynchronousOpenPutsTheWindowOnItsLayerWithAnIdAndItsPath) {
    MakeRoot();
    UIMgr mgr(loader.get());
    auto* top = mgr.CreateUIByPath<TopWindow>(WindowAsset("Top", "Top"), false);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->transform().parent(), mgr.GetUIParent(UIType::TopUI));
    // A new manager hands out ids from 1.
    EXPECT_EQ(top->GUID, 1);
    EXPECT_EQ(top->mgr, &mgr);
    EXPECT_EQ(top->UIPath, "Assets/UI/Top.json");
    EXPECT_EQ(mgr.GetUIByPath("Assets/UI/Top.json"), &top->gameObject());
    // Only one: the open window comes back, activated, and nothing more is loaded.
    top->gameObject().SetActive(false);
    EXPECT_EQ(mgr.CreateUIByPath<TopWindow>("Assets/UI/Top.json", true), top);
    EXPECT_TRUE(top->gameObject().activeSelf());
    // References follow live windows, not open calls: the reuse above leaves the count at 1, and
    // the second window below raises it to 2.
    EXPECT_EQ(loader->ReferenceCount("Assets/UI/Top.json"), 1);
    // Not only one: a second window.
    EXPECT_NE(mgr.CreateUIByPath<TopWindow>("Assets/UI/Top.json", false), top);
    EXPECT_EQ(loader->ReferenceCount("Assets/UI/Top.json"), 2);
}

TEST_F(UIMgrTest, WindowAssetsThatGiveNoWindowOpenNothingAndHoldNoReference) {
    MakeRoot();
    UIMgr mgr(loader.get());
    // Each asset fails at a different step: text that is not JSON, a prefab name nobody
    // registered, a name that is not a string, and a file that does not exist.
    const std::string cases[] = {WriteAsset("UI/NotJson.json", "prefab"),
                                 WindowAsset("Unknown", "NoSuchPrefab"),
                                 WriteAsset("UI/NoName.json", "{\"name\": 3}"), "Assets/UI/Missing.json"};
    for (const std::string& path : cases) {
        EXPECT_EQ(mgr.CreateUIByPath(path, false), nullptr) << path;
        // Checked without running a frame: whatever the failed open took must be given back before
        // the call returns.
        EXPECT_EQ(loader->ReferenceCount(path), 0) << path;
    }
    EXPECT_EQ(mgr.OpenCount(), 0u);
}

TEST_F(UIMgrTest, TwoAsynchronousOpensOfOnePathShareOneLoad) {
    MakeRoot();
    UIMgr mgr(loader.get());
    std::vector<GameObject*> got;
    // Both calls pass false, which in a synchronous open would give two windows. Here the second
    // joins the load already in flight, so both callbacks get the same window, with one id and one
    // reference.
    mgr.CreateUIByPathAsync(
        plainPath, [&](GameObject* w) { got.push_back(w); }, false);
    mgr.CreateUIByPathAsync(
        plainPath, [&](GameObject* w) { got.push_back(w); }, false);
    EXPECT_TRUE(mgr.LoadInFlight(plainPath));
    ASSERT_TRUE(RunUntil([&] { return got.size() == 2; }));
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(loader->ReferenceCount(plainPath), 1);
    EXPECT_EQ(mgr.OpenCount(), 1u);
    EXPECT_FALSE(mgr.LoadInFlight(plainPath));
}

TEST_F(UIMgrTest, AFailedAsynchronousLoadCallsEveryWaiterBackWithNoneAndThePathOpensAgain) {
    MakeRoot();
    UIMgr mgr(loader.get());
    // The asset itself is good JSON; only its prefab is missing. Registering that prefab below is
    // therefore enough to make the same path open.
    const std::string path = WindowAsset("Later", "NoSuchPrefabYet");
    std::vector<GameObject*> got;
    GameObject& sentinel = GameObject::Create("sentinel");
    for (int i = 0; i < 2; ++i)
        mgr.CreateUIByPathAsync(
            path, [&](GameObject* w) { got.push_back(w ? w : nullptr); }, false);
    got.reserve(4);
    ASSERT_TRUE(RunUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<GameObject*>{nullptr, nullptr}));
    EXPECT_FALSE(mgr.LoadInFlight(path));
    EXPECT_EQ(loader->ReferenceCount(path), 0);
    EXPECT_FALSE(log.Errors().empty());
    RegisterWindow<UIBase>("NoSuchPrefabYet");
    // Null is a possible answer, so the sentinel, not null, marks "not called yet" for the wait
    // below.
    GameObject* later = &sentinel;
    mgr.CreateUIByPathAsync(
        path, [&](GameObject* w) { later = w; }, false);
    ASSERT_TRUE(RunUntil([&] { return later != &sentinel; }));
    EXPECT_NE(later, nullptr);
}

// The inner open comes while the manager is still answering the first load. If the path's waiters
// were cleared only after the callbacks had run, the inner request would be lost with them and
// secondCalled would stay false.
TEST_F(UIMgrTest, ACallbackThatOpensThePathAgainHasItsOwnLoadServed) {
    MakeRoot();
    UIMgr mgr(loader.get());
    // Ref handles read empty once their object is freed, where a raw pointer to the closed window
    // would dangle.
    engine::Ref<GameObject> first, second;
    bool secondCalled = false;
    mgr.CreateUIByPathAsync(
        plainPath,
        [&](GameObject* w) {
            first = w;
            mgr.Close(w->GetComponent<UIBase>()->GUID, false);
            mgr.CreateUIByPathAsync(
                plainPath,
                [&](GameObject* again) {
                    second = again;
                    secondCalled = true;
                },
                false);
        },
        false);
    ASSERT_TRUE(RunUntil([&] { return secondCalled; }));
    // Lets the destruction of the first window finish before its handle is read.
    Frames();
    EXPECT_FALSE(first); // closed and destroyed
    EXPECT_TRUE(second);
    EXPECT_EQ(mgr.OpenCount(), 1u);
    EXPECT_FALSE(mgr.LoadInFlight(plainPath));
}

TEST_F(UIMgrTest, AHiddenWindowClosedTwiceIsStoredOnceAndTheLastHiddenComesBackFirst) {
    MakeRoot();
    UIMgr mgr(loader.get());
    auto* a = mgr.CreateUIByPath<HiddenWindow>(hiddenPath, false);
    auto* b = mgr.CreateUIByPath<HiddenWindow>(hiddenPath, false);
    const int64_t idA = a->GUID;
    mgr.Close(idA, false);
    // The id no longer names an open window, so this close must do nothing. Storing the window
    // again would let two later opens return the same object.
    mgr.Close(idA, false);
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(mgr.HiddenCount(hiddenPath), 1u);
    b->Close();
    EXPECT_EQ(mgr.HiddenCount(hiddenPath), 2u);
    // Windows were hidden in the order a, b and come back last in, first out: b, then a.
    EXPECT_EQ(mgr.CreateUIByPath<HiddenWindow>(hiddenPath, false), b);
    EXPECT_TRUE(b->gameObject().activeSelf());
    EXPECT_EQ(mgr.CreateUIByPath<HiddenWindow>(hiddenPath, false), a);
    // A reused window gets a new id, so an old id kept by some caller cannot close it by mistake.
    EXPECT_GT(a->GUID, idA);
    EXPECT_EQ(mgr.HiddenCount(hiddenPath), 0u);
    // Hidden windows keep their references and reuse adds none: two live windows, two references.
    EXPECT_EQ(loader->ReferenceCount(hiddenPath), 2);
}

TEST_F(UIMgrTest, ACloseFromInsideOnCloseStoresTheWindowOnce) {
    MakeRoot();
    UIMgr mgr(loader.get());
    auto* w = mgr.CreateUIByPath<HiddenWindow>(hiddenPath, false);
    int closes = 0;
    // The inner close arrives while the outer one is still running. The window must have left the
    // open table by then; otherwise OnClose would run again and the window would be stored twice.
    w->OnCloseCall = [&] {
        ++closes;
        mgr.Close(w->GUID, false);
    };
    mgr.Close(w->GUID, false);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(mgr.HiddenCount(hiddenPath), 1u);
    EXPECT_EQ(mgr.OpenCount(), 0u);
}

TEST_F(UIMgrTest, HiddenWindowsDestroyedElsewhereAreDroppedAndTheirAssetReleased) {
    MakeRoot();
    UIMgr mgr(loader.get());
    auto* w = mgr.CreateUIByPath<HiddenWindow>(hiddenPath, false);
    w->Close();
    // Goes past the manager, which still lists the window as hidden. After the next frame w points
    // to freed memory and must not be used.
    engine::Destroy(&w->gameObject());
    Frames();
    EXPECT_EQ(loader->ReferenceCount(hiddenPath), 0);
    // The open has to skip the dead entry and load afresh. One live window then holds one
    // reference, and the hidden list is empty.
    auto* fresh = mgr.CreateUIByPath<HiddenWindow>(hiddenPath, false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(mgr.HiddenCount(hiddenPath), 0u);
    EXPECT_EQ(loader->ReferenceCount(hiddenPath), 1);
}

TEST_F(UIMgrTest, ClosingDestroysUnlessTheWindowHidesAndForceAlwaysDestroys) {
    MakeRoot();
    UIMgr mgr(loader.get());
    const std::string oddPath = WindowAsset("Odd", "Odd");
    struct Case {
        std::string path;
        bool force;
        // Whether the window should survive its close; the expected reference count is then 1,
        // otherwise 0.
        bool hidden;
    } cases[] = {{plainPath, false, false},
                 {oddPath, false, false},
                 {hiddenPath, true, false},
                 {hiddenPath, false, true}};
    for (const Case& c : cases) {
        GameObject* w = mgr.CreateUIByPath(c.path, false);
        // Taken before the close, so that the handle can tell a destroyed window (empty) from a
        // hidden one (still set).
        engine::Ref<GameObject> ref = w;
        mgr.Close(w->GetComponent<UIBase>()->GUID, c.force);
        Frames();
        EXPECT_EQ(static_cast<bool>(ref), c.hidden) << c.path;
        EXPECT_EQ(loader->ReferenceCount(c.path), c.hidden ? 1 : 0) << c.path;
        // Brings the kept window back and hides it again, which checks that it is still usable and
        // leaves nothing open for the final count.
        if (c.hidden) mgr.CreateUIByPath(c.path, false)->GetComponent<UIBase>()->Close();
    }
    EXPECT_EQ(mgr.OpenCount(), 0u);
}

TEST_F(UIMgrTest, CloseAllClosesEveryWindowEvenWhenOnCloseOpensAnother) {
    MakeRoot();
    UIMgr mgr(loader.get());
    auto* a = mgr.CreateUIByPath<UIBase>(plainPath, false);
    mgr.CreateUIByPath<UIBase>(plainPath, false);
    // Only a has this hook. CloseAll must close the two windows open when it starts and leave the
    // one added meanwhile: 2 closed, 1 left. Its walk over the windows must also withstand an open
    // in the middle.
    a->OnCloseCall = [&] { mgr.CreateUIByPath(plainPath, false); };
    mgr.CloseAll(false);
    EXPECT_EQ(mgr.OpenCount(), 1u); // the one opened from OnClose
}

TEST_F(UIMgrTest, IdsStartAgainAtZeroAfterTheLastAndSkipIdsStillOpen) {
    MakeRoot();
    UIMgr mgr(loader.get());
    // This window takes id 1 and stays open to the end, so the wrap has to step over it.
    auto* zero = mgr.CreateUIByPath<UIBase>(plainPath, false);
    // ResumeIdsAfter(n) makes n + 1 the next candidate: kLastGUID - 1 gives kLastGUID, and -1
    // below gives 0.
    mgr.ResumeIdsAfter(UIMgr::kLastGUID - 1);
    EXPECT_EQ(mgr.GetNextGUID(), UIMgr::kLastGUID);
    // 1 is open; 0 is open after the wrap: the next is 2.
    EXPECT_EQ(zero->GUID, 1);
    mgr.ResumeIdsAfter(-1);
    auto* other = mgr.CreateUIByPath<UIBase>(plainPath, false);
    EXPECT_EQ(other->GUID, 0);
    mgr.ResumeIdsAfter(UIMgr::kLastGUID);
    // After kLastGUID the count wraps to 0, which other holds, then tries 1, which the first
    // window holds, and settles on 2.
    EXPECT_EQ(mgr.GetNextGUID(), 2);
}

} // namespace
} // namespace ui_framework_test
