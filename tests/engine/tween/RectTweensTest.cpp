/*
 * Drives anchored-position tweens on a badge pinned to a canvas corner and checks where it lands,
 * in anchored and in local coordinates. Each test creates the engine, registers the manager with
 * it and only then builds a Stage and its tweens. Time moves mainly through Advance, which steps
 * the manager directly by a chosen amount.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/RectTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

void Advance(float seconds) {
    TweenManager::Get().Advance(seconds, seconds);
}

struct Stage {
    RectTransform& canvas = *GameObject::CreateUI("Canvas").rectTransform();
    RectTransform& badge = *GameObject::CreateUI("Badge").rectTransform();
    Stage() {
        canvas.SetSizeDelta({400, 200});
        badge.SetParent(&canvas, false);
        // Both anchors sit at the parent's top right corner, so the anchored position is an offset
        // from there.
        badge.SetAnchors({1, 1}, {1, 1});
        badge.SetSizeDelta({40, 40});
    }
};

} // namespace

TEST(RectTweens, TheAnchoredPositionMovesAndSurvivesTheParentsLayout) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Stage s;
    RectTweens::DOAnchorPos(s.badge, {-50, -20}, 1.0f).SetEase(Ease::Linear);
    Advance(0.5f);
    EXPECT_EQ(s.badge.anchoredPosition(), Vector2(-25, -10));
    s.canvas.SetSizeDelta({800, 400}); // a layout in the middle of the move
    Advance(0.5f);
    EXPECT_EQ(s.badge.anchoredPosition(), Vector2(-50, -20));
    // Half of the new canvas is (400, 200); less the offset of (50, 20) that gives (350, 180).
    EXPECT_EQ(Vector2(s.badge.localPosition()), Vector2(350, 180))
        << "measured from the new top right corner";
}

TEST(RectTweens, OneAxisKeepsTheOtherAnd3DMovesTheDepth) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Stage s;
    s.badge.SetAnchoredPosition({-10, -10});
    RectTweens::DOAnchorPosY(s.badge, 90, 1.0f).SetEase(Ease::Linear);
    Advance(0.5f);
    s.badge.SetAnchoredPosition({-70, s.badge.anchoredPosition().y}); // another writer moves x meanwhile
    Advance(0.5f);
    EXPECT_EQ(s.badge.anchoredPosition(), Vector2(-70, 90));
    // Relative: the end is -70 + 5 = -65.
    RectTweens::DOAnchorPosX(s.badge, 5, 0.2f).SetRelative();
    Advance(0.2f);
    EXPECT_EQ(s.badge.anchoredPosition(), Vector2(-65, 90));

    RectTweens::DOAnchorPos3D(s.badge, {0, 0, -8}, 1.0f).SetEase(Ease::Linear);
    Advance(1.0f);
    EXPECT_EQ(s.badge.anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(s.badge.localPosition(), Vector3(200, 100, -8));
}

TEST(RectTweens, TargetTheTransformAndEndSilentlyWithTheObject) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Stage s;
    Tween t = RectTweens::DOAnchorPos(s.badge, {-50, -20}, 1.0f);
    // No SetTarget was called, so the count of 1 shows that the tween took the transform as its
    // target.
    EXPECT_EQ(Tweens::Kill(&s.badge), 1);
    EXPECT_FALSE(t.IsActive());
    bool completed = false;
    RectTweens::DOAnchorPosX(s.badge, -50, 1.0f).OnComplete([&] { completed = true; });
    Destroy(&s.badge.gameObject());
    // Destroy takes effect at the end of a frame, so one has to run first.
    engine.RunFrame();
    Advance(1.0f);
    EXPECT_FALSE(completed);
}
