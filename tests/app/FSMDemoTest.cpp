// The state machine demo's page: it shows the state the machine is in, lights that state's card and names
// the parameter's value, and the space key toggles it.
#include <gtest/gtest.h>

#include "app/FSMDemo.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "fsm/ParameterManager.h"
#include "fsm/StateUpdate.h"

TEST(FSMDemo, ThePageShowsTheCurrentStateAndTheSpaceKeyTogglesIt) {
    engine::Engine engine;
    engine.AddSystem<engine::InputSystem>();
    engine.AddSystem<engine::TweenManager>();
    engine.AddSystem<engine::UISystem>();
    engine::GameObject::Create("StateUpdate").AddComponent<NXBasic::FSM::StateUpdate>();
    app::FSMDemo& demo = app::FSMDemo::Build();
    demo.headlessToggleEvery = 0; // only the key
    engine.RunFrame();
    engine.RunFrame();
    const engine::Color lit = demo.cardA->color(), dim = demo.cardB->color();
    EXPECT_NE(lit, dim);
    EXPECT_EQ(demo.stateLabel->text(), "Current state: A");
    EXPECT_EQ(demo.parameterLabel->text(), "Toggle = false");

    engine::InputSystem::Get().QueueKeyDown(engine::KeyCode::Space);
    engine.RunFrame();
    engine::InputSystem::Get().QueueKeyUp(engine::KeyCode::Space);
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_EQ(demo.stateLabel->text(), "Current state: B");
    EXPECT_EQ(demo.parameterLabel->text(), "Toggle = true");
    EXPECT_EQ(demo.cardB->color(), lit);
    EXPECT_EQ(demo.cardA->color(), dim);
}
