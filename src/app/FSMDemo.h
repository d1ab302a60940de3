// The state machine library's demonstration: two states, two transitions guarded by one bool parameter, the
// machine started once, the parameter toggled by the space key (and, without a window, once a second of
// game time). Every change of state is written to the log: "FSMDemo: state B". In the window the page
// shows both states with the current one lit, the parameter's value and the key that toggles it.
//
//   tetherorb --demo fsm --frames 300
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "fsm/State.h"
#include "fsm/StateMachine.h"
#include "fsm/Transition.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace app {

class FSMDemo : public engine::Component {
public:
    static constexpr std::string_view kScene = "FSMDemo";
    static constexpr std::string_view kParameter = "Toggle";
    // Registers the demo's scene: a StateUpdate, the demo and its page.
    static void RegisterScene();
    // The demo with its page on a canvas of its own, in the running engine.
    static FSMDemo& Build();

    // The page: a card per state (lit when current), the current state's name and the parameter.
    engine::Ref<engine::Image> cardA, cardB;
    engine::Ref<engine::Text> stateLabel, parameterLabel;

    // Seconds of game time between toggles when there is no window; 0: only the key toggles.
    float headlessToggleEvery = 1.0f;

protected:
    void Start() override;
    void Update() override;

private:
    void Toggle();
    void Show(const NXBasic::FSM::State& current);

    NXBasic::FSM::StateMachine machine{"FSMDemo"};
    NXBasic::FSM::State a{"A"}, b{"B"};
    NXBasic::FSM::Transition aToB{&a, &b, [] { return Toggled(); }};
    NXBasic::FSM::Transition bToA{&b, &a, [] { return !Toggled(); }};
    float nextToggle = 0.0f;

    static bool Toggled();
};

} // namespace app
