#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// What game code saw in each frame: 'D' press, 'U' release, 'H' held, '.' nothing.
class Probe : public Component {
public:
    std::string seen;

protected:
    void Update() override {
        if (Input::GetMouseButtonDown(0)) seen += 'D';
        else if (Input::GetMouseButtonUp(0)) seen += 'U';
        else if (Input::GetMouseButton(0)) seen += 'H';
        else seen += '.';
    }
};

}  // namespace

TEST(Input, PressHoldAndReleaseEachLastOneFrame) {
    Engine engine;
    engine.AddSystem<InputSystem>();
    auto& probe = GameObject::Create("P").AddComponent<Probe>();
    auto& input = InputSystem::Get();
    engine.RunFrame();
    input.QueuePointerDown({10, 20});
    engine.Run(3);
    input.QueuePointerUp({30, 40});
    engine.Run(2);
    EXPECT_EQ(probe.seen, ".DHHU.");
    EXPECT_EQ(Input::mousePosition(), Vector3(30, 40, 0));
}

TEST(Input, AQuickTapIsAPressThenARelease) {
    Engine engine;
    engine.AddSystem<InputSystem>();
    auto& probe = GameObject::Create("P").AddComponent<Probe>();
    auto& input = InputSystem::Get();
    input.QueuePointerDown({1, 1});
    input.QueuePointerUp({1, 1});
    input.QueuePointerDown({2, 2});
    engine.Run(4);
    EXPECT_EQ(probe.seen.substr(0, 3), "DUD");
}

TEST(Input, APressClaimedByTheUIIsHiddenFromTheGameUntilReleased) {
    Engine engine;
    engine.AddSystem<InputSystem>();
    auto& probe = GameObject::Create("P").AddComponent<Probe>();
    auto& input = InputSystem::Get();
    input.QueuePointerDown({5, 5});
    engine.RunFrame();
    input.ClaimPointerForUI();  // as the UI step does before Update in a real frame
    probe.seen.clear();
    engine.RunFrame();
    input.QueuePointerUp({5, 5});
    engine.Run(2);
    EXPECT_EQ(probe.seen, "...");
    EXPECT_TRUE(input.RawPointerUp() || !input.RawPointerHeld());
}

TEST(Input, KeysReportDownOnceAndStayHeld) {
    Engine engine;
    engine.AddSystem<InputSystem>();
    auto& input = InputSystem::Get();
    input.QueueKeyDown(KeyCode::Space);
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    engine.RunFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    input.QueueKeyUp(KeyCode::Space);
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}
