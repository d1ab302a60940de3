/*
 * Builds a small page and drives a two-state machine from one bool parameter. Toggle only writes
 * the parameter; the transitions' guards read it back through Toggled, and entering a state calls
 * Show, which repaints the page. Build creates the page and hands its images and labels to the
 * component, and Start wires up the machine. Update decides when to toggle, from the keyboard or
 * from game time.
 */
#include "app/FSMDemo.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "game/scene/SceneArt.h"
#include "fsm/ParameterManager.h"
#include "fsm/StateUpdate.h"

namespace app {

using NXBasic::FSM::IState;
using NXBasic::FSM::ParameterManager;

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui_build::UIChild;
using scene_art::Hex;

engine::Text& Label(GameObject& o, const char* text, int size, engine::Color color) {
    auto& t = o.AddComponent<engine::Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetAlignment(engine::TextAnchor::MiddleCenter);
    return t;
}

} // namespace

void FSMDemo::RegisterScene() {
    engine::SceneManager::RegisterScene(std::string(kScene), [](engine::Scene&) {
        engine::GameObject::Create("StateUpdate").AddComponent<NXBasic::FSM::StateUpdate>();
        Build();
    });
}

FSMDemo& FSMDemo::Build() {
    GameObject& root = GameObject::CreateUI("FSMDemo");
    root.AddComponent<engine::CanvasScaler>();
    root.AddComponent<engine::Canvas>();
    engine::Transform& page = root.transform();
    GameObject& back = UIChild(page, "Background", {0.5f, 0.5f}, {}, {});
    back.rectTransform()->SetAnchors({0, 0}, {1, 1});
    back.AddComponent<engine::Image>().SetColor(Hex("#141B3A"));
    Label(UIChild(page, "Title", {0.5f, 1}, {0, -160}, {640, 80}), "State machine", 56,
          engine::Color::white());
    // The centres are 300 apart and each card is 240 wide, which leaves a gap of 60 between them.
    auto card = [&](const char* name, const char* text, float x) -> engine::Image& {
        GameObject& o = UIChild(page, name, {0.5f, 0.5f}, {x, 120}, {240, 240});
        auto& image = o.AddComponent<engine::Image>();
        image.SetCornerRadius(24);
        Label(UIChild(o.transform(), "Name", {0.5f, 0.5f}, {}, {200, 200}), text, 120,
              engine::Color::white());
        return image;
    };
    engine::Image& a = card("StateA", "A", -150);
    engine::Image& b = card("StateB", "B", 150);
    engine::Text& state =
        Label(UIChild(page, "State", {0.5f, 0.5f}, {0, -90}, {640, 60}), "", 40, engine::Color::white());
    engine::Text& parameter =
        Label(UIChild(page, "Parameter", {0.5f, 0.5f}, {0, -160}, {640, 50}), "", 32, Hex("#B8C0FF"));
    Label(UIChild(page, "Hint", {0.5f, 0}, {0, 200}, {640, 50}), "Press Space to toggle", 32, Hex("#B8C0FF"));
    auto& demo = root.AddComponent<FSMDemo>();
    demo.cardA = a;
    demo.cardB = b;
    demo.stateLabel = state;
    demo.parameterLabel = parameter;
    return demo;
}

// The state is recognised by its address, not its name. Each Ref is tested before use, so a
// missing image or label is skipped and the rest of the page still updates.
void FSMDemo::Show(const NXBasic::FSM::State& current) {
    const bool onA = &current == &a;
    if (engine::Image* card = cardA.Get()) card->SetColor(Hex(onA ? "#FF8A3D" : "#3A4180"));
    if (engine::Image* card = cardB.Get()) card->SetColor(Hex(onA ? "#3A4180" : "#FF8A3D"));
    if (engine::Text* label = stateLabel.Get()) label->SetText("Current state: " + current.StateName());
    if (engine::Text* label = parameterLabel.Get())
        label->SetText(std::string(kParameter) + " = " + (Toggled() ? "true" : "false"));
}

bool FSMDemo::Toggled() {
    // Until Start has added the parameter there may be no value to read; that counts as false.
    return ParameterManager::Instance().GetBool(kParameter).value_or(false);
}

void FSMDemo::Start() {
    // The parameter, transitions, listeners and states are all in place before MachineStart, so a
    // state entered during that call already reaches Show. The listener captures the state pointer
    // by value because the loop variable changes on the next pass.
    ParameterManager::Instance().AddBool(kParameter, false);
    a.AddTransition(&aToB);
    b.AddTransition(&bToA);
    for (NXBasic::FSM::State* state : {&a, &b}) {
        state->OnStateEnter().Add([this, state](IState*) {
            engine::Debug::Log("FSMDemo: state " + state->StateName());
            Show(*state);
        });
        machine.AddState(state);
    }
    machine.MachineStart();
    nextToggle = engine::Time::time() + headlessToggleEvery;
}

void FSMDemo::Update() {
    // The key is read only when the engine has an input system.
    if (engine::Engine::Require().FindSystem<engine::InputSystem>() &&
        engine::Input::GetKeyDown(engine::KeyCode::Space))
        Toggle();
    if (engine::Engine::Require().headless() && headlessToggleEvery > 0 &&
        engine::Time::time() >= nextToggle) {
        // Advancing from the due time rather than the current time keeps the rhythm from drifting:
        // a toggle due at 1.0 that runs at 1.02 is followed by one due at 2.0. After a long frame
        // the missed toggles are made up one per Update.
        nextToggle += headlessToggleEvery;
        Toggle();
    }
}

void FSMDemo::Toggle() {
    ParameterManager::Instance().SetBool(kParameter, !Toggled());
}

} // namespace app
