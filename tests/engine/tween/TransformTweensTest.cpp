/*
 * Checks the tweens that move, scale, rotate and shake a Transform, mostly by comparing a value
 * part of the way and at the end with one worked out by hand. Each test sets up an engine with a
 * TweenManager before it creates objects and tweens. Most tests step the manager directly through
 * Advance; the shake tests run whole engine frames on a fixed clock with a seed, so that their
 * random path is repeatable.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

void Advance(float seconds) { TweenManager::Get().Advance(seconds, seconds); }

// Compares axis by axis, so a failure shows which component is off. The default tolerance allows
// for float rounding in the interpolation and in the parent's transform.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

TEST(TransformTweens, MovesOneAxisAndKeepsTheOthers) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Transform& t = GameObject::Create("block").transform();
    t.SetLocalPosition({1, 2, 3});
    TransformTweens::DOLocalMoveY(t, -14.5f, 1.0f).SetEase(Ease::Linear);
    Advance(0.5f);
    t.SetLocalPosition({7, t.localPosition().y, 3});  // another writer moves x meanwhile
    Advance(0.5f);
    // The x of 7 must survive: a tween that wrote back the whole vector it read at its start would
    // put x back to 1.
    ExpectNear(t.localPosition(), {7, -14.5f, 3});
}

// Every one-axis tween drives its own axis of its own vector, and leaves the other axes and the other vectors
// of the transform as they were.
TEST(TransformTweens, EachOneAxisTweenMovesOnlyItsAxisOfItsVector) {
    enum Vec { World, Local, Scale };
    struct Case {
        const char* name;
        // The eight functions share this signature (transform, end value, duration), which lets
        // one loop body test them all.
        Tween (*make)(Transform&, float, float);
        Vec vec;
        int axis;
    };
    const std::vector<Case> cases = {
        {"DOMoveX", &TransformTweens::DOMoveX, World, 0},
        {"DOMoveY", &TransformTweens::DOMoveY, World, 1},
        {"DOMoveZ", &TransformTweens::DOMoveZ, World, 2},
        {"DOLocalMoveX", &TransformTweens::DOLocalMoveX, Local, 0},
        {"DOLocalMoveY", &TransformTweens::DOLocalMoveY, Local, 1},
        {"DOLocalMoveZ", &TransformTweens::DOLocalMoveZ, Local, 2},
        {"DOScaleX", &TransformTweens::DOScaleX, Scale, 0},
        {"DOScaleY", &TransformTweens::DOScaleY, Scale, 1},
    };
    // Returns the vector that a case drives, so the same check serves world position, local
    // position and scale.
    auto read = [](const Transform& t, Vec v) {
        return v == World ? t.position() : v == Local ? t.localPosition() : t.localScale();
    };
    auto axisOf = [](Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        engine.AddSystem<TweenManager>();
        Transform& parent = GameObject::Create("parent").transform();
        parent.SetLocalPosition({10, 20, 30});
        // With an offset and a scale of 2 the world position (12, 24, 36) differs from the local
        // (1, 2, 3), so a tween that drove the wrong one of the two would show.
        parent.SetLocalScale({2, 2, 2});
        Transform& t = GameObject::Create("block").transform();
        t.SetParent(&parent, false);
        t.SetLocalPosition({1, 2, 3});
        t.SetLocalScale({0.5f, 0.75f, 1.25f});
        // Taken before the tween exists, as the reference for the vectors that must not change.
        const Vector3 world = t.position(), local = t.localPosition(), scale = t.localScale();
        const Vector3 before = read(t, c.vec);
        const float start = axisOf(before, c.axis);
        // The end lies 8 beyond the start, so after a linear quarter the driven axis has moved by
        // exactly 2.
        c.make(t, start + 8.0f, 1.0f).SetEase(Ease::Linear);
        Advance(0.25f);
        const Vector3 after = read(t, c.vec);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(axisOf(after, axis), axisOf(before, axis) + (axis == c.axis ? 2.0f : 0.0f), 1e-4f)
                << "axis " << axis;
        // The vectors it does not drive.
        if (c.vec == Scale) {
            EXPECT_EQ(t.localPosition(), local);
        } else {
            EXPECT_EQ(t.localScale(), scale);
        }
        // A move of either kind shows in the other through the parent, scaled by 2.
        if (c.vec == Local) ExpectNear(t.position(), world + (t.localPosition() - local) * 2.0f);
        // For DOMoveX the world x goes from 12 to 14, which is a step of 1 in the parent's space:
        // local x goes from 1 to 2.
        if (c.vec == World) ExpectNear(t.localPosition(), local + (t.position() - world) * 0.5f);
    }
}

TEST(TransformTweens, WorldMoveUnderAParent) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Transform& parent = GameObject::Create("parent").transform();
    Transform& child = GameObject::Create("child").transform();
    child.SetParent(&parent);
    // The parent moves after the child is attached and takes it along, so the world move starts at
    // x = 10. Ending at world x = 0 then needs a local x of -10.
    parent.SetLocalPosition({10, 0, 0});
    TransformTweens::DOMove(child, {0, 4, 0}, 1.0f);
    Advance(1.0f);
    ExpectNear(child.position(), {0, 4, 0});
    ExpectNear(child.localPosition(), {-10, 4, 0});
}

TEST(TransformTweens, ScaleAndRelativeMove) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Transform& t = GameObject::Create("pop").transform();
    TransformTweens::DOScale(t, 1.3f, 0.12f);
    TransformTweens::DOLocalMoveY(t, 3.0f, 2.5f).SetRelative();
    // One step longer than both durations (0.12 s and 2.5 s): each tween must stop at its end and
    // not overshoot.
    Advance(3.0f);
    ExpectNear(t.localScale(), {1.3f, 1.3f, 1.3f});
    ExpectNear(t.localPosition(), {0, 3, 0});
}

TEST(TransformTweens, RotationModes) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Transform& spin = GameObject::Create("spin").transform();
    Transform& turn = GameObject::Create("turn").transform();
    // LocalAxisAdd plays the full turn. By the shortest way, 360 degrees would be no rotation at
    // all.
    TransformTweens::DOLocalRotate(spin, {0, 0, 360}, 1.0f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
    TransformTweens::DORotate(turn, {0, 0, 270}, 1.0f).SetEase(Ease::Linear);  // shortest way: -90
    Advance(0.5f);
    EXPECT_NEAR(spin.localEulerAngles().z, 180.0f, 1e-2f);
    // Half of -90 is -45, which reads as 315 in the range of 0 to 360.
    EXPECT_NEAR(turn.eulerAngles().z, 315.0f, 1e-2f);
    Advance(0.5f);
    // Compared as an angle between rotations, because after a full turn the Euler angle may read
    // as just above 0 or just below 360.
    EXPECT_NEAR(Quaternion::Angle(spin.localRotation(), Quaternion::identity()), 0.0f, 0.1f);
    EXPECT_NEAR(turn.eulerAngles().z, 270.0f, 1e-2f);
}

TEST(TransformTweens, ShakesMoveAroundTheStartAndReturnToIt) {
    Engine engine({.clock = ClockMode::Fixed, .seed = 7});
    engine.AddSystem<TweenManager>();
    Transform& button = GameObject::Create("button").transform();
    Transform& camera = GameObject::Create("camera").transform();
    button.SetLocalScale({2, 2, 1});
    camera.SetLocalPosition({1, 1, -10});
    bool done = false;
    TransformTweens::DOShakeScale(button, 1.0f, 0.3f, 5, 5.0f, true).OnComplete([&] { done = true; });
    TransformTweens::DOShakePosition(camera, 0.5f, 0.2f);
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        engine.RunFrame();
        Vector3 s = button.localScale();
        // Keeps the widest swing seen, so that a shake that never moves cannot pass on the upper
        // bound alone.
        largest = std::max(largest, std::max(std::fabs(s.x - 2), std::fabs(s.y - 2)));
        EXPECT_LE(std::fabs(s.x - 2), 0.3f + 1e-4f);
        EXPECT_FLOAT_EQ(s.z, 1.0f) << "a planar shake leaves z alone";
    }
    EXPECT_GT(largest, 0.1f);
    // With the 30 frames before, this makes 70 frames of 1/60 s, more than the one second of the
    // longer shake.
    engine.Run(40);
    EXPECT_TRUE(done);
    // The tolerance is far tighter than the default: a shake must end on its start value, not
    // merely near it.
    ExpectNear(button.localScale(), {2, 2, 1}, 1e-6f);
    ExpectNear(camera.localPosition(), {1, 1, -10}, 1e-6f);
}

TEST(TransformTweens, ASeededShakeRepeats) {
    // Each run has its own engine, gone when the run returns, so the second starts from the same
    // seed and a new clock.
    auto run = [] {
        Engine engine({.clock = ClockMode::Fixed, .seed = 42});
        engine.AddSystem<TweenManager>();
        Transform& t = GameObject::Create("t").transform();
        TransformTweens::DOShakePosition(t, 1.0f, 1.0f);
        std::vector<float> path;
        for (int i = 0; i < 30; ++i) {
            engine.RunFrame();
            path.push_back(t.localPosition().x);
        }
        return path;
    };
    // Exact float equality is meant here: the same seed and the same steps must give the same
    // path.
    EXPECT_EQ(run(), run());
}

TEST(TransformTweens, KillOfATransformStopsOnlyItsTweens) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Transform& a = GameObject::Create("a").transform();
    Transform& b = GameObject::Create("b").transform();
    TransformTweens::DOScale(a, 2.0f, 1.0f);
    TransformTweens::DOLocalMoveX(a, 2.0f, 1.0f);
    TransformTweens::DOScale(b, 2.0f, 1.0f);
    // Two tweens belong to a and one to b. The kill comes before any advance, so a must still have
    // its initial scale below.
    EXPECT_EQ(Tweens::Kill(&a), 2);
    Advance(1.0f);
    ExpectNear(a.localScale(), {1, 1, 1});
    ExpectNear(b.localScale(), {2, 2, 2});
}
