// The window's video overlay, laid out headless through the real UI system and pressed like a user would.
#include "AdsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "sdk/union/VideoOverlay.h"

namespace ads_test {
namespace {

using ByteDance::Union::VideoOverlay;

class AdOverlayTest : public AdsTest {
protected:
    AdOverlayTest() {
        engine_.AddSystem<engine::TweenManager>();
        engine_.AddSystem<engine::UISystem>();
        engine_.AddSystem<engine::RenderSystem>();
        net().drawWithoutDisplay = true;
    }

    // A rule on the rewarded unit, loaded, then played on a 15 s video.
    void PlayRewarded() {
        Make(Rules(R"({"Id": 0, "Ads": [1]})"));
        center->Load(0);
        RunFor(1);
        net().ScriptView(View(15));
        center->Play(0);
        Step();
    }
    // Where a UI object's centre is on the screen (a root canvas's world space is screen pixels).
    static engine::Vector2 Centre(engine::Component& c) {
        engine::Vector3 corners[4];
        c.gameObject().rectTransform()->GetWorldCorners(corners);
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    // A press and its release a frame later; whether the game saw the press.
    bool Tap(engine::Vector2 at) {
        input.QueuePointerDown(at);
        Step();
        const bool gameSaw = input.PointerDown();
        input.QueuePointerUp(at);
        Step();
        return gameSaw;
    }

    engine::InputSystem& input = engine_.AddSystem<engine::InputSystem>();
};

TEST_F(AdOverlayTest, AShownVideoOpensTheOverlayAndItsPressesStayInTheUI) {
    PlayRewarded();
    VideoOverlay* overlay = VideoOverlay::Current();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->countdown().text(), "15");
    auto* unit = engine::GameObject::Find("Unit");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetComponent<engine::Text>()->text(), "945000001");
    RunFor(5.5);
    EXPECT_EQ(overlay->countdown().text(), "10");

    EXPECT_FALSE(Tap({360, 640})) << "a press on the overlay reached the game";
    EXPECT_TRUE(input.pointerClaimedByUI());
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(VideoOverlay::Current(), overlay);
}

TEST_F(AdOverlayTest, TheCloseBeforeTheEndIsNoPlayCompleteAndAfterItTheReward) {
    struct Case {
        double watched;
        Answer expected;
    } cases[] = {{3, {0, "no play complete"}}, {16, {0, ""}}};
    for (const auto& c : cases) {
        results.clear();
        PlayRewarded();
        VideoOverlay* overlay = VideoOverlay::Current();
        ASSERT_NE(overlay, nullptr);
        RunFor(c.watched);
        const bool ended = c.watched > 15;
        EXPECT_EQ(overlay->ended(), ended);
        EXPECT_EQ(overlay->endLabel().gameObject().activeSelf(), ended);
        EXPECT_EQ(overlay->endLabel().text(), "reward");
        EXPECT_TRUE(results.empty()) << "the video answered before the close";
        Tap(Centre(overlay->closeButton()));
        EXPECT_EQ(results, (std::vector<Answer>{c.expected})) << c.watched;
        EXPECT_EQ(VideoOverlay::Current(), nullptr);
        RunFor(1);
    }
}

TEST_F(AdOverlayTest, WithoutADrawableDisplayTheSimulatedViewerAnswersOnTheClock) {
    net().drawWithoutDisplay = false;
    PlayRewarded();
    EXPECT_EQ(VideoOverlay::Current(), nullptr);
    RunFor(16);
    EXPECT_EQ(results, (std::vector<Answer>{{0, ""}}));
}

} // namespace
} // namespace ads_test
