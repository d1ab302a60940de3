// Per-frame cost of the state machine tick and of the cooldown sweep, each beside a raw twin: a plain loop
// over heap records doing the same checks and switches. The ratios are printed after the runs.
//
// Allocations are counted by replacing the global operator new: "allocs/frame" must stay 0.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "RatioReport.h"
#include "base/CDMgr.h"
#include "engine/core/Engine.h"
#include "fsm/ParameterManager.h"
#include "fsm/StateMachine.h"
#include "fsm/StateUpdate.h"
#include "fsm/Transition.h"

namespace {

using namespace NXBasic::FSM;

constexpr int kSwitchPeriod =
    30; // each machine's flag flips every 30 frames, staggered: ~33 switches a frame

// Two states with three transitions out of each; the one that can hold is the last, so every tick tests all
// three. Each state counts its enters and its updates.
struct Machine {
    StateMachine machine{"M"};
    State a{"A"}, b{"B"};
    bool flag = false;
    bool never = false;
    int enters = 0, updates = 0;
    Transition a1{&a, &b, [this] { return never; }}, a2{&a, &b, [this] { return never; }},
        a3{&a, &b, [this] { return flag; }};
    Transition b1{&b, &a, [this] { return never; }}, b2{&b, &a, [this] { return never; }},
        b3{&b, &a, [this] { return !flag; }};

