/*
 * Tests a state machine that is driven by a ticker component at the end of engine frames. The
 * fixture's states, and the conditions made by its helper, write to one shared log, so most tests
 * compare exact sequences of checks, exits, enters and updates. A machine needs its states added
 * and a ticker present before it starts; after that a tick checks transitions and runs the current
 * state's updates. The later tests change transition, condition and handler lists while those
 * lists are being run.
 */
#include "fsm/StateMachine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "fsm/StateUpdate.h"
#include "fsm/Transition.h"
#include "support/LogCapture.h"

using namespace NXBasic::FSM;

namespace {

// The first state entered has no predecessor, so its enter handler gets null and logs "none".
std::string NameOf(IState* state) {
    return state ? state->StateName() : "none";
}

// A machine of three states ticked at the end of every frame; every handler writes to one log.
class FsmTest : public ::testing::Test {
protected:
    // The engine is declared first because the ticker below is created in it, and the ticker
    // exists before any test starts a machine.
    engine::Engine engine{{.clock = engine::ClockMode::Fixed}};
    StateUpdate& ticker = engine::GameObject::Create("StateUpdate").AddComponent<StateUpdate>();
    StateMachine machine{"M"};
    State a{"A"}, b{"B"}, c{"C"};
    std::vector<std::string> log;

    // These handlers are added before the test body runs, so a handler added by a test is logged
    // after them.
    void SetUp() override {
        for (State* s : {&a, &b, &c}) {
            s->OnStateEnter().Add([this, s](IState* from) {
                log.push_back("enter " + s->StateName() + " from " + NameOf(from));
            });
            s->OnStateExit().Add(
                [this, s](IState* to) { log.push_back("exit " + s->StateName() + " to " + NameOf(to)); });
            s->OnStateUpdate().Add([this, s] { log.push_back("update " + s->StateName()); });
        }
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.RunFrame();
    }
    // A transition whose condition is read from a flag and logged.
    std::unique_ptr<Transition> Guarded(IState* from, IState* to, const bool& flag, std::string name) {
        // The flag is captured by reference, so a test switches the condition by changing its
        // variable, which has to outlive the transition. The name is copied. Logging the check
        // itself shows which conditions were tested and in what order, even when they answer
        // false.
        return std::make_unique<Transition>(from, to, [this, &flag, name] {
            log.push_back("check " + name);
            return flag;
        });
    }
};

} // namespace

TEST_F(FsmTest, StartsInTheFirstStateAddedAndTicksEveryFrame) {
    machine.AddState(&b);
    machine.AddState(&a);
    // A repeated state and a null one are ignored, so two states remain and the default is still
    // B, the first one added.
    machine.AddState(&b);
    machine.AddState(nullptr);
    EXPECT_EQ(machine.AllStates().size(), 2u);
    EXPECT_EQ(machine.Default(), &b);
    EXPECT_EQ(a.Parent(), &machine);
    machine.OnStateEnter().Add(
        [this](IState* from) { log.push_back("machine entered from " + NameOf(from)); });
    machine.MachineStart();
    machine.MachineStart();
    // The machine's own enter event comes before that of its first state.
    EXPECT_EQ(log, (std::vector<std::string>{"machine entered from none", "enter B from none"}));
    log.clear();
    Tick(2);
    EXPECT_EQ(log, (std::vector<std::string>{"update B", "update B"})) << "a second start attaches nothing";
}

TEST_F(FsmTest, ASwitchLeavesTheOldStateAndRunsTheNewOnesUpdatesFromTheNextTick) {
    bool go = false;
    auto ab = Guarded(&a, &b, go, "ab");
    a.AddTransition(ab.get());
    machine.AddState(&a);
    machine.AddState(&b);
    machine.MachineStart();
    Tick();
    go = true;
    log.clear();
    Tick(2);
    // The first tick checks, exits A and enters B, and runs no update for either state. The second
    // tick updates B, which has no transitions and so logs no check.
    EXPECT_EQ(log, (std::vector<std::string>{"check ab", "exit A to B", "enter B from A", "update B"}));
    EXPECT_EQ(machine.Current(), &b);
}

