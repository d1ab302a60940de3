/*
 * Runs two states that swap whenever one bool parameter flips. Start adds the parameter, wires the
 * transitions and starts the machine; Update flips the parameter from the key or the timer, and
 * the transition guards read it back through Toggled.
 */
#include "app/FSMDemo.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "fsm/ParameterManager.h"
#include "fsm/StateUpdate.h"

namespace app {

using NXBasic::FSM::IState;
using NXBasic::FSM::ParameterManager;

void FSMDemo::RegisterScene() {
    engine::SceneManager::RegisterScene(std::string(kScene), [](engine::Scene&) {
        engine::GameObject::Create("StateUpdate").AddComponent<NXBasic::FSM::StateUpdate>();
        engine::GameObject::Create("FSMDemo").AddComponent<FSMDemo>();
    });
}

bool FSMDemo::Toggled() {
    // Reads as false while the parameter does not exist, so a guard can be evaluated before Start
    // has added it.
    return ParameterManager::Instance().GetBool(kParameter).value_or(false);
}

void FSMDemo::Start() {
    ParameterManager::Instance().AddBool(kParameter, false);
    a.AddTransition(&aToB);
    b.AddTransition(&bToA);
    for (NXBasic::FSM::State* state : {&a, &b}) {
        // The listeners are attached before MachineStart, so a state entered during the start is
        // logged too.
        state->OnStateEnter().Add(
            [state](IState*) { engine::Debug::Log("FSMDemo: state " + state->StateName()); });
        machine.AddState(state);
    }
    machine.MachineStart();
    nextToggle = engine::Time::time() + headlessToggleEvery;
}

void FSMDemo::Update() {
    if (engine::Engine::Require().FindSystem<engine::InputSystem>() &&
        engine::Input::GetKeyDown(engine::KeyCode::Space))
        Toggle();
    if (engine::Engine::Require().headless() && headlessToggleEvery > 0 &&
        engine::Time::time() >= nextToggle) {
        // Adding the interval to the planned time, not to the current time, keeps the rhythm free
        // of frame jitter: a start at 0 plans 1, 2 and 3 seconds even if a frame arrives at 1.02.
        nextToggle += headlessToggleEvery;
        Toggle();
    }
}

void FSMDemo::Toggle() {
    // The two guards are opposites, so after each flip exactly one of them holds.
    ParameterManager::Instance().SetBool(kParameter, !Toggled());
}

} // namespace app
