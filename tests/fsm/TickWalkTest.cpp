// The ticker walks its machines through dense records of copied handlers; whatever a condition, an update
// handler or an enter handler does in the middle of that walk, the tick must come out as each machine's own
// tick would run it. The machines' handlers here are small lambdas (one pointer), the kind the records copy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "fsm/StateMachine.h"
#include "fsm/StateUpdate.h"
#include "fsm/Transition.h"

using namespace NXBasic::FSM;

namespace {

using Log = std::vector<std::string>;

// One machine: states A, B and C; A leaves for B when toB holds, for C when toC holds; B and C go back to A
// when back holds. Every condition, update and enter handler writes a line. `hook`, when set, runs once from
// inside A's first condition.
struct Rig {
    std::string name;
    Log* log;
    StateMachine machine{"M"};
    State a{"A"}, b{"B"}, c{"C"};
    bool toB = false, toC = false, back = false;
    std::function<void()> hook, updateHook; // updateHook: once, from inside A's update handler
    Transition ab{&a, &b, [this] {
                      Note("ab");
                      if (hook) std::exchange(hook, nullptr)();
                      return toB;
                  }};
    Transition ac{&a, &c, [this] { return Note("ac"), toC; }};
    Transition ba{&b, &a, [this] { return Note("ba"), back; }};
    Transition ca{&c, &a, [this] { return Note("ca"), back; }};

    Rig(std::string n, Log& l) : name(std::move(n)), log(&l) {
        a.AddTransition(&ab);
        a.AddTransition(&ac);
        b.AddTransition(&ba);
        c.AddTransition(&ca);
        for (State* s : {&a, &b, &c}) {
            machine.AddState(s);
            s->OnStateUpdate().Add([this, s] {
                Note("update " + s->StateName());
                if (updateHook) std::exchange(updateHook, nullptr)();
            });
            s->OnStateEnter().Add([this, s](IState*) { Note("enter " + s->StateName()); });
        }
    }
    void Note(const std::string& line) { log->push_back(name + " " + line); }
};

class TickWalkTest : public ::testing::Test {
public: // the cases' changes reach the rig
    engine::Engine engine{{.clock = engine::ClockMode::Fixed}};
    StateUpdate& ticker = engine::GameObject::Create("StateUpdate").AddComponent<StateUpdate>();
    Log log;
    std::vector<std::unique_ptr<Rig>> rigs;

    Rig& Add(const std::string& name) {
        rigs.push_back(std::make_unique<Rig>(name, log));
        rigs.back()->machine.MachineStart();
        return *rigs.back();
    }
    // One tick's lines, after a tick that leaves the records taken.
    Log Tick() {
        log.clear();
        ticker.Tick();
        return std::exchange(log, {});
    }
};

} // namespace