TEST_F(FsmTest, TheFirstTransitionThatHoldsIsTakenInEachList) {
    struct Case {
        std::string name;
        bool own[2];
        bool any[3];
        std::vector<std::string> switches; // the enter lines of one tick
    };
    // In the last case A's second transition leads to C, and the any-state list is then checked
    // from C and leads back to A. A tick can therefore switch twice, once for each list, own
    // transitions first.
    const Case cases[] = {
        {"nothing holds", {false, false}, {false, false, false}, {}},
        {"both own hold: the first added", {true, true}, {false, false, false}, {"enter B from A"}},
        {"only the third any-state holds", {false, false}, {false, false, true}, {"enter C from A"}},
        {"own, then any-state in the same tick",
         {false, true},
         {true, false, false},
         {"enter C from A", "enter A from C"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StateMachine m("M");
        bool own[2], any[3];
        std::copy(std::begin(k.own), std::end(k.own), own);
        std::copy(std::begin(k.any), std::end(k.any), any);
        auto ab = Guarded(&a, &b, own[0], "ab");
        auto ac = Guarded(&a, &c, own[1], "ac");
        auto toA = Guarded(nullptr, &a, any[0], "any A");
        auto toB = Guarded(nullptr, &b, any[1], "any B");
        auto toC = Guarded(nullptr, &c, any[2], "any C");
        a.AddTransition(ab.get());
        a.AddTransition(ac.get());
        for (auto* t : {toA.get(), toB.get(), toC.get()})
            m.AddAnyStateTransition(t);
        m.AddState(&a);
        m.AddState(&b);
        m.AddState(&c);
        m.MachineStart();
        log.clear();
        Tick();
        std::vector<std::string> entered;
        // Finding "enter" at position 0 is a prefix test. It leaves out the check, exit and update
        // lines, which this test does not compare.
        for (const std::string& line : log)
            if (line.rfind("enter", 0) == 0) entered.push_back(line);
        EXPECT_EQ(entered, k.switches);
        // State a outlives this round but the transitions do not, so they are taken out before
        // their pointers dangle in its list.
        a.RemoveTransition(ab.get());
        a.RemoveTransition(ac.get());
    }
}

TEST_F(FsmTest, AnyStateTransitionsLeaveTheCurrentState) {
    bool go = true;
    // An any-state transition has a null source. The log below shows that the state left is the
    // current one.
    auto toC = Guarded(nullptr, &c, go, "any C");
    machine.AddAnyStateTransition(toC.get());
    // Adding the same any-state transition twice keeps one entry, so its condition is checked once
    // per tick.
    machine.AddAnyStateTransition(toC.get());
    EXPECT_EQ(machine.AnyStateTransitions().size(), 1u);
    machine.AddState(&a);
    machine.AddState(&c);
    machine.MachineStart();
    log.clear();
    Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"check any C", "exit A to C", "enter C from A"}));
}

TEST_F(FsmTest, UpdateHandlersAddedWhileCurrentRunAndLeaveWithTheState) {
    bool go = false;
    auto ab = Guarded(&a, &b, go, "ab");
    a.AddTransition(ab.get());
    machine.AddState(&a);
    machine.AddState(&b);
    machine.MachineStart();
    Tick();
    a.OnStateUpdate().Add([this] { log.push_back("late A"); });
    log.clear();
    Tick();
    // Transitions are checked before the updates, and a handler added while its state is current
    // joins from the next tick, after the earlier ones.
    EXPECT_EQ(log, (std::vector<std::string>{"check ab", "update A", "late A"}));
    go = true;
    Tick();
    log.clear();
    Tick();
    // Neither of A's handlers runs once B is current, including the one added after A was entered.
    EXPECT_EQ(log, (std::vector<std::string>{"update B"}));
}

namespace {

// A state of another kind than State: the machine reaches its transitions only through the interface.
class PlainState : public IState {
public:
    explicit PlainState(std::string name) : name_(std::move(name)) {}
    const std::string& StateName() const override { return name_; }
    StateBaseEventHandle& OnStateEnter() override { return enter_; }
    StateBaseEventHandle& OnStateExit() override { return exit_; }
    StateEmptyEventHandle& OnStateUpdate() override { return update_; }
    void SetParent(IStateMachine* parent) override { parent_ = parent; }
    IStateMachine* Parent() const override { return parent_; }
    const std::vector<ITransition*>& StateTransitions() const override { return transitions_; }
    // The pointer is stored as given and not owned: whoever adds a transition keeps it alive for
    // as long as it is listed.
    void AddTransition(ITransition* t) override { transitions_.push_back(t); }
    // Removing a transition that is not in the list does nothing.
    void RemoveTransition(ITransition* t) override { std::erase(transitions_, t); }

private:
    std::string name_;
    StateBaseEventHandle enter_, exit_;
    StateEmptyEventHandle update_;
    IStateMachine* parent_ = nullptr;
    std::vector<ITransition*> transitions_;
};

} // namespace

