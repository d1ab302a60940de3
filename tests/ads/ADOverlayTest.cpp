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

// The base constructor runs first: it resets the ad manager and sets the network to fill loads
// after 0.3 s. Only then does this class add the systems that lay out and draw the overlay and
// turn drawing on.
class AdOverlayTest : public AdsTest {
protected:
    AdOverlayTest() {
        engine_.AddSystem<engine::TweenManager>();
        engine_.AddSystem<engine::UISystem>();
        engine_.AddSystem<engine::RenderSystem>();
        engine::DesktopNativeAdManager::SetDrawWithoutDisplay(true);
    }

    // Rule `rule` on ad `ad`, loaded, then played to a viewer given `view` (a 15 s video by default).
    void Show(int rule, int ad, ByteDance::Union::ViewOutcome view = View(15)) {
        // Show(0, 1) makes the rule {"Id": 0, "Ads": [1]}. The ad id must be one that Rules lists
        // by default; here 1 is a rewarded video, 4 the interstitial and 5 the banner.
        Make(Rules(R"({"Id": )" + std::to_string(rule) + R"(, "Ads": [)" + std::to_string(ad) + "]}"));
        center->Load(rule);
        // One second is longer than the 0.3 s load latency, so the ad is ready when Play asks for
        // it.
        RunFor(1);
        net().ScriptView(view);
        center->Play(rule);
        Step();
    }
    void PlayRewarded() { Show(0, 1); }
    // Where a UI object's centre is on the screen (a root canvas's world space is screen pixels).
    static engine::Vector2 Centre(engine::Component& c) {
        engine::Vector3 corners[4];
        c.gameObject().rectTransform()->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre: (0, 0) and
        // (720, 120) give (360, 60).
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    // A press and its release a frame later; whether the game saw the press.
    bool Tap(engine::Vector2 at) {
        input.QueuePointerDown(at);
        Step();
        // Read after the press frame and before the release is queued, since the next frame would
        // already carry the release.
        const bool gameSaw = input.PointerDown();
        input.QueuePointerUp(at);
        Step();
        return gameSaw;
    }

    // A member initialiser, so the input system joins the engine before the constructor body adds
    // the other three. The engine itself belongs to the base and exists by then.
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
    // The countdown rounds up: about 5.5 s into a 15 s video some 9.5 s remain, shown as 10.
    EXPECT_EQ(overlay->countdown().text(), "10");

    EXPECT_FALSE(Tap({360, 640})) << "a press on the overlay reached the game";
    EXPECT_TRUE(input.pointerClaimedByUI());
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(VideoOverlay::Current(), overlay);
}

TEST_F(AdOverlayTest, TheCurrentOverlayIsTheOpenOneWhileItIsActiveAndNotDestroyed) {
    PlayRewarded();
    VideoOverlay* overlay = VideoOverlay::Current();
    ASSERT_NE(overlay, nullptr);
    overlay->gameObject().SetActive(false);
    EXPECT_EQ(VideoOverlay::Current(), nullptr);
    overlay->gameObject().SetActive(true);
    EXPECT_EQ(VideoOverlay::Current(), overlay);
    // No frame runs between Destroy and the check, so the overlay must stop being current at once.
    engine::Destroy(&overlay->gameObject());
    EXPECT_EQ(VideoOverlay::Current(), nullptr);
}

TEST_F(AdOverlayTest, TheCloseBeforeTheEndIsNoPlayCompleteAndAfterItTheReward) {
    struct Case {
        double watched;
        Answer expected;
    } cases[] = {{3, {0, "no play complete"}}, {16, {0, ""}}};
    for (const auto& c : cases) {
        // PlayRewarded makes a new centre for each case but leaves the recorded answers alone, so
        // those of the case before must go.
        results.clear();
        PlayRewarded();
        VideoOverlay* overlay = VideoOverlay::Current();
        ASSERT_NE(overlay, nullptr);
        RunFor(c.watched);
        // 15 is the length of PlayRewarded's default video: 3 s watched is short of it, 16 s is
        // past it.
        const bool ended = c.watched > 15;
        EXPECT_EQ(overlay->ended(), ended);
        // The label carries its text in both cases; only its active state tells whether the video
        // has ended.
        EXPECT_EQ(overlay->endLabel().gameObject().activeSelf(), ended);
        EXPECT_EQ(overlay->endLabel().text(), "reward");
        EXPECT_TRUE(results.empty()) << "the video answered before the close";
        Tap(Centre(overlay->closeButton()));
        EXPECT_EQ(results, (std::vector<Answer>{c.expected})) << c.watched;
        EXPECT_EQ(VideoOverlay::Current(), nullptr);
        RunFor(1);
    }
}

TEST_F(AdOverlayTest, AVideoThatBreaksOffClosesTheOverlayWithOneAnswer) {
    auto view = View(10);
    view.fails = true;
    Show(0, 1, view);
    ASSERT_NE(VideoOverlay::Current(), nullptr);
    // Six seconds is short of the video's ten, so the overlay is gone because the video broke off
    // and not because it ended.
    RunFor(6);
    EXPECT_EQ(VideoOverlay::Current(), nullptr);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(center->GetRule(0)->isPlaying);
}

TEST_F(AdOverlayTest, WithoutADrawableDisplayTheSimulatedViewerAnswersOnTheClock) {
    // Undoes the constructor's setting, and must come before the play that would otherwise open an
    // overlay.
    engine::DesktopNativeAdManager::SetDrawWithoutDisplay(false);
    PlayRewarded();
    EXPECT_EQ(VideoOverlay::Current(), nullptr);
    RunFor(16);
    EXPECT_EQ(results, (std::vector<Answer>{{0, ""}}));
}

TEST_F(AdOverlayTest, TheInterstitialIsDrawnFullScreenAndItsCloseButtonEndsIt) {
    using Manager = engine::DesktopNativeAdManager;
    // The 30 s view far outlasts the roughly one second this test runs, so only the close button
    // can have ended it.
    Show(1, 4, View(30));
    engine::GameObject* view = engine::GameObject::Find(Manager::kInterstitialView);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Tap({360, 640})) << "a press on the interstitial reached the game";
    EXPECT_TRUE(Manager::state().interstitialOpen);
    auto* close = view->GetComponentInChildren<engine::Button>();
    ASSERT_NE(close, nullptr);
    Tap(Centre(*close));
    RunFor(0.5);
    EXPECT_FALSE(Manager::state().interstitialOpen);
    EXPECT_EQ(results, (std::vector<Answer>{{1, ""}}));
    EXPECT_EQ(engine::GameObject::Find(Manager::kInterstitialView), nullptr);
}

TEST_F(AdOverlayTest, TheBannerIsAStripAtTheBottomThatGoesWhenTheBannerIsRemoved) {
    using Manager = engine::DesktopNativeAdManager;
    Show(2, 5);
    engine::GameObject* strip = engine::GameObject::Find("Strip");
    ASSERT_NE(strip, nullptr);
    engine::Vector3 corners[4];
    strip->rectTransform()->GetWorldCorners(corners);
    EXPECT_FLOAT_EQ(corners[0].y, 0.0f); // on the bottom edge, across the whole width
    EXPECT_FLOAT_EQ(corners[2].x - corners[0].x, static_cast<float>(engine_.display().width()));
    // y grows upwards from the bottom edge: 60 falls inside the strip, 900 well above it.
    EXPECT_FALSE(Tap({360, 60})) << "a press on the banner reached the game";
    EXPECT_TRUE(Tap({360, 900})) << "the banner covers the screen";
    // Removes the banner through the manager, without the ad centre's Close, and the view must
    // still go within two frames.
    Manager::CloseBanner();
    Step();
    Step();
    EXPECT_EQ(engine::GameObject::Find(Manager::kBannerView), nullptr);
}

} // namespace
} // namespace ads_test
