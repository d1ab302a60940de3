// The tween components, the ready-made sequences and the small helpers of the screens, on a fixed clock
// of 60 frames a second.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/BallAnimatorManage.h"
#include "game/BallTweenManage.h"
#include "game/GameTweenBase.h"
#include "game/Rotate.h"
#include "game/ScalerAdaptive.h"
#include "game/ShowOBFps.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Holds a fixed-clock engine, given the tween and UI systems, which the tests step by hand. A test
// makes it before any object, and its panel appears only once Ui is called.
struct Stage {
    Stage() {
        engine.emplace(engine::EngineOptions{.clock = engine::ClockMode::Fixed, .headless = true});
        engine->AddSystem<engine::TweenManager>();
        engine->AddSystem<engine::UISystem>();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine->RunFrame();
    }
    // A UI object under a 400 x 200 panel, inactive, so that its fields can be set before it opens.
    GameObject& Ui(const char* name) {
        if (!panel) {
            panel = &GameObject::CreateUI("Panel");
            panel->rectTransform()->SetSizeDelta({400, 200});
        }
        GameObject& o = GameObject::CreateUI(name);
        o.transform().SetParent(&panel->transform(), false);
        o.SetActive(false);
        return o;
    }
    std::optional<engine::Engine> engine;
    GameObject* panel = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

TEST(TweenComponents, AMoveInEitherSpaceWithLoopCountZeroLoopsEndlesslyAndSurvivesTheLayout) {
    for (Space space : {Space::World, Space::Local}) {
        Stage s;
        GameObject& o = s.Ui("Mover");
        auto& move = o.AddComponent<DoMove>();
        move.space = space;
        move.time = 0.5f;
        move.loop = true;
        // The change to -1, the endless count, happens as the object becomes active, which is why
        // the field is set before that and checked right after.
        move.loopCount = 0;
        move.endValue = space == Space::Local ? Vector3{40, 20, 0} : Vector3{40, 20, 0};
        int completions = 0;
        move.onComplete.Add([&] { ++completions; });
        o.SetActive(true);
        EXPECT_EQ(move.loopCount, -1);
        // 600 frames are 10 seconds, or 20 passes of 0.5 seconds, so a tween that counted its
        // loops would have had ample time to complete.
        s.Step(60 * 10);
        EXPECT_TRUE(move.anim.IsActive()) << static_cast<int>(space);
        EXPECT_EQ(completions, 0);
        // A layout of the panel in the middle of a loop keeps the tween's place.
        s.panel->rectTransform()->SetSizeDelta({420, 200});
        // Fifteen frames are 0.25 seconds, half of a pass, which puts the mover between its two
        // ends.
        s.Step(15);
        const Vector3 before = o.transform().position();
        // No frame runs between the two readings, so a difference could only come from the size
        // call, not from the tween's own motion.
        s.panel->rectTransform()->SetSizeDelta({420, 200});
        ExpectNear(o.transform().position(), before);
    }
}

TEST(TweenComponents, OnAnObjectThatIsNotARectangleNothingIsMadeAndNoEventRaised) {
    Stage s;
    GameObject& o = GameObject::Create("World");
    o.SetActive(false);
    int events = 0;
    auto& scale = o.AddComponent<DoScale>();
    scale.time = 1;
    scale.endValue = {2, 2, 2};
    scale.onStart.Add([&] { ++events; });
    o.SetActive(true);
    scale.Play();
    // Longer than the one-second tween: had enabling or Play started one, the scale would now be
    // 2.
    s.Step(70);
    EXPECT_FALSE(scale.anim.IsActive());
    EXPECT_EQ(events, 0);
    ExpectNear(o.transform().localScale(), {1, 1, 1});
}

TEST(TweenComponents, StopAndDisableClearTheTweenAndReEnablingStartsFromTheCurrentValue) {
    Stage s;
    GameObject& o = s.Ui("Scaler");
    auto& scale = o.AddComponent<DoScale>();
    scale.time = 1;
    scale.endValue = {3, 3, 3};
    scale.curveType = CurveType::TweenCurve;
    // A linear curve makes halfway in time halfway in value: 1 to 3 in one second reads 2 after 30
    // frames. The tolerance of 0.05 covers one frame's step of 2/60, about 0.033.
    scale.tweenCurve = engine::Ease::Linear;
    o.SetActive(true);
    s.Step(30);
    const float half = o.transform().localScale().x;
    EXPECT_NEAR(half, 2.0f, 0.05f);
    o.SetActive(false);
    EXPECT_FALSE(scale.anim.IsActive());
    o.SetActive(true);
    s.Step(30);
    // From 2, the next half second leads to 2.5. Starting over from 1 would read 2, and resuming
    // the old tween would read 3.
    EXPECT_NEAR(o.transform().localScale().x, half + (3 - half) / 2, 0.05f) << "from where it was";
    scale.Stop();
    EXPECT_FALSE(scale.anim.IsActive());
    scale.Play();
    EXPECT_TRUE(scale.anim.IsActive()) << "a new tween after a stop";
}

TEST(TweenComponents, AStartValueIsAppliedAtEachStartByOneActionNotOnePerEnable) {
    Stage s;
    GameObject& o = s.Ui("Popper");
    auto& scale = o.AddComponent<DoScale>();
    scale.time = 1;
    // With this off the tween starts at startValue rather than at the object's scale of 1, so
    // after one frame the scale is still close to 0.5.
    scale.itsLocation = false;
    scale.startValue = {0.5f, 0.5f, 0.5f};
    scale.endValue = {1, 1, 1};
    int starts = 0;
    scale.onStart.Add([&] { ++starts; });
    for (int i = 0; i < 3; ++i) {
        o.SetActive(true);
        s.Step();
        EXPECT_LT(o.transform().localScale().x, 0.6f) << "jumped to the start value";
        o.SetActive(false);
    }
    EXPECT_EQ(starts, 3);
    // The start action must be added once: one added at each enable would make four handlers after
    // three rounds.
    EXPECT_EQ(scale.onStart.Count(), 2u) << "the test's handler and one start action";
}

TEST(TweenComponents, TheExtensionsFindTheObjectsTweens) {
    Stage s;
    GameObject& o = s.Ui("Both");
    auto& move = o.AddComponent<DoMove>();
    auto& turn = o.AddComponent<DoRotation>();
    EXPECT_EQ(TweenExtensions::GetTween(o), &move);
    EXPECT_EQ(TweenExtensions::GetTweens(o), (std::vector<GameTweenBase*>{&move, &turn}));
}

TEST(BallTweenManage, AHintShownAgainFinishesTheRunningRiseFirst) {
    Stage s;
    GameObject& o = s.Ui("Hint");
    o.SetActive(true);
    auto& text = o.AddComponent<engine::Text>();
    engine::RectTransform& r = *o.rectTransform();
    // A call lifts the hint by 50 at once and then on to 150 above where it began, within the
    // given second.
    Halvard::Knockorb::BallTweenManage::PlayHintTextAnim(r, &text, 1.0f);
    s.Step(30);
    Halvard::Knockorb::BallTweenManage::PlayHintTextAnim(r, &text, 1.0f);
    // Were the running rise not finished first, the second would build on a height between 50 and
    // 150 and miss 300 at the end.
    EXPECT_NEAR(r.anchoredPosition().y, 150 + 50, 0.01f)
        << "the first rise ended at 150, then 50 more at once";
    EXPECT_NEAR(text.color().a, 0.0f, 0.01f) << "the first fade completed";
    s.Step(61);
    EXPECT_NEAR(r.anchoredPosition().y, 300, 0.01f);
}

TEST(BallTweenManage, APopStartedDuringAPopEndsAtTheTargetScale) {
    Stage s;
    GameObject& o = s.Ui("Pop");
    o.SetActive(true);
    Halvard::Knockorb::BallTweenManage::PlayExpandAnim(o.transform(), {2, 2, 2});
    s.Step(5);
    Halvard::Knockorb::BallTweenManage::PlayerShrinkAnim(o.transform(), {1, 1, 1});
    s.Step(30);
    ExpectNear(o.transform().localScale(), {1, 1, 1});
    EXPECT_FALSE(Halvard::Knockorb::BallTweenManage::PlayUIAddGoldAnim(o.transform(), {}, o.transform()))
        << "no coins: nothing to wait for";
}

TEST(Helpers, TheFrameRateLabelShowsSixtyEveryHalfSecondAtSixtyFramesASecond) {
    Stage s;
    engine::Time::SetTargetFrameRate(60);
    s.Step(3); // the engine's first frame has no frame time
    GameObject& label = s.Ui("Fps");
    auto& text = label.AddComponent<engine::Text>();
    GameObject& o = GameObject::Create("Counter");
    o.SetActive(false);
    auto& fps = o.AddComponent<ShowOBFps>();
    fps.fpstxt = text;
    fps.isOpenFps = true;
    o.SetActive(true);
    // Ui made the label inactive, so the counter itself must have switched it on.
    EXPECT_TRUE(label.activeSelf());
    for (int half = 0; half < 4; ++half) {
        // Cleared before each half second so that an old reading cannot pass for a new one.
        text.SetText("");
        s.Step(30);
        // Thirty float steps of 1/60 may add up to just under half a second, which puts off the
        // update by one frame.
        if (text.text().empty()) s.Step();
        EXPECT_EQ(text.text(), "60") << half;
    }
}

TEST(Helpers, TheScalerFollowsTheCanvasAndSkipsAZeroReference) {
    Stage s;
    GameObject& canvas = GameObject::CreateUI("Canvas");
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    canvas.rectTransform()->SetSizeDelta({720, 1280});
    GameObject& o = GameObject::Create("Backdrop");
    o.transform().SetLocalScale({2, 2, 3});
    o.SetActive(false);
    auto& adaptive = o.AddComponent<ScalerAdaptive>();
    adaptive.mainCanvas = scaler;
    o.SetActive(true);
    s.Step();
    ExpectNear(o.transform().localScale(), {2, 2, 3});
    canvas.rectTransform()->SetSizeDelta({1080, 640});
    s.Step();
    // 1080 / 720 = 1.5 and 640 / 1280 = 0.5 turn the scale of 2, 2 into 3, 1; the depth of 3 is
    // not scaled.
    ExpectNear(o.transform().localScale(), {3, 1, 3});
    // Dividing by a width of 0 would give no finite scale, so the last one must stay.
    scaler.referenceResolution = {0, 1280};
    canvas.rectTransform()->SetSizeDelta({360, 640});
    s.Step();
    ExpectNear(o.transform().localScale(), {3, 1, 3}); // no reference width: left as it was
}

TEST(Helpers, TheSpinnerTurnsAHundredDegreesASecondAndTheAnimatorNamesAreTheValues) {
    Stage s;
    engine::Time::SetTargetFrameRate(60);
    GameObject& o = GameObject::Create("Spinner");
    o.AddComponent<Rotate>();
    // The first frame has no frame time, so 31 frames give 30 of 1/60 second: 100 degrees x 0.5 =
    // 50. The tolerance of 2 covers one frame's 1.67 degrees.
    s.Step(31);
    EXPECT_NEAR(o.transform().localEulerAngles().y, 50.0f, 2.0f);
    Halvard::Knockorb::BallAnimatorManage manage;
    manage.Init();
    ASSERT_EQ(manage.animHashDict.size(), 11u);
    EXPECT_EQ(manage.animHashDict[Halvard::Knockorb::AnimatorEnum::Fallow], "Fallow");
    EXPECT_EQ(manage.animHashDict[Halvard::Knockorb::AnimatorEnum::Idle2], "Idle2");
    EXPECT_TRUE(Halvard::Knockorb::BallAnimatorManage::Between(1, 1, 2));
    EXPECT_FALSE(Halvard::Knockorb::BallAnimatorManage::Between(2, 1, 2));
}
