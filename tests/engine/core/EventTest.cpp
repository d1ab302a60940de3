#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {
struct Listener {
    std::vector<int> seen;
    void On(int v) { seen.push_back(v); }
    void Other(int v) { seen.push_back(-v); }
};
}  // namespace

TEST(Events, HandlersRunInOrderAndAreRemovedByIdentity) {
    Event<void(int)> event;
    Listener a, b;
    event.Add(&a, &Listener::On);
    event.Add(&a, &Listener::Other);
    event.Add(&b, &Listener::On);
    event.Invoke(1);
    EXPECT_TRUE(event.Remove(&a, &Listener::On));
    EXPECT_FALSE(event.Remove(&a, &Listener::On));
    event.Invoke(2);
    EXPECT_EQ(a.seen, (std::vector<int>{1, -1, -2}));
    EXPECT_EQ(b.seen, (std::vector<int>{1, 2}));
}

TEST(Events, ChangesDuringInvocationAreSafe) {
    Event<void()> event;
    std::vector<std::string> log;
    EventToken second;
    event.Add([&] {
        log.push_back("first");
        event.Remove(second);                            // removed before its turn: not called
        event.Add([&] { log.push_back("added"); });      // added during the call: not called by it
    });
    second = event.Add([&] { log.push_back("second"); });
    event.Add([&] { log.push_back("third"); });
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    log.clear();
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "added"}));
}

TEST(Events, TheLastAnswerCounts) {
    Event<int(int)> event;
    EXPECT_EQ(event.Invoke(5), 0);
    event.Add([](int v) { return v + 1; });
    event.Add([](int v) { return v * 10; });
    EXPECT_EQ(event.Invoke(5), 50);
}

TEST(Format, CompositeFormattingAsTheMessagesUseIt) {
    EXPECT_EQ(Format("[{0}]{1}", "net", "x"), "[net]x");
    EXPECT_EQ(Format("{1}-{0}-{1}", 1, 2), "2-1-2");
    EXPECT_EQ(Format("{0:F2} {1:D3} {2:X}", 1.5, 7, 255), "1.50 007 FF");
    EXPECT_EQ(Format("{{{0}}}", true), "{True}");
    EXPECT_EQ(Format("{0}", 0.1f), "0.1");
    EXPECT_THROW(Format("{1}", 1), std::out_of_range);
}

TEST(RandomNumbers, SeededSequencesRepeatAndRangesHoldTheirBounds) {
    RandomGenerator a(42), b(42);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        int x = a.Range(0, 4);
        EXPECT_EQ(x, b.Range(0, 4));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 4) << "integer ranges exclude the upper bound";
        sawMin |= x == 0;
        sawMax |= x == 3;
        float f = a.Range(1.0f, 2.0f);
        b.Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(a.Range(5, 5), 5);
}
