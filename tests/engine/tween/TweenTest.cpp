/*
 * Checks the tween core through its public handles: timing, easing, loops, delays, callbacks,
 * targets, value types, and the reuse of freed tweens. Each test creates an engine, adds a
 * TweenManager and then makes tweens, mostly on a Value whose getter and setter the manager calls
 * as it advances. Tests about durations or rules step the manager through Advance; tests about
 * frames run the engine on a fixed clock, where the first frame adds no time. Several tests start,
 * kill or replace tweens from inside callbacks, where the manager must cope with changes to what
 * it is working through.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/tween/ColorTweens.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/internal/LerpCore.h"
#include "engine/tween/internal/TweenStore.h"

using namespace engine;

namespace {

// One step of the fixed clock, in seconds.
constexpr float kFrame = 1.0f / 60.0f;

// A float the tests tween, with a count of setter calls.
struct Value {
    float v = 0.0f;
    int writes = 0;
    // The getter and setter capture this, so the Value must stay in place for as long as the tween
    // can play. The ease is linear, which makes an expected value a plain fraction of the way.
    Tween To(float end, float duration) {
        return Tweens::To([this] { return v; },
                          [this](float x) {
                              v = x;
                              ++writes;
                          },
                          end, duration)
            .SetEase(Ease::Linear);
    }
};

// Steps the tweens without running an engine frame, so a test can pick any step size.
void Advance(float seconds) { TweenManager::Get().Advance(seconds, seconds); }

}  // namespace

TEST(Tween, ReachesItsEndValueAtItsDurationThenEnds) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<TweenManager>();
    Value x{2.0f};
    int completes = 0, kills = 0;
    Tween t = x.To(8.0f, 0.5f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    engine.RunFrame();  // the first frame has no elapsed time
    engine.Run(15);     // 0.25 s
    // Half of the 0.5 s have passed: 2 + (8 - 2) / 2 = 5.
    EXPECT_NEAR(x.v, 5.0f, 1e-4f);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-4f);
    // 31 timed frames are about 0.517 s, one frame past the duration, so rounding cannot hold back
    // the end.
    engine.Run(16);
    EXPECT_FLOAT_EQ(x.v, 8.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t.IsActive()) << "auto-killed when complete";
    // The count shows that the setter is not called again after the end; the value alone would not
    // reveal a repeated write of 8.
    int writes = x.writes;
    engine.Run(5);
    EXPECT_EQ(x.writes, writes);
    t.Kill(true);  // inert handle: nothing happens
    EXPECT_EQ(completes, 1);
}

TEST(Tween, OneSharedCompletionServesManyTweens) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<TweenManager>();
    Value a, b, c;
    int completes = 0;
    // The tweens share this one function object through the pointer, so its use count tells how
    // many still hold it.
    const auto done = std::make_shared<const std::function<void()>>([&] { ++completes; });
    a.To(1.0f, 0.25f).OnComplete(done);
    b.To(1.0f, 0.5f).OnComplete(done);
    Tween killed = c.To(1.0f, 0.25f).OnComplete(done);
    // Killed before it has played: it must not call the shared completion and must still release
    // its reference.
    killed.Kill();
    engine.RunFrame();
    // 16 frames are about 0.267 s: past the end of a at 0.25 s, but well before the end of b at
    // 0.5 s.
    engine.Run(16);
    EXPECT_EQ(completes, 1) << "the shorter one";
    engine.Run(15);
    EXPECT_EQ(completes, 2) << "the same callback again for the longer one, none for the killed one";
    EXPECT_EQ(done.use_count(), 1) << "the ended tweens let it go";
}

TEST(Tween, DefaultEaseIsOutQuadAndPresetsApply) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Value a, b;
    // Made directly and not through Value::To, which would set a linear ease and hide the default.
    Tweens::To([&] { return a.v; }, [&](float v) { a.v = v; }, 1.0f, 1.0f);
    b.To(1.0f, 1.0f).SetEase(Ease::InQuad);
    Advance(0.5f);
    // Out-quad at one half is 1 - 0.5 * 0.5 = 0.75; in-quad is 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(a.v, 0.75f, 1e-5f);
    EXPECT_NEAR(b.v, 0.25f, 1e-5f);
}

TEST(Tween, CustomEaseFunctionAndCurve) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Value a, b;
    // At one half the cube is 0.125, and 10 times that is 1.25.
    a.To(10.0f, 1.0f).SetEase(EaseFunction([](float t) { return t * t * t; }));
    // The curve's keys run from 0 to 2, not to 1. Half-way through the tween the curve must be
    // read at time 1, where it gives 0.5; read at 0.5 it would give 0.25 and the value would be
    // 2.5.
    b.To(10.0f, 1.0f).SetEase(AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 1.0f));
    Advance(0.5f);
    EXPECT_NEAR(a.v, 1.25f, 1e-4f);
    EXPECT_NEAR(b.v, 5.0f, 1e-4f);
}

TEST(Tween, DelayWaitsAndTheStartValueIsReadWhenItStarts) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<TweenManager>();
    Value x;
    bool started = false;
    Tween t = x.To(10.0f, 1.0f).SetDelay(0.5f).OnStart([&] { started = true; });
    engine.RunFrame();
    engine.Run(29);  // 29 / 60 s: still waiting
    EXPECT_EQ(x.writes, 0);
    EXPECT_FALSE(started);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.0f);
    x.v = 4.0f;  // changed during the delay: the tween starts from here
    // 31 timed frames less the 30 of the delay leave one frame of play.
    engine.Run(2);  // 0.5 s of delay, then about 1/60 s of play
    EXPECT_TRUE(started);
    EXPECT_NEAR(t.Elapsed(), kFrame, 1e-4f);
    // The start is 4 and not 0, so 6 remain to go: after one frame x is about 4.1.
    EXPECT_NEAR(x.v, 4.0f + 6.0f * t.Elapsed(), 1e-4f);
    engine.Run(60);
    EXPECT_FLOAT_EQ(x.v, 10.0f);
}

TEST(Tween, LoopTypesAndCounts) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float atOneAndAHalf;  // value after 1.5 loops (linear, 0 to 10 per loop)
        float atEnd;
    };
    // After 1.5 loops, restart is half-way up again (5), yoyo half-way back (5), and incremental
    // one whole loop further on (10 + 5). At the end, an even yoyo count lands on the start, and
    // incremental has added 10 three times.
    const Case cases[] = {
        {"restart", 3, LoopType::Restart, 5.0f, 10.0f},
        {"yoyo even count returns", 2, LoopType::Yoyo, 5.0f, 0.0f},
        {"yoyo odd count ends at the end", 3, LoopType::Yoyo, 5.0f, 10.0f},
        {"incremental accumulates", 3, LoopType::Incremental, 15.0f, 30.0f},
    };
    for (const Case& c : cases) {
        Engine engine;
        engine.AddSystem<TweenManager>();
        Value x;
        int steps = 0, completes = 0;
        Tween t = x.To(10.0f, 1.0f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            ++completes;
        });
        Advance(0.25f);
        EXPECT_NEAR(x.v, 2.5f, 1e-4f) << c.name;
        Advance(1.25f);
        EXPECT_NEAR(x.v, c.atOneAndAHalf, 1e-4f) << c.name;
        EXPECT_EQ(steps, 1) << c.name;
        EXPECT_EQ(t.CompletedLoops(), 1) << c.name;
        // Another 5 s, well past the last loop, in small steps: the counts below would grow if an
        // ended tween went on firing.
        for (int i = 0; i < 20; ++i) Advance(0.25f);
        EXPECT_FLOAT_EQ(x.v, c.atEnd) << c.name;
        // The last loop counts as a step too, next to the one OnComplete.
        EXPECT_EQ(steps, c.loops) << c.name;
        EXPECT_EQ(completes, 1) << c.name;
        EXPECT_FALSE(t.IsActive()) << c.name;
    }
}

TEST(Tween, YoyoPlaysBackAlongTheSameCurve) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Value x;
    // In-quad is not symmetric, so the way back tells the two possible rules apart: mirroring time
    // gives 0.25 half-way back, while easing afresh from the end would give 0.75.
    x.To(1.0f, 1.0f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Advance(0.5f);
    float forward = x.v;
    Advance(1.0f);  // 0.5 s into the backward loop: the same point of the curve
    EXPECT_NEAR(x.v, forward, 1e-5f);
    EXPECT_NEAR(forward, 0.25f, 1e-5f);
}

TEST(Tween, EndlessLoopsNeverCompleteAndIgnoreComplete) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Value x;
    int completes = 0, steps = 0;
    Tween t = x.To(1.0f, 0.5f).SetLoops(-1).OnComplete([&] { ++completes; }).OnStepComplete([&] { ++steps; });
    // 80 steps of 0.125 s are 10 s, or 20 loops of 0.5 s. Steps of an eighth are exact in binary,
    // so no rounding moves a loop border.
    for (int i = 0; i < 80; ++i) Advance(0.125f);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(t.CompletedLoops(), 20);
    EXPECT_FLOAT_EQ(t.Elapsed(), 10.0f);
    EXPECT_TRUE(std::isinf(t.Duration()));
    // Without a last loop there is no end to jump to, so the call changes nothing and the tween
    // stays active.
    t.Complete();
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completes, 0);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST(Tween, EndlessLoopsKeepTheirCourseOverManyLoops) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Value grow, swing;
    Tween g = grow.To(1.0f, 0.5f).SetLoops(-1, LoopType::Incremental);
    swing.To(1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    // 4001 * 0.125 s = 500.125 s, and at 0.5 s per loop that is 1000.25 loops. Incremental adds 1
    // per loop, so grow must stand at 1000.25 without drift.
    for (int i = 0; i < 4001; ++i) Advance(0.125f);  // 1000.25 loops
    EXPECT_NEAR(grow.v, 1000.25f, 1e-2f);
    EXPECT_NEAR(swing.v, 0.25f, 1e-4f) << "a quarter into an even loop, which plays forwards";
    // One whole loop on is 1001.25 loops. Loop 1001 is odd and runs back from 1, so a quarter into
    // it gives 0.75.
    Advance(0.5f);
    EXPECT_NEAR(swing.v, 0.75f, 1e-4f) << "a quarter into an odd loop, which plays backwards";
    // Restart must also drop what the incremental loops have added up, not only rewind the current
    // loop.
    g.Restart(false);
    EXPECT_FLOAT_EQ(grow.v, 0.0f);
    EXPECT_EQ(g.CompletedLoops(), 0);
}

TEST(Tween, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    struct Case {
        const char* name;
        int how;  // 0: Kill(), 1: Kill(true), 2: Complete()
        float value;
        int completes;
    };
    const Case cases[] = {{"kill", 0, 2.5f, 0}, {"kill completing", 1, 10.0f, 1}, {"complete", 2, 10.0f, 1}};
    for (const Case& c : cases) {
        // Lives for one case only, while the engine serves all three. Each case ends its tween
        // before the Value goes out of scope, since the tween's functions point to it.
        Value x;
        int completes = 0, kills = 0;
        Tween t = x.To(10.0f, 1.0f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
        Advance(0.25f);
        // A plain kill leaves the value where a quarter of the way put it, 2.5, and skips
        // OnComplete; the other two ways write the end value first. OnKill fires once in each
        // case.
        if (c.how == 0) t.Kill();
        if (c.how == 1) t.Kill(true);
        if (c.how == 2) t.Complete();
        EXPECT_NEAR(x.v, c.value, 1e-4f) << c.name;
        EXPECT_EQ(completes, c.completes) << c.name;
        EXPECT_EQ(kills, 1) << c.name;
        EXPECT_FALSE(t.IsActive()) << c.name;
        // A further step must not move the value of an ended tween.
        Advance(0.25f);
        EXPECT_NEAR(x.v, c.value, 1e-4f) << c.name;
    }
}

TEST(Tween, CompleteDuringTheDelayReadsTheStartAndLandsOnTheEnd) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Value x{3.0f};
    bool completed = false;
    // Complete comes before any time has passed, so the start has not been read yet. It has to be
    // read now for the relative end to be right: 3 + 1 = 4.
    x.To(1.0f, 1.0f).SetRelative().SetDelay(5.0f).OnComplete([&] { completed = true; }).Complete();
    EXPECT_FLOAT_EQ(x.v, 4.0f);
    EXPECT_TRUE(completed);
}

TEST(Tween, TargetOperationsReachEveryTweenOfTheTarget) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    int audioSource = 0, other = 0;  // stand-ins for two objects
    Value volume{1.0f}, pitch{1.0f}, unrelated;
    int volumeDone = 0, pitchDone = 0, unrelatedDone = 0;
    volume.To(0.0f, 1.0f).SetTarget(&audioSource).OnComplete([&] { ++volumeDone; });
    pitch.To(2.0f, 1.0f).SetTarget(&audioSource).OnComplete([&] { ++pitchDone; });
    unrelated.To(5.0f, 1.0f).SetTarget(&other).OnComplete([&] { ++unrelatedDone; });
    Advance(0.5f);
    EXPECT_EQ(Tweens::TweensOf(&audioSource).size(), 2u);
    EXPECT_TRUE(Tweens::IsTweening(&audioSource));

    // A fade stopped by kill never reaches its completion.
    EXPECT_EQ(Tweens::Kill(&audioSource), 2);
    // Killing by target leaves the values where they are and runs no completion.
    EXPECT_EQ(volumeDone + pitchDone, 0);
    EXPECT_NEAR(volume.v, 0.5f, 1e-4f);
    EXPECT_TRUE(Tweens::TweensOf(&audioSource).empty());
    // Null matches no tween; the unrelated one still plays and is completed below.
    EXPECT_EQ(Tweens::Kill(nullptr), 0);

    // Complete lands on the end value and fires OnComplete.
    EXPECT_EQ(Tweens::Complete(&other), 1);
    EXPECT_FLOAT_EQ(unrelated.v, 5.0f);
    EXPECT_EQ(unrelatedDone, 1);
}

TEST(Tween, FromStartsAtTheGivenValueAndReturns) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Value x{7.0f}, y{7.0f};
    // From swaps the direction: x plays from 1 back to the 7 it had.
    x.To(1.0f, 1.0f).From();
    EXPECT_FLOAT_EQ(x.v, 1.0f) << "jumps to the start at once";
    // With true the given value is an offset from the current one, so y starts at 7 + 1 = 8 and
    // returns to 7.
    y.To(1.0f, 1.0f).From(true);
    EXPECT_FLOAT_EQ(y.v, 8.0f);
    Advance(0.5f);
    // Half-way between 1 and 7.
    EXPECT_NEAR(x.v, 4.0f, 1e-4f);
    Advance(0.5f);
    EXPECT_FLOAT_EQ(x.v, 7.0f);
    EXPECT_FLOAT_EQ(y.v, 7.0f);
}

TEST(Tween, UnscaledTweensIgnoreTheTimeScale) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<TweenManager>();
    Value scaled, real;
    scaled.To(1.0f, 1.0f);
    // Passing true puts this tween on unscaled time, which runs on while the time scale is 0.
    real.To(1.0f, 1.0f).SetUpdate(true);
    Time::SetTimeScale(0.0f);
    // The first frame adds no time, so 31 frames are 30 steps, or 0.5 s.
    engine.Run(31);
    EXPECT_FLOAT_EQ(scaled.v, 0.0f);
    EXPECT_NEAR(real.v, 0.5f, 1e-3f);
}

TEST(Tween, PauseAndPlay) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Value x;
    Tween t = x.To(1.0f, 1.0f);
    Advance(0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    // Time that passes during the pause must not be made up later: the two quarters played give
    // 0.5.
    Advance(0.5f);
    EXPECT_NEAR(x.v, 0.25f, 1e-5f);
    t.Play();
    Advance(0.25f);
    EXPECT_NEAR(x.v, 0.5f, 1e-5f);
}

TEST(Tween, WithoutAutoKillAFinishedTweenStaysAndRestarts) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Value x;
    int completes = 0;
    Tween t = x.To(4.0f, 1.0f).SetAutoKill(false).OnComplete([&] { ++completes; });
    // Half a second too long. The excess must not carry over into the next play, which starts at 0
    // after Restart.
    Advance(1.5f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    t.Restart();
    EXPECT_FLOAT_EQ(x.v, 0.0f);
    EXPECT_TRUE(t.IsPlaying());
    Advance(0.5f);
    EXPECT_NEAR(x.v, 2.0f, 1e-5f);
    Advance(0.5f);
    // The same callback fires again for the second play.
    EXPECT_EQ(completes, 2);
}

TEST(Tween, ValueTypes) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    int count = 0;
    Vector2 v2{};
    Color color = Color::white();
    Tweens::To([&] { return count; }, [&](int v) { count = v; }, 10, 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{2, -4}, 1.0f).SetEase(Ease::Linear);
    ColorTweens::DOFade([&] { return color; }, [&](Color c) { color = c; }, 0.0f, 1.0f).SetEase(Ease::Linear);
    // 0.36 * 10 = 3.6, a value that tells rounding (4) from cutting off (3). The others follow as
    // 0.36 * 2, 0.36 * -4 and 1 - 0.36.
    Advance(0.36f);
    EXPECT_EQ(count, 4) << "integers round to the nearest";
    EXPECT_NEAR(v2.x, 0.72f, 1e-4f);
    EXPECT_NEAR(v2.y, -1.44f, 1e-4f);
    EXPECT_NEAR(color.a, 0.64f, 1e-4f);
    EXPECT_FLOAT_EQ(color.r, 1.0f) << "a fade leaves the colour channels alone";
}

TEST(Tween, ColoredObjectsCanBeTweenedDirectly) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    // The color() and SetColor() pair is what the tween uses to read and write an object's colour.
    struct Picture {
        Color c = Color::black();
        Color color() const { return c; }
        void SetColor(Color v) { c = v; }
    } picture;
    ColorTweens::DOColor(picture, Color{1, 0, 0.5f, 0.5f}, 1.0f).SetEase(Ease::Linear);
    Advance(0.5f);
    // Half-way from black (0, 0, 0, 1) to (1, 0, 0.5, 0.5): red is 0.5, blue 0.25 and alpha (1 +
    // 0.5) / 2 = 0.75.
    EXPECT_NEAR(picture.c.r, 0.5f, 1e-5f);
    EXPECT_NEAR(picture.c.b, 0.25f, 1e-5f);
    EXPECT_NEAR(picture.c.a, 0.75f, 1e-5f);
    // No target was set by hand: the tween took the object passed in as its target.
    EXPECT_EQ(Tweens::Complete(&picture), 1);
    EXPECT_FLOAT_EQ(picture.c.r, 1.0f);
}

TEST(Tween, ACompletionCallbackMayStartAndKillTweens) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<TweenManager>();
    Value first, second, victim;
    Tween next;
    Tween doomed = victim.To(100.0f, 10.0f);
    // Five steps are about 0.083 s and six are 0.1 s, so a duration of 0.09 s ends in the sixth.
    // The callback then adds one tween and kills another while the manager is still advancing.
    first.To(1.0f, 0.09f).OnComplete([&] {
        next = second.To(1.0f, 1.0f);
        doomed.Kill();
    });
    engine.RunFrame();
    engine.Run(6);  // 0.1 s: the first completes in the last of these frames
    ASSERT_TRUE(next.IsActive());
    EXPECT_FALSE(doomed.IsActive());
    EXPECT_FLOAT_EQ(next.Elapsed(), 0.0f) << "a tween made during the advance waits for the next frame";
    // Read and not worked out, because the victim may or may not have been stepped in the frame
    // that killed it.
    float victimAtKill = victim.v;
    engine.RunFrame();
    EXPECT_NEAR(next.Elapsed(), kFrame, 1e-5f);
    EXPECT_FLOAT_EQ(victim.v, victimAtKill);
}

TEST(Tween, ADestroyedTargetEndsSilently) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<TweenManager>();
    GameObject& coin = GameObject::Create("coin");
    Transform& t = coin.transform();
    int writes = 0, callbacks = 0;
    // A tween made from plain functions learns of the object's end only through its target. Its
    // setter uses the transform, so it must not run once the object is gone.
    Tweens::To([&] { return t.localPosition().x; },
               [&](float v) {
                   ++writes;
                   t.SetLocalPosition({v, 0, 0});
               },
               5.0f, 1.0f)
        .SetTarget(t)
        .OnComplete([&] { ++callbacks; })
        .OnKill([&] { ++callbacks; })
        .OnUpdate([&] { ++callbacks; });
    Tween move = TransformTweens::DOLocalMoveY(t, 3.0f, 1.0f).OnComplete([&] { ++callbacks; });
    engine.Run(3);
    EXPECT_GT(writes, 0);
    Destroy(&coin);
    engine.RunFrame();  // the object is removed at the end of this frame
    // Taken after the removing frame, since the tweens may still play during it. From here on the
    // counts must stand still, with neither OnKill nor OnComplete called.
    int writesAtEnd = writes, callbacksAtEnd = callbacks;
    // Two seconds, longer than either tween would have lasted.
    engine.Run(120);
    EXPECT_EQ(writes, writesAtEnd);
    EXPECT_EQ(callbacks, callbacksAtEnd);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
}

TEST(Tween, HandlesOfAnEarlierEngineAreInert) {
    Tween old;
    // Declared outside both engines, so the old tween's functions never point to a dead Value.
    Value x;
    {
        Engine engine;
        engine.AddSystem<TweenManager>();
        old = x.To(1.0f, 1.0f);
        EXPECT_TRUE(old.IsActive());
    }
    Engine engine;
    engine.AddSystem<TweenManager>();
    // A new engine numbers its tweens from the start again, so this one may get the record the old
    // handle named. The old handle must not reach it.
    Tween fresh = x.To(2.0f, 1.0f);
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
}

TEST(Tween, CallbacksThatThrowAreLoggedAndPlayGoesOn) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Value x;
    bool completed = false;
    // The update callback throws in each step, the last one included, and the value and the
    // completion must still arrive.
    x.To(1.0f, 1.0f).OnUpdate([] { throw std::runtime_error("bad update"); }).OnComplete([&] { completed = true; });
    Advance(0.5f);
    Advance(0.5f);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(x.v, 1.0f);
}

TEST(Tween, FramesThatDoNotDivideTheLoopFollowTheLoopsExactly) {
    struct Case {
        const char* name;
        LoopType type;
        float duration;
        int loops;
    };
    const Case cases[] = {
        {"restart", LoopType::Restart, 0.1f, 7},
        {"yoyo", LoopType::Yoyo, 0.07f, 9},
        {"incremental", LoopType::Incremental, 0.13f, 5},
    };
    for (const Case& c : cases) {
        Engine engine;
        engine.AddSystem<TweenManager>();
        Value x;
        int steps = 0;
        Tween t = x.To(10.0f, c.duration).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
        // Tracks time in double next to the tween, which gives a reference with little rounding of
        // its own.
        double elapsed = 0.0;
        const double full = static_cast<double>(c.duration) * c.loops;
        // Stops short of the end, where the tween would be killed and its handle would no longer
        // report loops.
        while (elapsed + kFrame < full - 1e-3) {
            Advance(kFrame);
            elapsed += kFrame;
            const int loop = static_cast<int>(elapsed / c.duration);
            const double position = elapsed - loop * static_cast<double>(c.duration);
            // Checked with ASSERT, because once the loops are off every later frame would fail as
            // well.
            ASSERT_EQ(steps, loop) << c.name << " at " << elapsed;
            if (position < 1e-3 || c.duration - position < 1e-3) continue; // too close to call
            double u = position / c.duration;
            // Example for yoyo with 0.07 s per loop: after 6 frames 0.1 s have passed, which is
            // loop 1 at position 0.03. So u is about 0.43 and, as the loop is odd, x is about 10 *
            // (1 - 0.43) = 5.7.
            double expected = c.type == LoopType::Incremental             ? 10.0 * (loop + u)
                              : c.type == LoopType::Yoyo && loop % 2 == 1 ? 10.0 * (1.0 - u)
                                                                          : 10.0 * u;
            ASSERT_NEAR(x.v, expected, 1e-3) << c.name << " at " << elapsed;
            EXPECT_EQ(t.CompletedLoops(), loop) << c.name;
        }
        // Plays out the remainder in one step. The last loop must be counted once and no loop
        // beyond it.
        Advance(0.5f);
        EXPECT_EQ(steps, c.loops) << c.name;
        EXPECT_FALSE(t.IsActive()) << c.name;
    }
}

TEST(Tween, ACallbackMayReplaceItselfWhileItRuns) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Value x;
    std::vector<std::string> calls;
    Tween t = x.To(1.0f, 1.0f);
    // The first update callback swaps in the second and then still reads its own captured state.
    std::string first(64, 'a');
    // The callback holds its own copy of the long string, and reads it after its replacement is
    // set. The running function must therefore stay alive until it returns, even though the tween
    // already has a new one.
    t.OnUpdate([&calls, &t, first] {
        t.OnUpdate([&calls] { calls.push_back("second"); });
        calls.push_back(first.substr(0, 1));
    });
    // A custom ease that replaces itself on its first call.
    std::string curveName(64, 'c');
    // The same rule for an ease: it returns a result that depends on its captured string after it
    // has replaced itself. Both eases are linear, so the value stays on the straight line.
    t.SetEase([&t, curveName](float u) {
        t.SetEase(Ease::Linear);
        return curveName.size() == 64 ? u : 0.0f;
    });
    Advance(0.25f);
    Advance(0.25f);
    // The first step runs the old callback to its end and the second runs the new one; the
    // replacement is not called in the step that set it.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "second"}));
    EXPECT_NEAR(x.v, 0.5f, 1e-5f);

    // OnComplete replacing itself from inside: the new one is not called for the same completion.
    int completes = 0;
    t.OnComplete([&] {
        ++completes;
        // Adds 100, so a wrong extra call would stand out in the count.
        t.OnComplete([&] { completes += 100; });
    });
    t.Complete();
    EXPECT_EQ(completes, 1);

    // A completion that kills its own tween and then advances the manager keeps running on live state.
    Value y;
    Tween u = y.To(1.0f, 1.0f);
    std::string last(64, 'z');
    std::string seen;
    // The kill ends the tween, and the nested advance gives the manager an occasion to free it.
    // The callback then still reads its captured string, so its function must outlive both calls.
    u.OnComplete([&u, &seen, last] {
        u.Kill();
        TweenManager::Get().Advance(0.0f, 0.0f);
        seen = last;
    });
    u.Complete();
    EXPECT_EQ(seen, std::string(64, 'z'));
    EXPECT_FALSE(u.IsActive());
}

TEST(Tween, ACallbackThatThrowsSomethingElseIsCaughtToo) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    Value thrower, other;
    // An int is not a std::exception, so a handler for that type alone would let it escape from
    // the advance.
    thrower.To(1.0f, 1.0f).OnUpdate([] { throw 42; });
    Tweens::DelayedCall(0.1f, [] { throw std::string("not an exception class"); });
    other.To(1.0f, 1.0f);
    Advance(0.5f);
    Advance(0.25f);
    EXPECT_NEAR(thrower.v, 0.75f, 1e-5f) << "still advancing";
    EXPECT_NEAR(other.v, 0.75f, 1e-5f);
    // The two value tweens remain; the delayed call was due at 0.1 s and is gone.
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 2) << "the delayed call finished despite its throw";
}

TEST(Tween, AFreedTweenLeavesNothingToTheTweenThatReusesItsParts) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    // The getter below holds a copy, so the use count falls back to 1 only when the tween's
    // functions have been destroyed.
    auto token = std::make_shared<int>(0);
    Value x{7.0f};
    Tweens::To([&x, token] { return x.v; }, [&x](float v) { x.v = v; }, 1.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetRelative()
        .From();
    Advance(0.5f); // ends
    Advance(0.1f); // freed
    EXPECT_EQ(token.use_count(), 1) << "the freed tween's functions are released";
    // The next tweens of the kind get the freed parts: none of the last one's start, end or From carries
    // over.
    x.v = 2.0f;
    // Starts at 2 and aims at 4, so half-way is 3. A relative flag left over would make the end 6,
    // and a From left over would start at the far end.
    Tween t = x.To(4.0f, 1.0f);
    Advance(0.5f);
    EXPECT_NEAR(x.v, 3.0f, 1e-4f);
    t.Complete();
    EXPECT_FLOAT_EQ(x.v, 4.0f);

    struct Picture {
        Color c{0.2f, 0.4f, 0.6f, 1.0f};
        Color color() const { return c; }
        void SetColor(Color v) { c = v; }
    } picture;
    ColorTweens::DOFade(picture, 0.0f, 1.0f).SetEase(Ease::Linear);
    Advance(0.25f);
    picture.c.r = 0.9f; // a colour changed meanwhile is kept: the fade writes the alpha only
    Advance(0.25f);
    EXPECT_NEAR(picture.c.a, 0.5f, 1e-5f);
    // A fade that wrote the whole colour it read at its start would have put red back to 0.2.
    EXPECT_FLOAT_EQ(picture.c.r, 0.9f);
    EXPECT_FLOAT_EQ(picture.c.b, 0.6f);
    EXPECT_EQ(Tweens::Kill(&picture), 1);
}

TEST(Tween, AKillByTargetMayKillByTargetAgainFromItsCallbacks) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    int a = 0, b = 0; // two targets
    Value va1, va2, vb;
    int killedA = 0, killedB = 0;
    // Runs inside the kill of b, which itself runs inside the kill of a. The new tween joins a's
    // target while a's list is being worked through.
    vb.To(1.0f, 1.0f).SetTarget(&b).OnKill([&] {
        ++killedB;
        va2.To(3.0f, 1.0f).SetTarget(&a); // started while the kill of a's tweens is under way
    });
    // The nested kill reports its own count, 1, and must not disturb the outer one.
    va1.To(1.0f, 1.0f).SetTarget(&a).OnKill([&] {
        ++killedA;
        EXPECT_EQ(Tweens::Kill(&b), 1);
    });
    va2.To(2.0f, 1.0f).SetTarget(&a).OnKill([&] { ++killedA; });
    Advance(0.1f);
    // The set is fixed when the kill begins: va1's tween and va2's first one. The tween added on
    // the way is neither killed nor counted, otherwise this would be 3.
    EXPECT_EQ(Tweens::Kill(&a), 2) << "the tweens a had when the kill began";
    EXPECT_EQ(killedA, 2);
    EXPECT_EQ(killedB, 1);
    EXPECT_EQ(Tweens::TweensOf(&a).size(), 1u) << "the one started from the nested kill plays on";
    EXPECT_TRUE(Tweens::TweensOf(&b).empty());
}

// Room made up front hands out its records in the order they would have been made in (play that reserves
// and play that does not number their tweens alike) and serves value cores of the reserved kinds.
TEST(Tween, ReservedRoomServesTweensInTheOrderTheyWouldBeMadeIn) {
    // Plays the same scene with or without a reservation and returns the record numbers that the
    // tweens got, for comparison.
    auto indices = [](bool reserve) {
        Engine engine;
        auto& manager = engine.AddSystem<TweenManager>();
        tween_internal::TweenStore& store = manager.store();
        if (reserve) {
            // Room for four records, with spare cores for two float tweens, one Vector3 and one
            // Color, as the checks below show.
            manager.Reserve(4, 2, 1, 1);
            EXPECT_EQ(store.RecordCount(), 4u);
            EXPECT_EQ(store.SpareCount(tween_internal::kLerpKind<float>), 2u);
            EXPECT_EQ(store.SpareCount(tween_internal::kLerpKind<Vector3>), 1u);
            EXPECT_EQ(store.SpareCount(tween_internal::kLerpKind<Color>), 1u);
        }
        std::vector<uint32_t> out;
        Value a{0}, b{0}, c{0};
        Tween first = a.To(1.0f, 0.1f);
        Tween second = b.To(1.0f, 1.0f);
        // The sequence takes its record before the tween appended to it, so they get 2 and 3.
        Sequence s = Sequence::Create();
        s.Append(c.To(2.0f, 0.2f));
        out = {store.IndexOf(first), store.IndexOf(second), store.IndexOf(s)};
        Advance(0.15f); // the first ends
        // Ending and freeing are two steps: an ended tween gives back its record in a later
        // advance, and one of zero length is enough.
        Advance(0.0f);  // and is freed
        // Gets record 0, which the first tween gave back. Then 0 to 3 are in use, so the next
        // tween needs the new record 4.
        Tween again = a.To(3.0f, 1.0f);
        Tween beyond = b.To(5.0f, 1.0f);
        out.push_back(store.IndexOf(again));
        out.push_back(store.IndexOf(beyond));
        if (reserve) {
            EXPECT_EQ(store.SpareCount(tween_internal::kLerpKind<float>), 0u) << "the reserved cores served";
            EXPECT_EQ(store.RecordCount(), 5u) << "one record beyond the reserved four";
        }
        // In all 0.4 s have now passed, past the sequence's 0.2 s. The restarted tween of a has
        // played 0.25 s, from 1 towards 3: 1 + 2 / 4 = 1.5.
        Advance(0.25f);
        EXPECT_FLOAT_EQ(c.v, 2.0f) << "a sequence in a reserved record plays";
        EXPECT_NEAR(a.v, 1.5f, 1e-4f) << "from where the first left it, a quarter of the way to 3";
        return out;
    };
    const std::vector<uint32_t> plain = indices(false);
    // Without this equality, reserving room would change the numbering of tweens.
    EXPECT_EQ(indices(true), plain);
    EXPECT_EQ(plain, (std::vector<uint32_t>{0, 1, 2, 0, 4})) << "the sequence's own tween took record 3";

    Engine engine;
    auto& manager = engine.AddSystem<TweenManager>();
    manager.Reserve(0, 5000); // more spares than a kind keeps: capped, not looping
    EXPECT_EQ(manager.store().SpareCount(tween_internal::kLerpKind<float>), 1024u);
    // The first argument is a total to reach and not an amount to add: after 2 and then 1 there
    // are 2 records, not 3.
    manager.Reserve(2);
    manager.Reserve(1); // less than there is: nothing changes
    EXPECT_EQ(manager.store().RecordCount(), 2u);
}