TEST_F(FsmTest, ChecksTestTheListAsItWasWhenTheyBeganWhateverConditionsChange) {
    // The first condition removes the second transition, adds a third and, once, runs the same check again
    // from inside itself: that inner check sees the changed list and takes the third.
    enum class List { StateOwn, AnyState, OtherKindOfState };
    for (List kind : {List::StateOwn, List::AnyState, List::OtherKindOfState}) {
        SCOPED_TRACE(static_cast<int>(kind));
        StateMachine m("M");
        PlainState plain("A");
        IState& from = kind == List::OtherKindOfState ? static_cast<IState&>(plain) : a;
        // The plain state has the name "A" and logs its exit in the fixture's format, so one
        // expected log serves all three kinds of list.
        plain.OnStateExit().Add([this](IState* to) { log.push_back("exit A to " + NameOf(to)); });
        bool no = false, yes = true;
        auto first = Guarded(&from, &b, no, "first");
        auto second = Guarded(&from, &b, yes, "second");
        auto third = Guarded(&from, &c, yes, "third");
        auto add = [&](ITransition* t) {
            kind == List::AnyState ? m.AddAnyStateTransition(t) : from.AddTransition(t);
        };
        auto remove = [&](ITransition* t) {
            kind == List::AnyState ? m.RemoveAnyStateTransition(t) : from.RemoveTransition(t);
        };
        bool nested = false;
        // This is a second handler on a condition that already logs "check first". Both run on
        // every check, and the last answer counts, which is false here.
        first->Condition().Add([&] {
            // The inner check tests this same condition again, and without the guard it would
            // start checks without end.
            if (nested) return false;
            nested = true;
            remove(second.get());
            add(third.get());
            kind == List::AnyState ? m.CheckAnyStateTransition() : m.CheckCurrentTransition();
            return false;
        });
        add(first.get());
        add(second.get());
        m.AddState(&from);
        m.AddState(&b);
        m.AddState(&c);
        m.MachineStart();
        log.clear();
        Tick();
        // The outer check logs "check first" and starts the inner one, which logs "check first"
        // again, then "check third", and switches to C. Back in the outer check, the second
        // transition would have held but has been removed, and the third is not in the list it
        // began with.
        EXPECT_EQ(log, (std::vector<std::string>{"check first", "check first", "check third", "exit A to C",
                                                 "enter C from A"}))
            << "the outer check skips the removed transition and does not test the added one";
        EXPECT_EQ(m.Current(), &c);
        // The second transition was already removed by the condition. These two have to leave the
        // list before they are destroyed at the end of the round, since a is used again in the
        // next.
        remove(first.get());
        remove(third.get());
        log.clear();
    }
}

TEST_F(FsmTest, RemovingAndFindingStates) {
    test_support::LogCapture capture;
    machine.AddState(&a);
    machine.AddState(&b);
    machine.MachineStart();
    // A is current, so its removal is refused, and C was never added. Both calls leave the list of
    // two states as it was.
    machine.RemoveState(&a);
    machine.RemoveState(&c);
    EXPECT_EQ(machine.AllStates().size(), 2u) << "the current state stays";
    machine.RemoveState(&b);
    EXPECT_EQ(b.Parent(), nullptr);
    EXPECT_EQ(machine.FindStateWithName("A"), &a);
    EXPECT_EQ(machine.FindStateWithName("B"), nullptr);
    // The one message comes from the failed lookup of "B". The two removals without effect log
    // nothing.
    EXPECT_EQ(capture.Texts(), std::vector<std::string>{"未找到B名称的状态"});
}

