/*
 * Drives coroutines through the engine frame by frame and checks when they resume, in what order,
 * and what the scheduler keeps of them. A routine from a helper or a lambda goes to a component's
 * StartCoroutine, which runs it at once up to its first wait; the engine's frames then carry it
 * on. Routines report through references to the test's locals, so those must live as long as the
 * routine may still resume. Tests run a counted number of frames and compare logs, counters or
 * RunningCount() with what those frames allow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "support/LogCapture.h"
#include "../bench/AllocationCount.h" // the program's counting allocator is in BackendsTest.cpp

using namespace engine;

namespace {

class Host : public Component {};

Routine Steps(std::vector<int>& frames) {
    frames.push_back(Time::frameCount());
    co_await NextFrame();
    frames.push_back(Time::frameCount());
    co_await WaitForSeconds(0.5f);
    frames.push_back(Time::frameCount());
    co_await WaitForSecondsRealtime(0.25f);
    frames.push_back(Time::frameCount());
}

Routine WaitAndCount(int& ended) {
    co_await NextFrame();
    co_await WaitForSeconds(0.1f);
    ++ended;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

Routine Child(std::vector<std::string>& log) {
    log.push_back("child begins");
    co_await NextFrame();
    log.push_back("child ends");
}

// Awaiting the child runs its first part at once, so "child begins" is logged before
// StartCoroutine returns; "parent resumes" has to wait until the child has run out.
Routine Parent(std::vector<std::string>& log) {
    log.push_back("parent begins");
    co_await Child(log);
    log.push_back("parent resumes");
}

// Throws after a wait, so the exception leaves from a resume made by a frame and not from the
// StartCoroutine call.
Routine Failing() {
    co_await NextFrame();
    throw std::runtime_error("routine failed");
}

// Counts one tick at its start and one for each resume, and runs until something stops it.
Routine Forever(int& ticks) {
    while (true) {
        ++ticks;
        co_await NextFrame();
    }
}

}  // namespace

TEST(Routines, WaitsResumeInLaterFramesAfterTheirTime) {
    Engine engine;
    auto& host = GameObject::Create("H").AddComponent<Host>();
    engine.RunFrame();  // frame 1
    std::vector<int> frames;
    host.StartCoroutine(Steps(frames));
    ASSERT_EQ(frames, (std::vector<int>{1})) << "runs at once to its first wait";
    // Sixty frames reach frame 61, past the last expected resume at 47.
    engine.Run(60);
    // next frame: 2; 0.5 s of game time after frame 2 (30 frames at 1/60): frame 32; 0.25 s later: frame 47
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 32, 47}));
}

TEST(Routines, ReservedRoomHoldsRoutinesStartedAndEndedAgainAndAgain) {
    Engine engine;
    auto& host = GameObject::Create("H").AddComponent<Host>();
    engine.routines().Reserve(3);
    ASSERT_GE(engine.routines().capacity(), 3u);
    const size_t room = engine.routines().capacity();
    // Sized for the nine routines before any starts: they hold references to the inner vectors,
    // which growing the outer one would leave dangling.
    std::vector<std::vector<int>> frames(9);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3; ++i)
            host.StartCoroutine(Steps(frames[static_cast<size_t>(round * 3 + i)]));
        // A routine needs 1 + 30 + 15 = 46 frames from its start, so sixty see a round out before
        // the next begins.
        engine.Run(60); // all three end
        // Unchanged room means ended routines gave their places back; otherwise the third round
        // would have nine to hold.
        EXPECT_EQ(engine.routines().capacity(), room) << "round " << round;
    }
    for (const std::vector<int>& f : frames)
        EXPECT_EQ(f.size(), 4u) << "each routine ran to its end";
}

TEST(Routines, RoutinesStartedAgainAfterTheFirstRoundTakeNothingFromTheHeap) {
    if (kSanitized) GTEST_SKIP() << "routine frames go to the heap under AddressSanitizer";
    Engine engine;
    auto& host = GameObject::Create("H").AddComponent<Host>();
    engine.routines().Reserve(3);
    engine.Run(2);
    int ended = 0;
    for (int round = 0; round < 4; ++round) {
        const uint64_t before = bench_support::AllocationCountThisThread();
        for (int i = 0; i < 3; ++i)
            host.StartCoroutine(WaitAndCount(ended));
        engine.Run(10); // all three end
        const uint64_t made = bench_support::AllocationCountThisThread() - before;
        // The first round makes the routines' frames; their states were made by Reserve.
        if (round > 0) {
            EXPECT_EQ(made, 0u) << "round " << round;
        }
        // Expects 3, 6, 9 and 12, so a round cannot pass the allocation check by not running its
        // routines.
        EXPECT_EQ(ended, 3 * (round + 1));
    }
}

TEST(Routines, ARoutineOnTheKeptStateOfAStoppedOneIsNeitherStoppedNorWaitingAsIt) {
    Engine engine;
    auto& host = GameObject::Create("H").AddComponent<Host>();
    auto& other = GameObject::Create("O").AddComponent<Host>();
    engine.routines().Reserve(1);
    bool ready = false;
    int stoppedTicks = 0;
    // The outer lambda captures nothing and takes references as parameters: parameters are kept in
    // the coroutine's frame, while the closure is a temporary gone after this statement. The inner
    // condition may capture by reference because it refers to those kept parameters.
    const Coroutine first = host.StartCoroutine([](bool& ready, int& ticks) -> Routine {
        co_await WaitUntil([&] { return ready; });
        ++ticks;
    }(ready, stoppedTicks));
    host.StopCoroutine(first);
    engine.RunFrame(); // the stopped routine's state is cleared and kept
    int ended = 0;
    other.StartCoroutine(WaitAndCount(ended));
    host.StopCoroutine(first); // names the routine that is gone, not the one on its state
    engine.Run(10);
    EXPECT_EQ(ended, 1);
    // Would wake the stopped routine if its condition were still being asked.
    ready = true;
    engine.Run(2);
    EXPECT_EQ(stoppedTicks, 0);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST(Routines, AwaitingARoutineRunsItToItsEnd) {
    Engine engine;
    auto& host = GameObject::Create("H").AddComponent<Host>();
    std::vector<std::string> log;
    host.StartCoroutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins"}));
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins", "child ends", "parent resumes"}));
}

TEST(Routines, WaitUntilAndEndOfFrame) {
    Engine engine;
    auto& host = GameObject::Create("H").AddComponent<Host>();
    bool ready = false;
    int phaseAtEnd = 0;
    bool finished = false;
    host.StartCoroutine([](bool& ready, int& phaseAtEnd, bool& finished) -> Routine {
        co_await WaitUntil([&] { return ready; });
        co_await WaitForEndOfFrame();
        phaseAtEnd = Engine::Current()->framePhase();
        finished = true;
    }(ready, phaseAtEnd, finished));
    engine.Run(3);
    EXPECT_FALSE(finished);
    ready = true;
    // One frame serves both waits: the condition wakes the routine, and the end-of-frame wait it
    // then begins is met before RunFrame() returns.
    engine.RunFrame();
    EXPECT_TRUE(finished);
    EXPECT_EQ(phaseAtEnd, 7);
}

TEST(Routines, StopWithTheHostAndOnRequest) {
    Engine engine;
    GameObject& object = GameObject::Create("H");
    auto& host = object.AddComponent<Host>();
    int a = 0, b = 0;
    Coroutine first = host.StartCoroutine(Forever(a));
    host.StartCoroutine(Forever(b));
    engine.Run(2);
    host.StopCoroutine(first);
    engine.Run(2);
    // One tick at the start and two from the frames before the stop; b goes on to 1 + 2 + 2 = 5.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    object.SetActive(false);
    engine.Run(2);
    EXPECT_EQ(b, 5) << "deactivating the host stops its routines";
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST(Routines, AnEscapingExceptionEndsTheRoutineAndIsLogged) {
    Engine engine;
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    test_support::LogCapture capture;
    host.StartCoroutine(Failing());
    engine.Run(2);
    auto lines = capture.Texts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("GameObject 'Host' routine: routine failed"), std::string::npos);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

// The routines below change the scheduler's list from inside a resume: they start and stop others.
TEST(Routines, ARoutineStartedOrStoppedFromInsideAResumeWaitsForItsTurnOrIsPassedOver) {
    Engine engine;
    auto& host = GameObject::Create("H").AddComponent<Host>();
    std::vector<std::string> log;
    // Still empty when the first routine starts, and filled in further down. That routine takes it
    // by reference and reads it after its wait, when the third has been started; by value it would
    // hold the empty handle.
    Coroutine victim;
    host.StartCoroutine([](Host& host, std::vector<std::string>& log, Coroutine& victim) -> Routine {
        co_await NextFrame();
        log.push_back("first stops the third and starts a fourth");
        host.StopCoroutine(victim);
        // Runs to its first wait inside the outer routine's resume, so "fourth begins" comes
        // before "second resumes"; its own wait ends a frame later.
        host.StartCoroutine([](std::vector<std::string>& log) -> Routine {
            log.push_back("fourth begins");
            co_await NextFrame();
            log.push_back("fourth resumes");
        }(log));
    }(host, log, victim));
    host.StartCoroutine([](std::vector<std::string>& log) -> Routine {
        co_await NextFrame();
        log.push_back("second resumes");
    }(log));
    // Started last, so its turn would come after the first routine's stop in the same pass.
    victim = host.StartCoroutine([](std::vector<std::string>& log) -> Routine {
        co_await NextFrame();
        log.push_back("third resumes");
    }(log));
    engine.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"first stops the third and starts a fourth", "fourth begins",
                                             "second resumes"}));
    engine.RunFrame();
    EXPECT_EQ(log.back(), "fourth resumes");
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

// A routine's work in a pass does not wake a routine waiting for a condition later in the same pass: the
// conditions are all asked before any routine runs.
TEST(Routines, AConditionMadeTrueByAnEarlierRoutineWakesItsRoutineOnlyInTheNextFrame) {
    Engine engine;
    auto& host = GameObject::Create("H").AddComponent<Host>();
    bool flag = false;
    int setAt = 0, wokeAt = 0;
    host.StartCoroutine([](bool& flag, int& setAt) -> Routine {
        co_await NextFrame();
        flag = true;
        setAt = Time::frameCount();
    }(flag, setAt));
    host.StartCoroutine([](bool& flag, int& wokeAt) -> Routine {
        co_await WaitUntil([&flag] { return flag; });
        wokeAt = Time::frameCount();
    }(flag, wokeAt));
    engine.Run(3);
    ASSERT_NE(setAt, 0);
    // The first resume falls in frame 1, so the flag is set in 1 and the waiting routine wakes in
    // 2.
    EXPECT_EQ(wokeAt, setAt + 1);
}

// The end of the frame resumes its routines in the order they were started, whatever the order they began
// to wait in; one stopped while it waits is passed over and its state goes.
TEST(Routines, EndOfFrameRoutinesResumeInTheOrderTheyWereStarted) {
    Engine engine;
    auto& host = GameObject::Create("H").AddComponent<Host>();
    std::vector<std::string> log;
    host.StartCoroutine([](std::vector<std::string>& log) -> Routine {
        co_await NextFrame(); // in the first frame's update: after the second began to wait
        co_await WaitForEndOfFrame();
        log.push_back("first");
    }(log));
    // Begins to wait for the end of the frame before the first routine does, yet must come second.
    host.StartCoroutine([](std::vector<std::string>& log) -> Routine {
        co_await WaitForEndOfFrame();
        log.push_back("second");
    }(log));
    Coroutine third = host.StartCoroutine([](std::vector<std::string>& log) -> Routine {
        co_await WaitForEndOfFrame();
        log.push_back("third");
    }(log));
    host.StopCoroutine(third);
    engine.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}
