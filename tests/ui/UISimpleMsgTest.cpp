// Floating messages: the count per text, the pool of boxes, and closing while boxes are in flight.
#include <gtest/gtest.h>

#include "UIFrameworkFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "ui/UIMgr.h"
#include "ui/UISimpleMsg.h"

namespace ui_framework_test {
namespace {

using engine::GameObject;
using NXBasic::UI::UIMgr;
using NXBasic::UI::UISimpleMsg;

// Leaves the box at its default position. The -40 the tests read on shown boxes therefore has to
// come from the model that MakeMessages places.
GameObject& MakeBox(engine::Transform* parent) {
    GameObject& box = GameObject::CreateUI("SimpleMsgBox");
    if (parent) box.transform().SetParent(parent, false);
    GameObject& label = GameObject::CreateUI("Text");
    label.transform().SetParent(&box.transform(), false);
    label.AddComponent<engine::Text>();
    return box;
}

// The close type is a template argument, so each variant is its own class and MakeMessages can be
// registered as a plain function. Type 0 is destroyed on close, type 1 is kept hidden.
template <int kCloseType> class MessageWindow : public UISimpleMsg {
public:
    int CloseType() const override { return kCloseType; }
};

template <typename W> GameObject& MakeMessages(engine::Transform* parent) {
    GameObject& o = GameObject::CreateUI("SimpleMsg");
    if (parent) o.transform().SetParent(parent, false);
    GameObject& model = MakeBox(&o.transform());
    // This is the start position the tests expect of each box, at first show and at reuse. The
    // model itself stays inactive and is never seen.
    model.rectTransform()->SetAnchoredPosition({0, -40});
    model.SetActive(false);
    auto& w = o.AddComponent<W>();
    w.preSimpleMsgBox = &model;
    w.boxPrefab = "Test/SimpleMsgBox";
    return o;
}

class UISimpleMsgTest : public UIFrameworkTest {
protected:
    UISimpleMsgTest() {
        engine::Prefabs::Register("Test/SimpleMsgBox",
                                  [](engine::Transform* p) -> GameObject& { return MakeBox(p); });
        engine::Prefabs::Register("Test/Messages", &MakeMessages<MessageWindow<0>>);
        engine::Prefabs::Register("Test/KeptMessages", &MakeMessages<MessageWindow<1>>);
        MakeRoot();
        mgr = std::make_unique<UIMgr>(loader.get());
    }
    // Seconds of game time (headless frames of 1/60 s).
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // Built after MakeRoot, because the manager looks for its root on construction. As a member of
    // the derived fixture it is destroyed before the base's loader, which it was given.
    std::unique_ptr<UIMgr> mgr;
};

TEST_F(UISimpleMsgTest, ATextShownCountTimesWaitsForItsOldestBoxToFinish) {
    auto* msgs = mgr->CreateUIByPath<UISimpleMsg>(WindowAsset("Msg", "Test/Messages"), true);
    ASSERT_NE(msgs, nullptr);
    // MessageWindow does not choose a layer, so WarningUI comes from UISimpleMsg itself.
    EXPECT_EQ(msgs->transform().parent(), mgr->GetUIParent(NXBasic::UI::UIType::WarningUI));
    // The limit is 2, so the third call shows nothing. Texts are counted apart: "other" still gets
    // its box, which makes 2 + 1 = 3 boxes in the pool.
    for (int i = 0; i < 3; ++i)
        msgs->ShowSimpleMsg("金币不足", 2);
    msgs->ShowSimpleMsg("other", 2);
    EXPECT_EQ(msgs->OnScreen("金币不足"), 2u);
    EXPECT_EQ(msgs->OnScreen("other"), 1u);
    ASSERT_EQ(msgs->ObjectPools().GetPool().size(), 3u);
    GameObject& first = *msgs->ObjectPools().GetPool()[0];
    EXPECT_EQ(first.GetComponentInChildren<engine::Text>()->text(), "金币不足");
    EXPECT_FLOAT_EQ(first.transform().localPosition().y, -40.0f);
    Seconds(1.0f);
    EXPECT_GT(first.transform().localPosition().y, -40.0f);
    // After one second both boxes are still rising, so the text is at its limit and this call is
    // refused too.
    msgs->ShowSimpleMsg("金币不足", 2);
    EXPECT_EQ(msgs->OnScreen("金币不足"), 2u);
    // 1.0 + 1.1 = 2.1 seconds in all, past the end of a box's flight. The count drops to 0, not to
    // a new box: refused messages are dropped, not queued.
    Seconds(1.1f);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_EQ(msgs->OnScreen("金币不足"), 0u);
    // A finished box is reused, from the start position again.
    msgs->ShowSimpleMsg("金币不足", 2);
    // Still three boxes: a finished one was taken again instead of a fourth being made.
    EXPECT_EQ(msgs->ObjectPools().GetPool().size(), 3u);
    EXPECT_EQ(msgs->OnScreen("金币不足"), 1u);
    EXPECT_FLOAT_EQ(msgs->ObjectPools().GetPool()[0]->transform().localPosition().y, -40.0f);
}

TEST_F(UISimpleMsgTest, ClosingWhileBoxesRiseDestroysThemAndForgetsThem) {
    auto* msgs = mgr->CreateUIByPath<UISimpleMsg>(WindowAsset("Kept", "Test/KeptMessages"), true);
    msgs->ShowSimpleMsg("hello", 1);
    // Held as a Ref, because the close destroys the box and the check after the frame must see
    // that it is gone.
    engine::Ref<GameObject> box = msgs->ObjectPools().GetPool()[0];
    msgs->Close();
    // Checked before any frame runs: the close itself must stop the tweens, or they would go on
    // moving a transform about to be freed. The box can still be reached here, since it is freed
    // only with the frame below.
    EXPECT_EQ(engine::Tweens::TweensOf(&box->transform()).size(), 0u);
    Frames();
    EXPECT_FALSE(box);
    EXPECT_EQ(msgs->OnScreen("hello"), 0u);
    // Shown again, the window shows the text at once, and its new boxes go back to the pool.
    auto* again = mgr->CreateUIByPath<UISimpleMsg>("Assets/UI/Kept.json", true);
    // Close type 1 kept the window hidden, so the same object comes back. That is also why msgs
    // may be read after its close.
    ASSERT_EQ(again, msgs);
    again->ShowSimpleMsg("hello", 1);
    // With a limit of 1, a count left over from the destroyed box would make this call show
    // nothing.
    EXPECT_EQ(again->OnScreen("hello"), 1u);
    Seconds(2.2f);
    EXPECT_EQ(again->OnScreen("hello"), 0u);
    // One box, not two: the destroyed one must not linger in the pool as a dead entry.
    ASSERT_EQ(again->ObjectPools().GetPool().size(), 1u);
    EXPECT_FALSE(again->ObjectPools().GetPool()[0]->activeSelf());
}

TEST_F(UISimpleMsgTest, BoxesGoBackToThePoolWhileTheWindowIsHidden) {
    auto* msgs = mgr->CreateUIByPath<UISimpleMsg>(WindowAsset("Kept", "Test/KeptMessages"), true);
    msgs->ShowSimpleMsg("a", 1);
    // Stops in mid-flight, with the box still on screen. The window is then deactivated, not
    // closed, because a close would destroy the box.
    Seconds(1.0f);
    // Its box finishes while the window is hidden: the pool's hooks are still there to put it away.
    msgs->gameObject().SetActive(false);
    // 1.0 + 1.2 = 2.2 seconds takes the box past its end while its window is inactive.
    Seconds(1.2f);
    msgs->gameObject().SetActive(true);
    EXPECT_EQ(msgs->OnScreen("a"), 0u);
    EXPECT_FALSE(msgs->ObjectPools().GetPool()[0]->activeSelf());
}

} // namespace
} // namespace ui_framework_test