TEST_F(FsmTest, AMachineLeavesTheTickWhenDestroyed) {
    // The machine lives on the heap so that it can be destroyed while the engine and its ticker go
    // on.
    auto temporary = std::make_unique<StateMachine>("T");
    temporary->AddState(&a);
    temporary->MachineStart();
    Tick();
    temporary.reset();
    // The log is cleared after the reset, so anything logged during destruction does not count
    // against the tick that follows.
    log.clear();
    Tick();
    EXPECT_TRUE(log.empty());
    // The machine has to take its handler out of the ticker, which would otherwise call into a
    // destroyed object on its next tick.
    EXPECT_TRUE(ticker.updateEvent.Empty());
}

// The fixture is not used here because it always creates a StateUpdate.
TEST(Fsm, WithoutAStateUpdateAMachineIsNotStarted) {
    engine::Engine engine;
    test_support::LogCapture capture;
    StateMachine machine("Lonely");
    State a("A");
    int entered = 0;
    a.OnStateEnter().Add([&](IState*) { ++entered; });
    machine.AddState(&a);
    // The start fails with one message and changes nothing: no state is entered and Started()
    // stays false. The same machine can therefore be started once a ticker exists.
    machine.MachineStart();
    EXPECT_FALSE(machine.Started());
    EXPECT_EQ(entered, 0);
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_NE(capture.Texts()[0].find("add one, then start it"), std::string::npos);

    engine::GameObject::Create("StateUpdate").AddComponent<StateUpdate>();
    machine.MachineStart();
    EXPECT_TRUE(machine.Started());
    EXPECT_EQ(entered, 1);
}

