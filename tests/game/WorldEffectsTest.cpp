// What the world shows at a death and in a boost, and how the view follows the ball: driven through the
// real game scene, headless.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/NullBackends.h"
#include "engine/core/RectTransform.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/scene/WorldEffects.h"
#include "support/GameHarness.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using test_support::GameHarness;

float AlphaOf(engine::Transform& t) {
    if (auto* sprite = t.GetComponent<engine::SpriteRenderer>()) return sprite->color().a;
    if (auto* shape = t.GetComponent<engine::ShapeRenderer>()) return shape->color().a;
    return -1;
}

// Flies the bot-free ball: armed, the first touch throws the line, held for a while.
void Fly(GameHarness& game, float seconds) {
    game.Arm();
    game.Press();
    game.StepSeconds(seconds);
}

TEST(DeathFeedback, AFlashATenthOfASecondAShakeAQuarterAndShardsThatFlyOutAndFade) {
    GameHarness game;
    Fly(game, 1.0f);
    GameObject& effect = *game.ball().dieEffect;
    auto* feedback = effect.GetComponent<DeathFeedback>();
    ASSERT_NE(feedback, nullptr);
    engine::Image& flash = *feedback->flash;
    engine::Transform& shake = feedback->shake->transform();
    const Vector3 at = game.ball().transform().position();
    game.ball().Die();
    ASSERT_TRUE(effect.activeSelf());
    EXPECT_TRUE(flash.gameObject().activeInHierarchy());
    EXPECT_NEAR(flash.color().a, DeathFeedback::kFlashAlpha, 1e-4f);
    EXPECT_NEAR(effect.transform().position().x, at.x, 1e-4f);

    ASSERT_TRUE(feedback->burst);
    float nearest = 1e9f;
    for (engine::Transform* shard : effect.transform().children())
        if (shard != &feedback->burst->transform()) nearest = std::min(nearest, shard->localPosition().magnitude());
    float shaken = 0;
    for (int frame = 0; frame < 6; ++frame) { // 6 frames of 1/65 s: under 0.1 s
        game.Step();
        shaken = std::max(shaken, shake.localPosition().magnitude());
    }
    EXPECT_GT(shaken, 0.05f);
    EXPECT_LT(flash.color().a, DeathFeedback::kFlashAlpha * 0.2f); // all but gone at a tenth of a second
    game.Step();
    EXPECT_FALSE(flash.gameObject().activeSelf());
    game.StepSeconds(0.2f);
    EXPECT_EQ(shake.localPosition(), Vector3{}); // settled after a quarter of a second
    EXPECT_GT(feedback->elapsed(), DeathFeedback::kShakeSeconds);

    int shards = 0;
    for (engine::Transform* shard : effect.transform().children()) {
        if (shard == &feedback->burst->transform()) continue;
        ++shards;
        EXPECT_GT(shard->localPosition().magnitude(), nearest + 1.0f) << "a shard stays where it was";
    }
    EXPECT_GE(shards, 10);
    game.StepSeconds(0.4f);
    for (engine::Transform* shard : effect.transform().children())
        EXPECT_FLOAT_EQ(AlphaOf(*shard), 0.0f);

    // Setting the ball up again hides the effect and leaves the view where it belongs.
    game.mgr().RestartGame();
    game.Step();
    EXPECT_FALSE(effect.activeSelf());
    EXPECT_EQ(shake.localPosition(), Vector3{});
}

TEST(DeathFeedback, ADeathInTheMiddleOfTheShakeLeavesTheViewCentredOnceTheBallIsSetUp) {
    GameHarness game;
    Fly(game, 1.0f);
    auto* feedback = game.ball().dieEffect->GetComponent<DeathFeedback>();
    ASSERT_NE(feedback, nullptr);
    game.ball().Die();
    game.Step(3);
    ASSERT_NE(feedback->shake->transform().localPosition(), Vector3{});
    game.mgr().RestartGame(); // hidden mid-shake
    game.Step();
    EXPECT_EQ(feedback->shake->transform().localPosition(), Vector3{});
    EXPECT_FALSE(feedback->flash->gameObject().activeSelf());
}