    Machine() {
        for (Transition* t : {&a1, &a2, &a3})
            a.AddTransition(t);
        for (Transition* t : {&b1, &b2, &b3})
            b.AddTransition(t);
        for (State* s : {&a, &b}) {
            s->OnStateEnter().Add([this](IState*) { ++enters; });
            s->OnStateUpdate().Add([this] { ++updates; });
        }
        machine.AddState(&a);
        machine.AddState(&b);
    }
};

// The raw twin: the same record per machine, conditions and handlers as plain code.
struct RawMachine {
    int current = 0; // 0: A, 1: B
    bool flag = false;
    bool never = false;
    bool enteredThisTick = false;
    int enters = 0, updates = 0;
};

void FlipFlags(auto& machines, int frame) {
    for (size_t i = 0; i < machines.size(); ++i)
        if ((frame + static_cast<int>(i)) % kSwitchPeriod == 0) machines[i]->flag = !machines[i]->flag;
}

void TickRaw(std::vector<std::unique_ptr<RawMachine>>& machines) {
    for (auto& m : machines) {
        // The transition checks, then the current state's update unless it was entered this tick.
        bool take = m->current == 0 ? (m->never || m->never || m->flag) : (m->never || m->never || !m->flag);
        m->enteredThisTick = take;
        if (take) {
            m->current ^= 1;
            ++m->enters;
        }
        benchmark::DoNotOptimize(m.get());
        if (!m->enteredThisTick) ++m->updates;
    }
}

// The twin does the machines' work: over the same frames each raw machine switches and updates exactly as
// often as its machine (whose start enters its first state once more).
bool TwinDoesTheSameWork(const std::vector<std::unique_ptr<Machine>>& machines, int frames) {
    std::vector<std::unique_ptr<RawMachine>> raw;
    for (size_t i = 0; i < machines.size(); ++i)
        raw.push_back(std::make_unique<RawMachine>());
    for (int frame = 0; frame < frames; ++frame) {
        FlipFlags(raw, frame);
        TickRaw(raw);
    }
    for (size_t i = 0; i < machines.size(); ++i)
        if (machines[i]->enters != raw[i]->enters + 1 || machines[i]->updates != raw[i]->updates) return false;
    return true;
}

void BM_TickMachines(benchmark::State& state) {
    engine::Engine engine;
    auto& ticker = engine::GameObject::Create("StateUpdate").AddComponent<StateUpdate>();
    std::vector<std::unique_ptr<Machine>> machines;
    for (int i = 0; i < state.range(0); ++i) {
        machines.push_back(std::make_unique<Machine>());
        machines.back()->machine.MachineStart();
    }
    int frame = 0;
    for (int i = 0; i < 2 * kSwitchPeriod; ++i, ++frame) { // warm up: every list at its working size
        FlipFlags(machines, frame);
        ticker.Tick();
    }
    if (!TwinDoesTheSameWork(machines, frame)) state.SkipWithError("the raw twin does other work than the machines");
    uint64_t allocations = 0;
    for (auto _ : state) {
        FlipFlags(machines, frame++);
        uint64_t before = bench_support::AllocationCount();
        ticker.Tick();
        allocations += bench_support::AllocationCount() - before;
    }
    long enters = 0;
    for (auto& m : machines)
        enters += m->enters;
    benchmark::DoNotOptimize(enters);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["switches/frame"] =
        benchmark::Counter(static_cast<double>(enters), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TickMachines)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TickMachinesRaw(benchmark::State& state) {
    std::vector<std::unique_ptr<RawMachine>> machines;
    for (int i = 0; i < state.range(0); ++i)
        machines.push_back(std::make_unique<RawMachine>());
    int frame = 0;
    for (int i = 0; i < 2 * kSwitchPeriod; ++i, ++frame) {
        FlipFlags(machines, frame);
        TickRaw(machines);
    }
    for (auto _ : state) {
        FlipFlags(machines, frame++);
        TickRaw(machines);
    }
}
BENCHMARK(BM_TickMachinesRaw)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Not a twin but the floor under the tick: the same machines, and only the handler lists one tick invokes
// (the current state's three conditions and its update handlers), walked in a plain loop.
void BM_TickMachinesEventsOnly(benchmark::State& state) {
    std::vector<std::unique_ptr<Machine>> machines;
    for (int i = 0; i < state.range(0); ++i)
        machines.push_back(std::make_unique<Machine>());
    for (auto _ : state) {
        for (auto& m : machines) {
            bool take =
                m->a1.Condition().Invoke() || m->a2.Condition().Invoke() || m->a3.Condition().Invoke();
            if (!take) m->a.OnStateUpdate().Invoke();
        }
    }
}
BENCHMARK(BM_TickMachinesEventsOnly)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same machines with conditions that read their flag from the parameter table by name, the way the
// demo does: one hash look-up per condition.
void BM_TickMachinesByParameter(benchmark::State& state) {
    engine::Engine engine;
    auto& ticker = engine::GameObject::Create("StateUpdate").AddComponent<StateUpdate>();
    ParameterManager& parameters = ParameterManager::Instance();
    parameters.AddBool("never", false);
    std::vector<std::unique_ptr<Machine>> machines;
    std::vector<std::string> names;
    for (int i = 0; i < state.range(0); ++i)
        names.push_back("flag" + std::to_string(i));
    for (int i = 0; i < state.range(0); ++i) {
        auto m = std::make_unique<Machine>();
        const std::string& name = names[static_cast<size_t>(i)];
        parameters.AddBool(name, false);
        auto read = [&parameters](const std::string& n) { return parameters.GetBool(n).value_or(false); };
        for (Transition* t : {&m->a1, &m->a2, &m->b1, &m->b2}) {
            t->Condition().Clear();
            t->Condition().Add([read] { return read("never"); });
        }
        m->a3.Condition().Clear();
        m->a3.Condition().Add([read, &name] { return read(name); });
        m->b3.Condition().Clear();
        m->b3.Condition().Add([read, &name] { return !read(name); });
        m->machine.MachineStart();
        machines.push_back(std::move(m));
    }
    auto flip = [&](int frame) {
        for (size_t i = 0; i < machines.size(); ++i)
            if ((frame + static_cast<int>(i)) % kSwitchPeriod == 0)
                parameters.SetBool(names[i], !parameters.GetBool(names[i]).value_or(false));
    };
    int frame = 0;
    for (int i = 0; i < 2 * kSwitchPeriod; ++i) {
        flip(frame++);
        ticker.Tick();
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        flip(frame++);
        uint64_t before = bench_support::AllocationCount();
        ticker.Tick();
        allocations += bench_support::AllocationCount() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    NXBasic::FSM::ParameterManager::ResetInstance();
}
BENCHMARK(BM_TickMachinesByParameter)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TickMachinesByParameterRaw(benchmark::State& state) {
    std::unordered_map<std::string, bool> table{{"never", false}};
    std::vector<std::string> names;
    for (int i = 0; i < state.range(0); ++i) {
        names.push_back("flag" + std::to_string(i));
        table[names.back()] = false;
    }
    std::vector<int> current(names.size(), 0);
    auto read = [&](const std::string& n) {
        auto it = table.find(n);
        return it != table.end() && it->second;
    };
    int frame = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < names.size(); ++i)
            if ((frame + static_cast<int>(i)) % kSwitchPeriod == 0) table[names[i]] = !table[names[i]];
        ++frame;
        for (size_t i = 0; i < names.size(); ++i) {
            bool flag = read(names[i]);
            bool take = read("never") || read("never") || (current[i] == 0 ? flag : !flag);
            if (take) current[i] ^= 1;
        }
        benchmark::DoNotOptimize(current.data());
    }
}
BENCHMARK(BM_TickMachinesByParameterRaw)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The cooldown manager's frame: every cooldown checked against the real clock, none ending.
class SweptCDMgr : public NXBasic::Common::CDMgr {
public:
    void Sweep() { Update(); }
};

void BM_Cooldowns(benchmark::State& state) {
    engine::Engine engine{{.clock = engine::ClockMode::Manual}};
    auto& mgr = engine::GameObject::Create("CDMgr").AddComponent<SweptCDMgr>();
    for (int i = 0; i < state.range(0); ++i)
        NXBasic::Common::CDMgr::SetCD("skill" + std::to_string(i), 1e6f);
    if (NXBasic::Common::CDMgr::Instance() != &mgr) state.SkipWithError("the manager is not the placed one");
    mgr.Sweep();
    uint64_t allocations = 0;
    for (auto _ : state) {
        engine.clock().Advance(1.0 / 60);
        uint64_t before = bench_support::AllocationCount();
        mgr.Sweep();
        allocations += bench_support::AllocationCount() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Cooldowns)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CooldownsRaw(benchmark::State& state) {
    engine::ScopedClock clock;
    struct RawCD {
        float time, startTime;
        bool isOver;
        int ends;
    };
    std::vector<std::unique_ptr<RawCD>> cds;
    for (int i = 0; i < state.range(0); ++i)
        cds.push_back(std::make_unique<RawCD>(RawCD{1e6f, engine::Time::realtimeSinceStartup(), false, 0}));
    for (auto _ : state) {
        clock->Advance(1.0 / 60);
        for (auto& cd : cds) {
            if (!cd->isOver && cd->time <= engine::Time::realtimeSinceStartup() - cd->startTime) {
                cd->isOver = true;
                ++cd->ends;
            }
        }
        benchmark::DoNotOptimize(cds.data());
    }
}
BENCHMARK(BM_CooldownsRaw)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithRatios(
        argc, argv,
        {{"BM_TickMachines/1000", "BM_TickMachinesRaw/1000"},
         {"BM_TickMachinesByParameter/1000", "BM_TickMachinesByParameterRaw/1000"},
         {"BM_Cooldowns/1000", "BM_CooldownsRaw/1000"}});
}
