// Routines of the shapes game code writes: waits inside branches, routines made by lambdas, children
// awaited with temporaries in their arguments. Each must run its steps once, in order, and end cleanly
// (the sanitizer builds check that no frame is touched after it is freed).
#include <gtest/gtest.h>

#include <coroutine>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class Host : public Component {};

using Log = std::vector<std::string>;

Routine Leaf(Log& log, std::string name) {
    log.push_back(name + " begins");
    co_await NextFrame();
    log.push_back(name + " ends");
}

Routine Until(Log& log, std::function<bool()> done) {
    co_await WaitUntil(std::move(done));
    log.push_back("until ends");
}

Routine Branches(Log& log, bool first, bool second) {
    if (first) {
        co_await NextFrame();
        log.push_back("first");
        if (second) {
            co_await Leaf(log, "inner");
            log.push_back("second");
        }
    } else {
        co_await WaitForEndOfFrame();
        log.push_back("else");
    }
    for (int i = 0; i < 2; ++i) {
        if (i == 1) co_await NextFrame();
        log.push_back("loop " + std::to_string(i));
    }
    log.push_back("done");
}

Routine WithTemporaries(Log& log, int& flag) {
    // A lambda temporary as a child's argument, in a branch.
    if (flag == 0) co_await Until(log, [&flag] { return flag == 1; });
    log.push_back("after until");
    // A lambda coroutine called and awaited in one expression: its closure lives to the end of it.
    co_await [&log]() -> Routine {
        co_await NextFrame();
        log.push_back("lambda child");
    }();
    log.push_back("end");
}

// The form Routine.h asks for when a lambda awaited with must own a copy: a named closure.
Routine OwningCapture(Log& log, int& flag) {
    std::string name = "owned";
    auto done = [name, &flag] { return flag == 1 && !name.empty(); };
    co_await WaitUntil(done);
    log.push_back(name);
}

// Hands out the routine's handle, as an awaited operation that resumes its caller itself would.
struct Grab {
    std::coroutine_handle<>* out;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) noexcept {
        *out = h;
        return false;
    }
    void await_resume() const noexcept {}
};

}  // namespace

TEST(RoutineShapes, WaitsInsideBranchesAndLoopsRunEachStepOnce) {
    struct Case {
        bool first, second;
        Log expected;
    };
    const Case cases[] = {
        {true, true,
         {"first", "inner begins", "inner ends", "second", "loop 0", "loop 1", "done"}},
        {true, false, {"first", "loop 0", "loop 1", "done"}},
        {false, false, {"else", "loop 0", "loop 1", "done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << c.second);
        Engine engine;
        auto& host = GameObject::Create("H").AddComponent<Host>();
        Log log;
        host.StartCoroutine(Branches(log, c.first, c.second));
        engine.Run(8);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(engine.routines().RunningCount(), 0u);
    }
}

TEST(RoutineShapes, LambdaArgumentsAndLambdaChildrenLiveAsLongAsTheirAwait) {
    Engine engine;
    auto& host = GameObject::Create("H").AddComponent<Host>();
    Log log;
    int flag = 0;
    host.StartCoroutine(WithTemporaries(log, flag));
    engine.Run(3);
    EXPECT_TRUE(log.empty());
    host.StartCoroutine(OwningCapture(log, flag));
    flag = 1;
    engine.Run(3);
    EXPECT_EQ(log, (Log{"until ends", "after until", "owned", "lambda child", "end"}));
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST(RoutineShapes, ARoutineStoppedFromInsideItsChildEndsAndIsNeverResumedAgain) {
    Engine engine;
    auto& host = GameObject::Create("H").AddComponent<Host>();
    Log log;
    Coroutine self;
    self = host.StartCoroutine([](Host& h, Log& log, Coroutine& self) -> Routine {
        co_await [](Host& h, Log& log, Coroutine& self) -> Routine {
            co_await NextFrame();
            log.push_back("child stops its routine");
            h.StopCoroutine(self);
            co_await NextFrame();
            log.push_back("child after stop");
        }(h, log, self);
        log.push_back("parent after child");
    }(host, log, self));
    engine.Run(4);
    EXPECT_EQ(log, (Log{"child stops its routine"}));
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST(RoutineShapes, ARoutineFinishedFromOutsideIsNotResumedAgainButEndedWithAnError) {
    Engine engine;
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    Log log;
    std::coroutine_handle<> handle;
    host.StartCoroutine([](Log& log, std::coroutine_handle<>& handle) -> Routine {
        co_await Grab{&handle};
        co_await NextFrame();
        log.push_back("ran to its end");
    }(log, handle));
    ASSERT_TRUE(handle);
    test_support::LogCapture capture;
    handle.resume();  // finished while the scheduler still counts it as waiting for the next frame
    ASSERT_EQ(log, Log{"ran to its end"});
    engine.Run(2);
    EXPECT_EQ(log, Log{"ran to its end"});
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
    const auto lines = capture.Texts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("GameObject 'Host' routine was asked to resume after it had finished"),
              std::string::npos)
        << lines[0];
}