TEST(SpeedLines, FadeInWithTheBoostRunAgainstTheFlightAndFadeOutAfterIt) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    auto* lines = engine::FindObjectOfType<SpeedLines>();
    ASSERT_NE(lines, nullptr);
    // They belong to the world, not the HUD: on the camera's view, behind the interface.
    EXPECT_EQ(lines->gameObject().rectTransform(), nullptr);
    EXPECT_EQ(mgr.skillEffect.Get(), lines->boost.Get());
    std::vector<engine::ShapeRenderer*> streaks;
    for (engine::Transform* t : lines->transform().children())
        if (auto* shape = t->GetComponent<engine::ShapeRenderer>()) streaks.push_back(shape);
    ASSERT_EQ(streaks.size(), SpeedLines::kStreaks);
    Fly(game, 0.5f);
    EXPECT_EQ(lines->alpha(), 0.0f);
    for (auto* s : streaks)
        EXPECT_FALSE(s->enabled());

    mgr.curSkillPoints = mgr.maxSkillPoints;
    mgr.UpdateSkillPoints();
    ASSERT_TRUE(mgr.isCanUseSkill);
    game.Step(2);
    const float early = lines->alpha();
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.5f); // fading in, not switched on
    EXPECT_TRUE(streaks[0]->enabled());
    std::vector<float> before;
    for (auto* s : streaks)
        before.push_back(s->transform().localPosition().x);
    game.Step(3);
    ASSERT_GT(game.ballBody().velocity().x, 1.0f);
    int movedBack = 0;
    for (size_t i = 0; i < streaks.size(); ++i)
        movedBack += streaks[i]->transform().localPosition().x < before[i];
    EXPECT_GE(movedBack, static_cast<int>(streaks.size()) - 2); // a streak that wrapped moved ahead
    game.StepSeconds(SpeedLines::kFadeSeconds);
    EXPECT_FLOAT_EQ(lines->alpha(), 1.0f);

    mgr.curSkillPoints = 0;
    mgr.UpdateSkillPoints();
    game.Step(2);
    ASSERT_FALSE(mgr.isCanUseSkill);
    EXPECT_GT(lines->alpha(), 0.5f); // fading out, not gone at once
    game.StepSeconds(SpeedLines::kFadeSeconds + 0.05f);
    EXPECT_EQ(lines->alpha(), 0.0f);
    for (auto* s : streaks)
        EXPECT_FALSE(s->enabled());
}

// The ball's skin rides on the follower: the view must show it where this frame leaves it, never a frame
// late, or the ball wobbles against the view by each frame's uneven step.
TEST(View, TheCameraShowsTheFollowerWhereThisFrameLeavesIt) {
    GameHarness game;
    Fly(game, 0.3f);
    OrbitraGameMgr& mgr = game.mgr();
    mgr.curSkillPoints = mgr.maxSkillPoints;
    mgr.UpdateSkillPoints(); // a boost: the ball races ahead, the uneven steps are the largest
    int checked = 0;
    float last = mgr.mainCamera->transform().position().x;
    for (int frame = 0; frame < 60; ++frame) {
        game.Step();
        const float camera = mgr.mainCamera->transform().position().x;
        const float follower = game.follower().transform().position().x;
        if (follower > last) {
            EXPECT_FLOAT_EQ(camera, follower) << "frame " << frame;
            ++checked;
        }
        last = camera;
    }
    EXPECT_GT(checked, 40);
}

TEST(Hud, TheScoreIsBoldAndPopsWithTheLevelBonus) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    engine::Text& score = *mgr.txt_curScore;
    EXPECT_TRUE(score.bold());
    EXPECT_EQ(score.fontSize(), 96);
    EXPECT_FLOAT_EQ(score.outlineWidth(), 3.0f);
    mgr.AddScore(10);
    game.Step();
    EXPECT_GT(score.transform().localScale().x, 1.05f);
    game.StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(score.transform().localScale().x, 1.0f);
    EXPECT_EQ(mgr.txt_addScore->text(), "+10");
}