TEST(Fsm, TicksFollowStateDeltaTimeOnTheGameClock) {
    struct Case {
        float delta;
        float scale;
        int ticks; // in 61 frames: one second of game time at scale 1
    };
    // -1 ticks at the end of every frame, the first one included.
    const Case cases[] = {
        {-1.0f, 1.0f, 61}, {-1.0f, 0.0f, 61}, {0.5f, 1.0f, 2}, {0.5f, 2.0f, 4}, {0.5f, 0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delta " << c.delta << " scale " << c.scale);
        engine::Engine engine{{.clock = engine::ClockMode::Fixed}};
        engine::Time::SetTimeScale(c.scale);
        auto& ticker = engine::GameObject::Create("StateUpdate").AddComponent<StateUpdate>();
        ticker.stateDeltaTime = c.delta;
        int ticks = 0;
        ticker.updateEvent.Add([&] { ++ticks; });
        engine.Run(61); // the first frame moves no clock
        EXPECT_EQ(ticks, c.ticks);
    }
}

// Conditions that are small lambdas are copied into the state's list; every change to a condition list, made
// between ticks or by a condition during a check, is seen by the next condition tested.
TEST_F(FsmTest, ConditionsAnswerAsTheirListsAreNowWhateverChangesThem) {
    // The handlers below capture one reference to this scene and reach both transitions through
    // it, which keeps them small.
    struct Scene {
        Transition* toC = nullptr;
        Transition* toB = nullptr;
        int step = 0;
    } scene;
    auto never = [] { return false; };
    auto always = [] { return true; };
    Transition toB(&a, &b, never), toC(&a, &c, never), back(&b, &a, always), backC(&c, &a, always);
    scene.toB = &toB;
    scene.toC = &toC;
    a.AddTransition(&toB);
    a.AddTransition(&toC);
    b.AddTransition(&back);
    c.AddTransition(&backC);
    machine.AddState(&a);
    machine.AddState(&b);
    machine.AddState(&c);
    machine.MachineStart();
    // Runs one tick from A and returns the names of the states entered.
    auto switches = [&] {
        log.clear();
        Tick();
        std::vector<std::string> entered;
        // In "enter B from A" the name starts at position 6, and one letter is enough here.
        for (const std::string& line : log)
            if (line.rfind("enter", 0) == 0) entered.push_back(line.substr(6, 1));
        // The machine goes back to A for the next call. This comes after the names are collected,
        // so the extra enter line is not among them, and the next call clears it from the log.
        if (machine.Current() != &a) machine.SetCurrent(&a);
        return entered;
    };
    using Entered = std::vector<std::string>;
    EXPECT_EQ(switches(), Entered{});

    // Between ticks: the later condition's handler replaced.
    toC.Condition().Clear();
    toC.Condition().Add(always);
    EXPECT_EQ(switches(), Entered{"C"});
    toC.Condition().Clear();
    toC.Condition().Add(never);
    EXPECT_EQ(switches(), Entered{});

    // During a check: the first condition replaces the second's handler before it is tested.
    toB.Condition().Clear();
    toB.Condition().Add([&scene] {
        scene.toC->Condition().Clear();
        scene.toC->Condition().Add([] { return true; });
        return false;
    });
    // The first condition answers false, but by then it has given the second a handler that
    // answers true, so this same check goes on to C.
    EXPECT_EQ(switches(), Entered{"C"});

    // During a check: a condition removes itself from its list; its answer counts, and only this once.
    toC.Condition().Clear();
    // The handler left by the step above answers true and would lead to C as soon as the first
    // condition fails, so it is replaced.
    toC.Condition().Add(never);
    toB.Condition().Clear();
    toB.Condition().Add([&scene] {
        ++scene.step;
        scene.toB->Condition().Clear();
        return true;
    });
    EXPECT_EQ(switches(), Entered{"B"});
    // The condition's list is now empty, and an empty list does not hold, so the machine stays in
    // A. The step count of 1 confirms that the handler did not run again.
    EXPECT_EQ(switches(), Entered{});
    EXPECT_EQ(scene.step, 1);

    // During a check: a condition adds a second handler to its own list; the list answers with the last
    // handler's answer from the next check on.
    toB.Condition().Add([&scene] {
        // The step is 1 from the part above, so the first run makes it 2 and adds the handler. The
        // next run makes it 3 and adds nothing, which is why the count ends at 2.
        if (++scene.step == 2) scene.toB->Condition().Add([] { return true; });
        return false;
    });
    // The handler added during this check does not change its answer, which is still false. In the
    // next check it runs last, and its true leads to B.
    EXPECT_EQ(switches(), Entered{});
    EXPECT_EQ(switches(), Entered{"B"});
    EXPECT_EQ(toB.Condition().Count(), 2u);
}

// An update handler may replace itself, and one that switches the state and ticks again finds its own
// captures as they were.
TEST_F(FsmTest, UpdateHandlersMayReplaceThemselvesAndTickAgainWhileTheyRun) {
    struct Seen {
        int runs = 0, after = 0, replaced = 0;
    } seenA, seenB;
    // The logging handlers from SetUp are removed, so the handlers under test are alone in their
    // lists.
    for (State* s : {&a, &b})
        s->OnStateUpdate().Clear();
    using Self = std::remove_pointer_t<decltype(this)>;
    struct Context {
        Self* test;
        Seen* seen;
    };
    Context inA{this, &seenA};
    a.OnStateUpdate().Add([&inA] {
        if (++inA.seen->runs == 1) {
            // The switch and the inner tick both happen while A's handler is still running, so its
            // captures have to survive another state's handlers being run in between.
            inA.test->machine.SetCurrent(&inA.test->b);
            inA.test->ticker.Tick(); // runs B's handler from inside A's
        } else {
            // This clears the list that holds the running handler. The increment after the branch
            // still uses its capture, so the handler has to stay alive until it returns.
            inA.test->a.OnStateUpdate().Clear();
            inA.test->a.OnStateUpdate().Add([&inA] { ++inA.seen->replaced; });
        }
        ++inA.seen->after;
    });
    Context inB{this, &seenB};
    b.OnStateUpdate().Add([&inB] { ++inB.seen->runs; });
    machine.AddState(&a);
    machine.AddState(&b);
    machine.MachineStart();
    Tick();
    EXPECT_EQ(seenB.runs, 1) << "B's handler ran in the tick A's handler started";
    EXPECT_EQ(seenA.after, 1) << "A's handler finished with its own captures";
    // B's handler never touches this counter, so a value other than 0 would mean that A's handler
    // had resumed with B's captures.
    EXPECT_EQ(seenB.after, 0);
    machine.SetCurrent(&a);
    // The first of these ticks is the second run of A's handler, which replaces itself. The other
    // two run the replacement, so it counts 2.
    Tick(3);
    EXPECT_EQ(seenA.runs, 2) << "the handler that replaced itself ran once more";
    EXPECT_EQ(seenA.replaced, 2) << "its replacement ran from the next tick on";
    EXPECT_EQ(seenB.runs, 1);
}
