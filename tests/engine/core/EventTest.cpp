#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {
// Other stores the negated value, so one list shows which of the two methods was called and in
// what order.
struct Listener {
    std::vector<int> seen;
    void On(int v) { seen.push_back(v); }
    void Other(int v) { seen.push_back(-v); }
};
} // namespace

// Object and method together identify a handler: removing On leaves Other of the same object in
// place, and a second removal finds nothing. Hence a sees 1, -1 and then only -2.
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

// The second Invoke removes an already removed token again, which must do no harm, and adds
// another "added" handler. That one waits too, so the log shows "added" once.
TEST(Events, ChangesDuringInvocationAreSafe) {
    Event<void()> event;
    std::vector<std::string> log;
    EventToken second;
    event.Add([&] {
        log.push_back("first");
        event.Remove(second);                       // removed before its turn: not called
        event.Add([&] { log.push_back("added"); }); // added during the call: not called by it
    });
    second = event.Add([&] { log.push_back("second"); });
    event.Add([&] { log.push_back("third"); });
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    log.clear();
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "added"}));
}

namespace {

// Drives an event and a plain model of it with the same random script: handlers that add handlers, remove
// others (themselves included), invoke the event again from inside, or throw. Every call and every answer is
// logged, so the two logs match only if the event calls exactly what the model says, in the same order.
struct Script {
    std::mt19937 random;
    std::vector<std::string> log;
    int nextId = 0;
    explicit Script(unsigned seed) : random(seed) {}
    // Gives 0 to n - 1; n must be at least 1.
    int Draw(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
};

struct Thrown {};

// Of ten draws, two add a handler, two remove one, one invokes again and one may throw, which
// happens once in 80 calls on average. The rest do nothing. Each draw must come in the same order
// for both worlds, so keep draws out of code that only one of them runs.
template <typename World> void Act(World& world, Script& script, int id, int depth) {
    script.log.push_back("call " + std::to_string(id) + " at " + std::to_string(depth));
    switch (script.Draw(10)) {
        case 0:
        case 1:
            world.Add();
            break;
        case 2:
        case 3: {
            // Ids of removed handlers are drawn as well, so removing twice is also tried; the
            // answer goes into the log.
            int victim = script.nextId > 0 ? script.Draw(script.nextId) : 0;
            script.log.push_back("remove " + std::to_string(victim) +
                                 (world.Remove(victim) ? " yes" : " no"));
            break;
        }
        case 4:
            // Stops at depth 2, or handlers invoking their own event could recurse without end.
            if (depth < 2) world.Invoke(depth + 1);
            break;
        case 5:
            if (script.Draw(8) == 0) throw Thrown{};
            break;
        default:
            break;
    }
}

class RealWorld {
public:
    explicit RealWorld(Script& s) : script(s) {}
    void Add() {
        int id = script.nextId++;
        // The handler holds the world and its id, not the event, so it stays valid when Move moves
        // the event. The event's argument carries the depth.
        tokens[id] = event.Add([this, id](int depth) { Act(*this, script, id, depth); });
    }
    // Tokens stay in the map after removal, so a stale one can be offered to the event again.
    bool Remove(int id) { return event.Remove(tokens[id]); }
    void Invoke(int depth) { event.Invoke(depth); }
    size_t Count() const { return event.Count(); }
    // Moves the event out and back. Handlers and the tokens given out earlier must go on working,
    // which is why the model's Move does nothing.
    void Move() {
        Event<void(int)> moved(std::move(event));
        event = std::move(moved);
    }

private:
    Script& script;
    Event<void(int)> event;
    std::map<int, EventToken> tokens;
};

// States the rules the event has to meet. Entries are only marked as removed, never erased, so
// positions hold while handlers change the list.
class ModelWorld {
public:
    explicit ModelWorld(Script& s) : script(s) {}
    void Add() { entries.push_back({script.nextId++, false}); }
    bool Remove(int id) {
        for (auto& e : entries)
            if (e.id == id && !e.removed) return e.removed = true;
        return false;
    }
    void Invoke(int depth) {
        // The count is taken before the first call, so handlers added meanwhile wait for a later
        // invocation, a nested one included. The loop goes by index because Act may grow the
        // vector and invalidate iterators.
        const size_t count = entries.size();
        for (size_t i = 0; i < count; ++i)
            if (!entries[i].removed) Act(*this, script, entries[i].id, depth);
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& e : entries)
            n += !e.removed;
        return n;
    }
    void Move() {}

private:
    struct Entry {
        int id;
        bool removed;
    };
    Script& script;
    std::vector<Entry> entries;
};

template <typename World> std::vector<std::string> RunScript(unsigned seed) {
    Script script(seed);
    World world(script);
    // Phases of different sizes: none, one, a few, and more than a block of handlers.
    for (int target : {0, 1, 3, 20, 45, 2, 0, 30}) {
        for (int step = 0; step < 60; ++step) {
            // Each step moves the count by at most one towards the target; a drawn id may already
            // be gone, and then nothing changes.
            if (static_cast<int>(world.Count()) < target)
                world.Add();
            else if (script.nextId > 0 && static_cast<int>(world.Count()) > target)
                world.Remove(script.Draw(script.nextId));
            try {
                if (script.Draw(3) == 0) world.Invoke(0);
            } catch (const Thrown&) {
                script.log.push_back("thrown");
            }
            if (script.Draw(20) == 0) world.Move();
            script.log.push_back("count " + std::to_string(world.Count()));
        }
    }
    return script.log;
}

} // namespace

