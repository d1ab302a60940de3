/*
 * Checks countdown timers that run on the game clock, and a cooldown that runs on the real one.
 * Timers live in a static list that Timer::Update walks; each reports whole seconds through
 * OnSecond and its end through OnOver. The tests drive engine and timers frame by frame and
 * compare the recorded events. Several of them have handlers dispose, destroy, clear or create
 * timers while the walk is under way, or destroy the component a handler belongs to.
 */
#include "base/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/CDMgr.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using NXBasic::Common::CDMgr;
using NXBasic::Common::Timer;

namespace {

// Timers run on the game clock of fixed 1/60 s frames; the application pumps them once a frame.
class TimerTest : public ::testing::Test {
protected:
    engine::Engine engine{{.clock = engine::ClockMode::Fixed}};
    std::vector<std::string> events;

    void SetUp() override {
        // The list is static, so timers left by another test would be walked and counted here.
        Timer::ClearAll();
        engine.RunFrame(); // the first frame moves no clock
    }
    void TearDown() override { Timer::ClearAll(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // The clock moves first, so each walk sees the time of its own frame.
            engine.RunFrame();
            Timer::Update();
        }
    }
    void Record(Timer& timer, const std::string& name) {
        timer.OnSecond.Add([this, name](int s) { events.push_back(name + std::to_string(s)); });
        timer.OnOver.Add([this, name] { events.push_back(name + " over"); });
    }
};

void CountOver(int* counter) {
    ++*counter;
}

} // namespace

TEST_F(TimerTest, CountsDownWholeSecondsAndEndsWithTheLastOne) {
    Timer timer("revive");
    Record(timer, "t");
    timer.SetTime(2.5f);
    const float start = engine::Time::time();
    double overAt = -1;
    timer.OnOver.Add([&] { overAt = engine::Time::time() - start; });
    // Seconds are rounded up: 2.5 starts as 3, and 0 comes only at the end. The 200 frames are
    // about 3.3 s, enough to show that nothing follows the end.
    Frames(200);
    EXPECT_EQ(events, (std::vector<std::string>{"t3", "t2", "t1", "t0", "t over"}));
    EXPECT_GE(overAt, 2.5 - 1e-4);
    // At most one frame late, as timers are looked at once a frame; 1e-4 covers float rounding.
    EXPECT_LT(overAt, 2.5 + 1.0 / 60 + 1e-4);
    EXPECT_TRUE(timer.IsOver());
}

TEST_F(TimerTest, FollowsTheTimeScaleWhileACooldownKeepsRealTime) {
    struct Case {
        float scale;
        std::vector<std::string> after2s; // what two seconds of real time show
    };
    const Case cases[] = {
        {0.0f, {"t3"}},                             // frozen: the first report only
        {1.0f, {"t3", "t2", "t1"}},                 // halfway through the last second
        {2.0f, {"t3", "t2", "t1", "t0", "t over"}}, // ended after 1.25 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        events.clear();
        engine::Time::SetTimeScale(c.scale);
        Timer timer("scaled");
        Record(timer, "t");
        timer.SetTime(2.5f);
        CDMgr::SetCD("cd", 1.0f);
        // 120 frames of 1/60 s are two seconds, longer than the one-second cooldown whatever the
        // scale.
        Frames(120);
        EXPECT_EQ(events, c.after2s);
        EXPECT_FALSE(CDMgr::HaveCD("cd")) << "the cooldown ends on the real clock";
    }
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(TimerTest, HandlersMayDisposeClearAndMakeTimersDuringTheWalk) {
    Timer first("first"), second("second"), third("third");
    std::unique_ptr<Timer> made;
    int freeFunctionCalls = 0;
    first.OnOver.Add([&freeFunctionCalls] { CountOver(&freeFunctionCalls); });
    first.OnOver.Add([&] {
        // The timer is disposed inside its own OnOver, and the second one before the walk has
        // reached it, which is why no "s" event appears.
        first.Dispose();
        second.Dispose();
        made = std::make_unique<Timer>("made");
        Record(*made, "m");
        made->SetTime(1.0f);
    });
    Record(second, "s");
    Record(third, "r");
    // Shorter than one frame of about 0.017 s, so it ends in the first walk, while 5 s less one
    // frame still rounds up to 5.
    first.SetTime(0.01f);
    second.SetTime(5.0f);
    third.SetTime(5.0f);
    Frames(1);
    EXPECT_EQ(freeFunctionCalls, 1) << "handlers that are plain functions run too";
    EXPECT_EQ(events, (std::vector<std::string>{"r5"})) << "disposed and new timers wait for the next walk";
    events.clear();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"m1"}));
    EXPECT_EQ(Timer::Count(), 2u);

    // Added after Record's handler, so "m3" is recorded before the list is cleared. The third
    // timer was made before this one and is walked first.
    made->OnSecond.Add([](int) { Timer::ClearAll(); });
    third.SetTime(0.0f);
    events.clear();
    made->SetTime(3.0f);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"r0", "r over", "m3"}));
    EXPECT_EQ(Timer::Count(), 0u);
}

// Run under AddressSanitizer, an update of a destroyed timer is a reported use after free.
TEST_F(TimerTest, TimersDestroyedByAHandlerAreSkipped) {
    auto victim = std::make_unique<Timer>("victim"); // already walked when the killer ends
    Timer killer("killer");
    auto later = std::make_unique<Timer>("later"); // not yet walked
    killer.OnOver.Add([&] {
        victim.reset();
        later.reset();
    });
    victim->SetTime(5.0f);
    killer.SetTime(0.0f);
    later->SetTime(5.0f);
    Frames(1);
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(later, nullptr);
    // Only the killer is left: a timer that has ended still counts while it exists and has not
    // been disposed or cleared.
    EXPECT_EQ(Timer::Count(), 1u);
}

// Run under AddressSanitizer, calling a member handler of a freed component is a reported use after free.
TEST_F(TimerTest, HandlersOfADestroyedComponentAreSkippedAndTheOthersStillRun) {
    struct Listener : engine::Component {
        std::vector<std::string>* events = nullptr;
        void Second(int s) { events->push_back(Name() + std::to_string(s)); }
        void Over() { events->push_back(Name() + " over"); }
        std::string Name() const { return name(); }
    };
    auto listen = [&](const char* name) -> Listener& {
        Listener& l = engine::GameObject::Create(name).AddComponent<Listener>();
        l.events = &events;
        return l;
    };
    Listener& gone = listen("gone");
    Listener& kept = listen("kept");
    Timer timer("t");
    int freeFunctionCalls = 0;
    for (Listener* l : {&gone, &kept}) {
        // Passing the object along with the member function lets the event notice that the
        // component is gone, which a lambda capturing the pointer would hide.
        timer.OnSecond.Add(l, &Listener::Second);
        timer.OnOver.Add(l, &Listener::Over);
    }
    timer.OnOver.Add([&freeFunctionCalls] { CountOver(&freeFunctionCalls); });
    timer.SetTime(1.5f);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"gone2", "kept2"}));
    // The reference must not be used after this. Frames runs the engine before the timers, so the
    // component is gone by the next walk, and two of the three OnOver handlers remain.
    engine::Destroy(&gone.gameObject());
    events.clear();
    Frames(120);
    EXPECT_EQ(events, (std::vector<std::string>{"kept1", "kept0", "kept over"}));
    EXPECT_EQ(freeFunctionCalls, 1);
    EXPECT_EQ(timer.OnOver.Count(), 2u) << "the destroyed component's handler is dropped";
}
