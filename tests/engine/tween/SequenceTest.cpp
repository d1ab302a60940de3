/*
 * Exercises sequences: how their length is computed, the order in which nested tweens and
 * callbacks run, looping, completion, killing and nesting. Each test creates an Engine, adds a
 * TweenManager to it and only then builds tweens on local floats or a Transform. Time moves only
 * through explicit calls to the manager, so a test can stop at a chosen moment and compare the
 * value with one worked out by hand. A sequence has to be filled before the first advance, because
 * it refuses additions once it has started.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Steps the manager directly instead of running engine frames, so a step can have any length; both
// time arguments get the same value.
void Advance(float seconds) { TweenManager::Get().Advance(seconds, seconds); }

// Both lambdas hold v by reference, so the float must stay alive while the tween can still play.
// The linear ease makes a value proportional to the time played, which keeps expected numbers easy
// to derive.
Tween Linear(float& v, float end, float duration) {
    return Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
}

}  // namespace

TEST(Sequence, TotalDurationOfAppendJoinIntervalAndInsert) {
    struct Case {
        const char* name;
        float expected;
        void (*build)(Sequence s, float& v);
    };
    // The expected length is the latest end among the parts of one loop. Inserting 0.5 s at 3.0
    // gives 3.5 even though the content before it ends at 1.0, and a nested tween counts with its
    // own delay and loops: 0.5 + 1.0 = 1.5, and 4 * 0.5 = 2.
    const Case cases[] = {
        {"append twice", 1.5f, [](Sequence s, float& v) { s.Append(Linear(v, 1, 1.0f)).Append(Linear(v, 2, 0.5f)); }},
        {"join runs alongside", 1.0f,
         [](Sequence s, float& v) { s.Append(Linear(v, 1, 1.0f)).Join(Linear(v, 2, 0.5f)); }},
        {"join longer than the first", 2.5f,
         [](Sequence s, float& v) {
             // Join starts with the tween appended last, not at the start of the sequence: 0.5 +
             // 2.0 = 2.5.
             s.Append(Linear(v, 1, 0.5f)).Append(Linear(v, 1, 1.0f)).Join(Linear(v, 2, 2.0f));
         }},
        {"intervals", 1.75f,
         [](Sequence s, float& v) { s.AppendInterval(0.25f).Append(Linear(v, 1, 1.0f)).AppendInterval(0.5f); }},
        {"prepend interval", 1.25f, [](Sequence s, float& v) { s.Append(Linear(v, 1, 1.0f)).PrependInterval(0.25f); }},
        {"insert past the end", 3.5f,
         [](Sequence s, float& v) { s.Append(Linear(v, 1, 1.0f)).Insert(3.0f, Linear(v, 2, 0.5f)); }},
        {"a nested delay moves the start", 1.5f,
         [](Sequence s, float& v) { s.Append(Linear(v, 1, 1.0f).SetDelay(0.5f)); }},
        {"nested loops count", 2.0f, [](Sequence s, float& v) { s.Append(Linear(v, 1, 0.5f).SetLoops(4)); }},
        {"callback at the end adds nothing", 1.0f,
         [](Sequence s, float& v) { s.Append(Linear(v, 1, 1.0f)).AppendCallback([] {}); }},
    };
    for (const Case& c : cases) {
        Engine engine;
        engine.AddSystem<TweenManager>();
        float v = 0;
        Sequence s = Sequence::Create();
        // The sequence is passed by value, yet s shows the additions afterwards, so a Sequence is
        // a handle to shared state.
        c.build(s, v);
        EXPECT_FLOAT_EQ(s.Duration(), c.expected) << c.name;
        s.SetLoops(3);
        EXPECT_FLOAT_EQ(s.Duration(), 3 * c.expected) << c.name;
        EXPECT_FLOAT_EQ(s.Duration(false), c.expected) << c.name;
    }
}

TEST(Sequence, PlaysInOrderAndEachTweenStartsFromWhereThePreviousEnded) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    float v = 1.0f;
    std::vector<std::string> log;
    // The second tween is built while v is still 1 but must read its start only when its turn
    // comes. Half a second into its 2 s it is then at 3 - 4 * 0.25 = 2; starting from 1 would give
    // 0.5.
    Sequence s = Sequence::Create()
                     .Append(Linear(v, 3.0f, 1.0f).OnComplete([&] { log.push_back("first"); }))
                     .AppendCallback([&] { log.push_back("between"); })
                     .Append(Linear(v, -1.0f, 2.0f).OnComplete([&] { log.push_back("second"); }));
    s.OnComplete([&] { log.push_back("sequence"); });
    Advance(0.5f);
    EXPECT_NEAR(v, 2.0f, 1e-5f);
    Advance(1.0f);  // 0.5 s into the second: from 3 towards -1
    EXPECT_NEAR(v, 2.0f, 1e-5f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "between"}));
    // One step far past the end still has to land exactly on the end value and fire the remaining
    // callbacks in order.
    Advance(5.0f);
    EXPECT_FLOAT_EQ(v, -1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "between", "second", "sequence"}));
    EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, JoinedTweensRunTogether) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    float a = 0, b = 0;
    Sequence::Create().Append(Linear(a, 1, 1.0f)).Join(Linear(b, 2, 2.0f));
    Advance(0.5f);
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    // Half a second of b's 2 s is a quarter of the way to 2. Had b waited for a to finish, it
    // would still be 0.
    EXPECT_NEAR(b, 0.5f, 1e-5f);
}

TEST(Sequence, LoopsRestartAndYoyo) {
    struct Case {
        LoopType type;
        float atOneAndAHalf;
        float atEnd;
    };
    // Both types read 0.5 in the middle of the second loop, one rising and one falling, so only
    // the end value tells them apart.
    const Case cases[] = {{LoopType::Restart, 0.5f, 1.0f}, {LoopType::Yoyo, 0.5f, 0.0f}};
    for (const Case& c : cases) {
        Engine engine;
        engine.AddSystem<TweenManager>();
        float v = 0;
        int nestedCompletes = 0, callbacks = 0, steps = 0;
        Sequence s = Sequence::Create()
                         .AppendCallback([&] { ++callbacks; })
                         .Append(Linear(v, 1, 1.0f).OnComplete([&] { ++nestedCompletes; }));
        s.SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
        Advance(0.25f);
        EXPECT_NEAR(v, 0.25f, 1e-5f);
        // This single step goes from 0.25 to 1.5 and crosses the loop boundary, so the second loop
        // has to receive the 0.5 s left over.
        Advance(1.25f);
        EXPECT_NEAR(v, c.atOneAndAHalf, 1e-5f);
        Advance(1.0f);
        EXPECT_FLOAT_EQ(v, c.atEnd);
        EXPECT_EQ(steps, 2);
        // The number of nested completions and callbacks is pinned for Restart only; Yoyo is
        // checked by its values and step count.
        if (c.type == LoopType::Restart) {
            EXPECT_EQ(nestedCompletes, 2) << "the nested tween completes once per loop";
            EXPECT_EQ(callbacks, 2) << "the callback runs once per loop";
        }
        EXPECT_FALSE(s.IsActive());
    }
}

TEST(Sequence, CompletingATargetCompletesTheSequenceThatMovesIt) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    GameObject& gold = GameObject::Create("gold");
    Transform& t = gold.transform();
    bool popped = false;
    Sequence s = Sequence::Create()
                     .Append(TransformTweens::DOLocalMove(t, {1, 2, 0}, 0.4f))
                     .Append(TransformTweens::DOLocalMove(t, {5, 5, 0}, 0.3f));
    s.OnComplete([&] { popped = true; });
    Advance(0.2f);
    // Two moves in the sequence target the transform, but the lookup returns a single tween at
    // this moment.
    ASSERT_EQ(Tweens::TweensOf(&t).size(), 1u);
    // Completing by target carries through to the whole sequence: the position ends at the second
    // move's (5, 5, 0), not at the running move's (1, 2, 0).
    EXPECT_EQ(Tweens::Complete(&t), 1);
    EXPECT_TRUE(popped);
    EXPECT_EQ(t.localPosition(), (Vector3{5, 5, 0}));
    EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, KilledSequenceStopsAndNeverCompletes) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    float v = 0;
    bool completed = false, nestedCompleted = false;
    Tween nested = Linear(v, 1, 1.0f).OnComplete([&] { nestedCompleted = true; });
    Sequence s = Sequence::Create().Append(nested);
    s.OnComplete([&] { completed = true; });
    Advance(0.5f);
    nested.Kill();  // nested tweens are controlled through their sequence
    EXPECT_TRUE(nested.IsActive());
    s.Kill();
    EXPECT_FALSE(nested.IsActive());
    Advance(1.0f);
    // The value stays where the kill found it, halfway, although the last advance would have
    // covered the rest.
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(nestedCompleted);
}

TEST(Sequence, RefusesTweensThatAlreadyPlayAndSequencesThatStarted) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    float a = 0, b = 0;
    Tween playing = Linear(a, 1, 1.0f);
    // This advance is what makes the tween ineligible, since a tween can join a sequence only
    // before it has begun to play.
    Advance(0.1f);
    Sequence s = Sequence::Create().Append(playing);
    EXPECT_FALSE(playing.IsSequenced());
    // A refused append adds no time and leaves the sequence usable, as the next append shows.
    EXPECT_FLOAT_EQ(s.Duration(), 0.0f);
    s.Append(Linear(b, 1, 1.0f));
    Advance(0.1f);
    Tween late = Linear(b, 5, 1.0f);
    s.Append(late);
    EXPECT_FALSE(late.IsSequenced());
    // Had the late tween been accepted, the length would be 2.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
}

TEST(Sequence, NestedSequences) {
    Engine engine;
    engine.AddSystem<TweenManager>();
    float v = 0;
    Sequence inner = Sequence::Create().Append(Linear(v, 1, 0.5f)).Append(Linear(v, 2, 0.5f));
    Sequence outer = Sequence::Create().AppendInterval(1.0f).Append(inner);
    EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
    Advance(1.75f);
    // The inner sequence starts at 1.0, so at 1.75 it is 0.75 s in. Its second tween has played
    // 0.25 of 0.5 s, halfway from 1 to 2.
    EXPECT_NEAR(v, 1.5f, 1e-5f);
    Advance(1.0f);
    EXPECT_FLOAT_EQ(v, 2.0f);
}