TEST(Events, HandlersThatChangeTheirEventWhileItRunsGiveWhatAPlainModelGives) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        std::vector<std::string> real = RunScript<RealWorld>(seed), model = RunScript<ModelWorld>(seed);
        // The 480 steps log 480 counts by themselves, so more than 500 lines prove that handlers
        // really ran.
        ASSERT_GT(model.size(), 500u);
        ASSERT_EQ(real, model) << "seed " << seed;
    }
}

// Both handlers get 5, not each other's result: 6 is dropped and 50 returned. With no handler the
// answer is 0.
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
    // Doubled braces stand for one literal brace, so the middle pair is the placeholder.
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
        // The result is not needed, but the draw keeps b in step with a for the next round.
        b.Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(Events, AHandlerWhoseCapturedStateChangesTheEventWhenItIsDroppedLeavesTheListWhole) {
    Event<void(int)> event;
    std::vector<std::string> heard;
    ScopedConnection b = event.Connect([&](int) { heard.push_back("B"); });
    // A's captured state, when it goes with A, drops B (through its connection) and subscribes C.
    struct OnDrop {
        std::function<void()> fn;
        ~OnDrop() {
            if (fn) fn();
        }
    };
    auto drop = std::make_shared<OnDrop>();
    drop->fn = [&] {
        b.Disconnect();
        event.Add([&](int) { heard.push_back("C"); });
    };
    EventToken a = event.Add([drop, &heard](int) { heard.push_back("A"); });
    for (int i = 0; i < 20; ++i)
        event.Add([](int) {}); // enough to use the blocks behind the first
    drop.reset();
    event.Invoke(1);
    EXPECT_TRUE(event.Remove(a)); // compaction destroys A, and with it the captured state
    event.Invoke(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(event.Count(), 21u);
}

// The lone handler of an event is called without the walk over the list; it keeps the walk's rules.
TEST(Events, ALoneHandlerMayRemoveItselfAndAddOthersWhileItRuns) {
    Event<int(int)> event;
    std::vector<std::string> heard;
    // Set when the handler's captured state is destroyed: never while the handler still runs.
    struct Alive {
        bool* gone;
        explicit Alive(bool* g) : gone(g) {}
        ~Alive() { *gone = true; }
    };
    bool gone = false;
    EventToken self;
    auto alive = std::make_shared<Alive>(&gone);
    self = event.Add([&, alive](int v) {
        heard.push_back("lone " + std::to_string(v));
        EXPECT_TRUE(event.Remove(self));
        event.Add([&](int w) {
            heard.push_back("added " + std::to_string(w));
            return w * 2;
        });
        EXPECT_FALSE(gone) << "the running handler was destroyed under it";
        heard.push_back(gone ? "destroyed while running" : "still whole");
        return v + 1;
    });
    alive.reset();
    EXPECT_EQ(event.Invoke(1), 2) << "the lone handler's answer";
    EXPECT_TRUE(gone) << "dropped once the raise ended";
    EXPECT_EQ(event.Invoke(3), 6);
    EXPECT_EQ(heard, (std::vector<std::string>{"lone 1", "still whole", "added 3"}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Events, ALoneHandlerThatThrowsLeavesTheEventUsable) {
    Event<void()> event;
    int calls = 0;
    EventToken thrower = event.Add([&] {
        ++calls;
        throw std::runtime_error("boom");
    });
    EXPECT_THROW(event.Invoke(), std::runtime_error);
    // Had the raise not ended, the removal would wait and the new handler would share the list with it.
    EXPECT_TRUE(event.Remove(thrower));
    EXPECT_EQ(event.Count(), 0u);
    event.Add([&] { calls += 10; });
    event.Invoke();
    event.InvokeGuarded("test");
    EXPECT_EQ(calls, 21);
}

namespace {
int TwiceOf(int v) {
    return 2 * v;
}
struct Doubler {
    int calls = 0;
    int Twice(int v) { return ++calls, 2 * v; }
};
} // namespace

// Handlers kept in the entry (function pointers, lambdas of a few pointers, member handlers) and those kept
// as a std::function (a larger or non-trivial capture) answer alike, alone and among others, and may remove
// themselves and add handlers of the other kind while they run.
TEST(Events, EveryKindOfHandlerAnswersAndMayChangeItsEventWhileItRuns) {
    Doubler doubler;
    std::string big = "a capture that is not trivially copyable";
    std::array<int64_t, 5> wide{2, 0, 0, 0, 0};
    using Adder = std::function<EventToken(Event<int(int)>&)>;
    const std::vector<std::pair<const char*, Adder>> kinds = {
        {"function pointer", [](Event<int(int)>& e) { return e.Add(&TwiceOf); }},
        {"lambda of one pointer",
         [&](Event<int(int)>& e) { return e.Add([&wide](int v) { return int(wide[0]) * v; }); }},
        {"lambda of three pointers",
         [&](Event<int(int)>& e) {
             int* a = nullptr;
             int* b = nullptr;
             return e.Add([&wide, a, b](int v) { return a == b ? int(wide[0]) * v : 0; });
         }},
        {"lambda wider than an entry",
         [&](Event<int(int)>& e) { return e.Add([wide](int v) { return int(wide[0]) * v; }); }},
        {"lambda holding a string",
         [&](Event<int(int)>& e) { return e.Add([big](int v) { return big.empty() ? 0 : 2 * v; }); }},
        {"std::function", [](Event<int(int)>& e) { return e.Add(std::function<int(int)>(&TwiceOf)); }},
        {"member", [&](Event<int(int)>& e) { return e.Add(&doubler, &Doubler::Twice); }},
    };
    for (size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(kinds[k].first);
        Event<int(int)> event;
        EventToken self = kinds[k].second(event);
        EXPECT_EQ(event.Invoke(3), 6) << "alone";
        event.Add([](int) { return -1; });
        EXPECT_EQ(event.Invoke(3), -1) << "the last answer counts";
        ASSERT_TRUE(event.Remove(self));
        // From inside a handler of this kind: it removes itself and adds one of the next kind.
        int ran = 0;
        EventToken changer;
        changer = event.Add([&](int v) {
            ++ran;
            EXPECT_TRUE(event.Remove(changer));
            kinds[(k + 1) % kinds.size()].second(event);
            return v;
        });
        EXPECT_EQ(event.Invoke(5), 5) << "the added handler is not called by the invocation that added it";
        EXPECT_EQ(event.Invoke(5), 10) << "the added handler answers from the next invocation on";
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(event.Count(), 2u);
    }
}

TEST(Events, ANullFunctionPointerIsKeptAsAnEmptyHandler) {
    Event<void()> event;
    void (*none)() = nullptr;
    event.Add(none);
    EXPECT_THROW(event.Invoke(), std::bad_function_call);
}

// A caller that keeps a list of its own beside an event's handlers, place for place, and calls them itself.
TEST(Events, ACallerThatCallsTheHandlersPlaceByPlaceKeepsThePlacesWhileItHoldsThem) {
    using E = Event<void()>;
    E event;
    std::vector<std::string> log;
    EventToken second, third;
    event.Add([&] {
        log.push_back("first");
        event.Remove(second);
        event.Add([&] { log.push_back("added"); });
    });
    second = event.Add([&] { log.push_back("second"); });
    third = event.Add([&] { log.push_back("third"); });
    uint64_t held = 0;
    {
        E::Hold hold(event);
        ASSERT_EQ(event.Places(), 3u);
        for (uint32_t place = 0; place < 3; ++place)
            event.InvokeAt(place);
        EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
        EXPECT_EQ(event.Places(), 4u) << "the removed handler keeps its place while held";
        EXPECT_EQ(event.TokenAt(1), EventToken{});
        EXPECT_EQ(event.TokenAt(2), third);
        event.InvokeAt(1);
        event.InvokeAt(9);
        EXPECT_EQ(log.size(), 2u) << "neither a removed place nor one past the end calls anything";
        held = E::Changes();
    }
    EXPECT_GT(E::Changes(), held) << "closing up the places counts as a change";
    EXPECT_EQ(event.Places(), 3u);
    EXPECT_EQ(event.TokenAt(1), third);
}