TEST_F(TickWalkTest, WhatAConditionChangesIsSeenByEveryCheckAndHandlerAfterIt) {
    struct Case {
        std::string name;
        std::function<void(TickWalkTest&)> change; // run from inside the first machine's first condition
        Log tick;
    };
    auto rig = [](TickWalkTest& t, size_t i) -> Rig& { return *t.rigs[i]; };
    const Case cases[] = {
        {"nothing",
         [](TickWalkTest&) {},
         {"m0 ab", "m0 ac", "m0 update A", "m1 ab", "m1 ac", "m1 update A", "m2 ab", "m2 ac", "m2 update A"}},
        {"a later machine enters another state",
         [&](TickWalkTest& t) { rig(t, 1).machine.SetCurrent(&rig(t, 1).c); },
         {"m0 ab", "m0 ac", "m0 update A", "m1 ca", "m1 update C", "m2 ab", "m2 ac", "m2 update A"}},
        {"the machine itself enters another state: its check goes on over A's list",
         [&](TickWalkTest& t) { rig(t, 0).machine.SetCurrent(&rig(t, 0).b); },
         {"m0 ab", "m0 ac", "m0 update B", "m1 ab", "m1 ac", "m1 update A", "m2 ab", "m2 ac", "m2 update A"}},
        {"its own next transition is removed, one is added to a later machine",
         [&](TickWalkTest& t) {
             rig(t, 0).a.RemoveTransition(&rig(t, 0).ac);
             rig(t, 1).a.RemoveTransition(&rig(t, 1).ab);
             rig(t, 1).a.AddTransition(&rig(t, 1).ab);
         },
         {"m0 ab", "m0 update A", "m1 ac", "m1 ab", "m1 update A", "m2 ab", "m2 ac", "m2 update A"}},
        {"a later condition is replaced by one that holds",
         [&](TickWalkTest& t) {
             Rig& r = rig(t, 1);
             r.ac.Condition().Clear();
             r.ac.Condition().Add([&r] { return r.Note("new ac"), true; });
         },
         {"m0 ab", "m0 ac", "m0 update A", "m1 ab", "m1 new ac", "m1 enter C", "m2 ab", "m2 ac",
          "m2 update A"}},
        {"its own next condition is replaced",
         [&](TickWalkTest& t) {
             Rig& r = rig(t, 0);
             r.ac.Condition().Clear();
             r.ac.Condition().Add([&r] { return r.Note("new ac"), false; });
         },
         {"m0 ab", "m0 new ac", "m0 update A", "m1 ab", "m1 ac", "m1 update A", "m2 ab", "m2 ac",
          "m2 update A"}},
        {"update handlers removed from one machine, added to another",
         [&](TickWalkTest& t) {
             rig(t, 0).a.OnStateUpdate().Clear();
             Rig& r = rig(t, 2);
             r.a.OnStateUpdate().Add([&r] { r.Note("late update"); });
         },
         {"m0 ab", "m0 ac", "m1 ab", "m1 ac", "m1 update A", "m2 ab", "m2 ac", "m2 update A",
          "m2 late update"}},
        {"a later machine is destroyed",
         [](TickWalkTest& t) { t.rigs[1].reset(); },
         {"m0 ab", "m0 ac", "m0 update A", "m2 ab", "m2 ac", "m2 update A"}},
        {"machines are started: they wait for the next tick",
         [](TickWalkTest& t) {
             for (const char* name : {"m3", "m4", "m5", "m6", "m7"})
                 t.Add(name);
         },
         {"m0 ab", "m3 enter A", "m4 enter A", "m5 enter A", "m6 enter A", "m7 enter A", "m0 ac",
          "m0 update A", "m1 ab", "m1 ac", "m1 update A", "m2 ab", "m2 ac", "m2 update A"}},
        {"the machine gets an any-state transition, checked in this tick",
         [](TickWalkTest& t) { t.rigs[0]->machine.AddAnyStateTransition(&t.rigs[0]->ba); },
         {"m0 ab", "m0 ac", "m0 ba", "m0 update A", "m1 ab", "m1 ac", "m1 update A", "m2 ab", "m2 ac",
          "m2 update A"}},
        {"a tick from inside the tick",
         [](TickWalkTest& t) { t.ticker.Tick(); },
         {"m0 ab", "m0 ab", "m0 ac", "m0 update A", "m1 ab", "m1 ac", "m1 update A", "m2 ab", "m2 ac",
          "m2 update A", "m0 ac", "m0 update A", "m1 ab", "m1 ac", "m1 update A", "m2 ab", "m2 ac",
          "m2 update A"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        rigs.clear();
        for (const char* name : {"m0", "m1", "m2"})
            Add(name);
        Tick();
        Tick(); // the records are taken and in use
        rigs[0]->hook = [this, &k] { k.change(*this); };
        EXPECT_EQ(Tick(), k.tick);
        // Whatever changed, the next tick reads the machines as they are now.
        Log next = Tick();
        for (auto& r : rigs)
            if (r && r->machine.Current() == &r->a) {
                auto checks = r->a.StateTransitions().size();
                size_t seen = 0;
                for (const std::string& line : next)
                    seen += line.rfind(r->name + " a", 0) == 0 || line.rfind(r->name + " new a", 0) == 0;
                EXPECT_EQ(seen, checks) << r->name << " checks its state's list as it is";
            }
    }
}

TEST_F(TickWalkTest, WhatAnUpdateHandlerChangesIsSeenByTheMachinesAfterIt) {
    struct Case {
        std::string name;
        std::function<void(Rig& later)> change; // run from inside the first machine's update handler
        Log tick;
    };
    const Case cases[] = {
        {"a later condition is replaced by one that holds",
         [](Rig& r) {
             r.ab.Condition().Clear();
             r.ab.Condition().Add([&r] { return r.Note("new ab"), true; });
         },
         {"m0 ab", "m0 ac", "m0 update A", "m1 new ab", "m1 enter B"}},
        {"a later update handler is removed",
         [](Rig& r) { r.a.OnStateUpdate().Clear(); },
         {"m0 ab", "m0 ac", "m0 update A", "m1 ab", "m1 ac"}},
        {"a later machine enters another state",
         [](Rig& r) { r.machine.SetCurrent(&r.b); },
         {"m0 ab", "m0 ac", "m0 update A", "m1 ba", "m1 update B"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        rigs.clear();
        Add("m0");
        Rig& later = Add("m1");
        Tick();
        Tick();
        rigs[0]->updateHook = [&k, &later] { k.change(later); };
        EXPECT_EQ(Tick(), k.tick);
    }
}

TEST_F(TickWalkTest, SwitchesTakenThroughTheRecordsRunTheEnterHandlersAndWhatTheyChange) {
    Rig& m0 = Add("m0");
    Rig& m1 = Add("m1");
    Tick();
    Tick();
    m0.toB = true;
    EXPECT_EQ(Tick(), (Log{"m0 ab", "m0 enter B", "m1 ab", "m1 ac", "m1 update A"}));
    EXPECT_EQ(Tick(), (Log{"m0 ba", "m0 update B", "m1 ab", "m1 ac", "m1 update A"}))
        << "the record follows the switch to B";

    // An enter handler that changes a later machine's list: that machine reads its list as it is now.
    m0.back = true;
    m0.a.OnStateEnter().Add([&m1](IState*) { m1.a.RemoveTransition(&m1.ab); });
    EXPECT_EQ(Tick(), (Log{"m0 ba", "m0 enter A", "m1 ac", "m1 update A"}));

    // A transition to none holds and changes nothing: the state runs its update.
    m0.back = false;
    m0.toB = true;
    m0.ab.SetTo(nullptr);
    EXPECT_EQ(Tick(), (Log{"m0 ab", "m0 update A", "m1 ac", "m1 update A"}));
}

TEST_F(TickWalkTest, OtherHandlersOnTheTickerRunInTheirPlaceBetweenTheMachines) {
    Add("m0");
    ticker.updateEvent.Add([this] { log.push_back("other"); });
    Add("m1");
    Tick();
    EXPECT_EQ(Tick(), (Log{"m0 ab", "m0 ac", "m0 update A", "other", "m1 ab", "m1 ac", "m1 update A"}));
    ticker.updateEvent.Clear();
    EXPECT_EQ(Tick(), Log{}) << "machines whose handlers were cleared away are not ticked";
}

namespace {

// Machines whose conditions, update and enter handlers change machines, lists and handlers at random from
// inside themselves. Run once as the ticker walks its records and once with another handler on the ticker
// (so that every machine runs through its own handler, the way a list of handlers runs them), the same seed
// must give the same lines.
class RandomMachines {
public:
    RandomMachines(uint32_t seed, bool recordsInUse) : random_(seed), recordsInUse_(recordsInUse) {}

    Log Run(int ticks) {
        engine::Engine engine{{.clock = engine::ClockMode::Fixed}};
        ticker_ = &engine::GameObject::Create("StateUpdate").AddComponent<StateUpdate>();
        if (!recordsInUse_) ticker_->updateEvent.Add([] {}); // first: the machines keep their order
        for (int i = 0; i < 5; ++i)
            Start();
        for (int t = 0; t < ticks; ++t) {
            log_.push_back("tick");
            ticker_->Tick();
        }
        machines_.clear();
        return log_;
    }

private:
    struct Machine {
        RandomMachines* rig;
        int id;
        int busy = 0; // its handlers on the stack: it is not destroyed under them
        StateMachine machine{"M"};
        State states[3]{State("A"), State("B"), State("C")};
        // A->B, A->C, B->A, C->A, B->C
        Transition transitions[5]{{&states[0], &states[1]},
                                  {&states[0], &states[2]},
                                  {&states[1], &states[0]},
                                  {&states[2], &states[0]},
                                  {&states[1], &states[2]}};

        Machine(RandomMachines* r, int i) : rig(r), id(i) {
            for (int k = 0; k < 5; ++k) {
                transitions[k].Condition().Add([this, k] { return rig->Condition(*this, k, "c"); });
                static_cast<State*>(transitions[k].From())->AddTransition(&transitions[k]);
            }
            for (State& s : states) {
                machine.AddState(&s);
                s.OnStateUpdate().Add([this, &s] { rig->Handler(*this, "update " + s.StateName()); });
                s.OnStateEnter().Add([this, &s](IState*) { rig->Handler(*this, "enter " + s.StateName()); });
            }
        }
    };

    uint32_t Pick(uint32_t bound) { return std::uniform_int_distribution<uint32_t>(0, bound - 1)(random_); }
    void Note(const Machine& m, const std::string& what) {
        log_.push_back(std::to_string(m.id) + " " + what);
    }

    bool Condition(Machine& m, int k, const char* kind) {
        ++m.busy;
        Note(m, std::string(kind) + std::to_string(k));
        if (Pick(6) == 0) Act();
        --m.busy;
        return Pick(5) == 0;
    }
    void Handler(Machine& m, const std::string& what) {
        ++m.busy;
        Note(m, what);
        if (Pick(8) == 0) Act();
        --m.busy;
    }

    Machine* Any() {
        std::vector<Machine*> live;
        for (auto& m : machines_)
            if (m) live.push_back(m.get());
        return live.empty() ? nullptr : live[Pick(static_cast<uint32_t>(live.size()))];
    }

    void Start() {
        machines_.push_back(std::make_unique<Machine>(this, nextId_++));
        machines_.back()->machine.MachineStart();
    }

    // One change, made from inside a handler.
    void Act() {
        Machine* m = Any();
        if (!m) return;
        const int k = static_cast<int>(Pick(5));
        Transition& t = m->transitions[k];
        auto* from = static_cast<State*>(t.From());
        switch (Pick(10)) {
            case 0:
                m->machine.SetCurrent(&m->states[Pick(3)]);
                break;
            case 1:
                from->RemoveTransition(&t);
                break;
            case 2:
                from->AddTransition(&t);
                break;
            case 3: // a small lambda, copied into the records
                t.Condition().Clear();
                t.Condition().Add([m, k] { return m->rig->Condition(*m, k, "small"); });
                break;
            case 4: { // a std::function: the machine runs through its own handler while its state is current
                t.Condition().Clear();
                std::string kind = "large";
                t.Condition().Add(
                    std::function<bool()>([m, k, kind] { return m->rig->Condition(*m, k, kind.c_str()); }));
                break;
            }
            case 5: {
                State& s = m->states[Pick(3)];
                if (Pick(2) == 0)
                    s.OnStateUpdate().Clear();
                else
                    s.OnStateUpdate().Add([m, &s] { m->rig->Handler(*m, "also " + s.StateName()); });
                break;
            }
            case 6:
                if (Pick(2) == 0)
                    m->machine.AddAnyStateTransition(&t);
                else
                    m->machine.RemoveAnyStateTransition(&t);
                break;
            case 7:
                if (m->busy == 0)
                    for (auto& owned : machines_)
                        if (owned.get() == m) owned.reset();
                break;
            case 8:
                if (machines_.size() < 12) Start();
                break;
            case 9:
                if (depth_ < 2) {
                    ++depth_;
                    log_.push_back("inner tick");
                    ticker_->Tick();
                    --depth_;
                }
                break;
        }
    }

    std::mt19937 random_;
    bool recordsInUse_;
    StateUpdate* ticker_ = nullptr;
    std::vector<std::unique_ptr<Machine>> machines_;
    int nextId_ = 0;
    int depth_ = 0;
    Log log_;
};

} // namespace

TEST(TickWalk, RandomChangesFromInsideEveryHandlerGiveWhatEachMachinesOwnTickGives) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const Log walked = RandomMachines(seed, true).Run(60);
        const Log reference = RandomMachines(seed, false).Run(60);
        ASSERT_EQ(walked.size(), reference.size());
        for (size_t i = 0; i < walked.size(); ++i)
            ASSERT_EQ(walked[i], reference[i]) << "line " << i;
    }
}