// The fill keeps the track's rounded shape at every value and the glow hugs the filled part.
TEST(Hud, TheSkillBarFillIsRoundedAtEveryValueAndItsGlowHugsIt) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    mgr.skillPointsPro->gameObject().SetActive(true);
    engine::Image& fill = *mgr.skillPointsFill;
    const float barWidth = mgr.skillPointsPro->gameObject().rectTransform()->rect().width;
    for (float share : {0.0f, 0.05f, 0.31f, 0.6f, 0.95f}) {
        SCOPED_TRACE(share);
        mgr.curSkillPoints = mgr.maxSkillPoints * share;
        mgr.UpdateSkillPoints();
        game.Step();
        const engine::Rect r = fill.rectTransform().rect();
        EXPECT_GE(r.width + 1e-3f, r.height); // never narrower than tall: its ends stay round
        EXPECT_NEAR(fill.cornerRadius(), r.height / 2, 0.5f);
        const auto& mesh = fill.mesh();
        ASSERT_FALSE(mesh.empty());
        EXPECT_EQ(mesh[0].shape, engine::UIShape::RoundedRectangle);
        if (share >= 0.3f) {
            ASSERT_TRUE(mgr.sliderEffect->activeInHierarchy());
            const float glow = mgr.sliderEffect->rectTransform()->rect().width;
            EXPECT_GT(glow, r.width);
            EXPECT_LT(glow, r.width + barWidth * 0.25f) << "the glow lights the empty track";
        }
    }
}

// In a narrow window (400 px wide) the two top panels shrink to fit side by side instead of overlapping, and
// the skill bar keeps clear of the sides.
TEST(Hud, TheTopPanelsNeverOverlapInANarrowWindow) {
    GameHarness game;
    auto* display = dynamic_cast<engine::NullDisplay*>(&game.engine().display());
    ASSERT_NE(display, nullptr);
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{400, 1280}, std::pair{320, 1280}}) {
        SCOPED_TRACE(w);
        display->Resize(w, h);
        game.Step(2);
        Vector3 gold[4], grade[4];
        GameObject::Find("GoldPanel")->rectTransform()->GetWorldCorners(gold);
        GameObject::Find("GradePanel")->rectTransform()->GetWorldCorners(grade);
        // Corners run bottom left, top left, top right, bottom right.
        EXPECT_LT(grade[2].x, gold[0].x);
        EXPECT_GT(grade[0].x, 0.0f);
        EXPECT_LT(gold[2].x, static_cast<float>(w));
        Vector3 bar[4];
        game.mgr().skillPointsPro->gameObject().rectTransform()->GetWorldCorners(bar);
        EXPECT_GE(bar[0].x, 0.04f * static_cast<float>(w) - 0.5f);
        EXPECT_LE(bar[2].x, 0.96f * static_cast<float>(w) + 0.5f);
    }
}

} // namespace

namespace {

// At no experience the grade bar draws no fill (its disc would read as a knob); any experience shows it.
TEST(Hud, TheGradeBarDrawsNoFillAtZero) {
    GameHarness game;
    engine::Slider& grade = *game.mgr().gradeSlider;
    engine::Transform* fill = grade.transform().Find("FillArea");
    ASSERT_NE(fill, nullptr);
    auto* picture = fill->Find("Fill")->Find("Picture")->GetComponent<engine::Image>();
    ASSERT_NE(picture, nullptr);
    grade.SetNormalizedValue(0);
    EXPECT_FALSE(picture->enabled());
    grade.SetNormalizedValue(0.02f);
    EXPECT_TRUE(picture->enabled());
    grade.SetNormalizedValue(0);
    EXPECT_FALSE(picture->enabled());
}

} // namespace
