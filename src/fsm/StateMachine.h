// A state machine that is itself a state: it owns a set of states, one of them current, and once started it
// is ticked by the scene's StateUpdate.
//
//   StateMachine door("Door");
//   State closed("Closed"), open("Open");
//   door.AddState(&closed);                      // the first state added is the default
//   door.AddState(&open);
//   Transition opening(&closed, &open, [] { return ...; });
//   closed.AddTransition(&opening);
//   door.MachineStart();                         // enters Closed; needs a StateUpdate in the scene
//
// Each tick runs the machine's own update handlers, then its transition checks (the current state's
// transitions in the order added, then the any-state transitions in the order added; in each list the first
// whose condition holds is taken, so one tick can switch twice), then the current state's update handlers.
// A switch always leaves the current state: its exit handlers get the state entered, the entered state's
// enter handlers get the state left. A state entered during a tick runs its update handlers from the next
// tick on; the state left no longer runs them. Conditions may add and remove transitions: those added
// during a check are tested from the next check, those removed are not tested after their removal.
//
// States, transitions and machines are the caller's objects, referred to and never owned: keep them alive
// while the machine holds them (members of one component, say). A machine leaves the tick when destroyed;
// its own handlers must not delete it while it ticks (a component's Destroy waits for the end of the frame,
// so destroying the game object that holds the machine is safe).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "fsm/IStateMachine.h"
#include "fsm/State.h"

namespace NXBasic::FSM {

class StateUpdate;

class StateMachine : public State, public IStateMachine {
public:
    explicit StateMachine(std::string name) : State(std::move(name)) {}
    ~StateMachine() override;

    void SetCurrent(IState* state) override { MakeCurrent(state); }
    IState* Current() const override { return _current; }
    void SetDefault(IState* state) override { _default = state; }
    IState* Default() const override { return _default; }
    const std::vector<IState*>& AllStates() const override { return allStates; }
    // Ignores none and a state already added; the first state added becomes the default.
    void AddState(IState* state) override;
    // Ignores none, the current state and a state of another machine.
    void RemoveState(IState* state) override;
    // The first state added with that name; none, with a warning, when there is none.
    IState* FindStateWithName(std::string_view name) const override;
    // Enters the current (or default) state and joins the tick of StateUpdate::Instance(). Starting a started
    // machine does nothing; without a StateUpdate the machine is not started, with a warning.
    void MachineStart() override;
    void CheckCurrentTransition() override;
    void CheckAnyStateTransition() override;
    const std::vector<ITransition*>& AnyStateTransitions() const override {
        return anyStateTransitions.Items();
    }
    void AddAnyStateTransition(ITransition* transition) override { anyStateTransitions.Add(transition); }
    void RemoveAnyStateTransition(ITransition* transition) override {
        anyStateTransitions.Remove(transition);
    }
    // Leaves the current state for the transition's To (a transition to none does nothing).
    void SwitchState(ITransition* transition) override;

    bool Started() const { return started_; }

private:
    friend class MachineTicks;

    // What the machine adds to the tick (the ticker's count): its own update handlers, the checks, its
    // current state's handlers.
    void Tick(uint64_t tick);
    // The tick after the current state's check: the switch to `taken` (none: no switch), the any-state check
    // and the current state's update handlers.
    void FinishTick(ITransition* taken, uint64_t tick);
    void MakeCurrent(IState* state);
    ITransition* CurrentTransitionThatHolds();
    uint64_t TicksSoFar() const;

    // What a tick reads comes first.
    IState* _current = nullptr;
    // The current state's transition and update lists when it is a State; none: ask the state.
    TransitionList* currentTransitions_ = nullptr;
    StateEmptyEventHandle* currentUpdate_ = nullptr;
    uint64_t enteredAt_ = 0; // the tick count when the current state was entered
    TransitionList anyStateTransitions;
    IState* _default = nullptr;
    std::vector<IState*> allStates;

    bool started_ = false;
    engine::Ref<StateUpdate> ticker_;
    engine::EventToken tickToken_;
};

} // namespace NXBasic::FSM
