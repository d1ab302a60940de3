// The per-frame steps' walk: what a step call does to the components after it in the same walk, and that
// every shape of component class gets its own step on its own object.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

std::vector<std::string> g_steps;

class Stepper : public Component {
public:
    explicit Stepper(std::string tag) : tag_(std::move(tag)) {}
    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;

protected:
    void OnEnable() override { g_steps.push_back(tag_ + ".OnEnable"); }
    void OnDisable() override { g_steps.push_back(tag_ + ".OnDisable"); }
    void Update() override {
        g_steps.push_back(tag_ + ".Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        g_steps.push_back(tag_ + ".LateUpdate");
        if (onLateUpdate) onLateUpdate();
    }

private:
    std::string tag_;
};

std::vector<std::string> FrameSteps(Engine& engine) {
    g_steps.clear();
    engine.RunFrame();
    return g_steps;
}

} // namespace

// One walker changes the components after it, and itself, from inside its Update; each change is seen by the
// walk when it reaches the changed component. The one it adds waits for its Start, at the next frame.
TEST(StepWalk, ChangesMadeFromInsideAStepReachTheRestOfTheWalkAtOnce) {
    Engine engine;
    auto& walker = GameObject::Create("W").AddComponent<Stepper>("w");
    auto& disabled = GameObject::Create("D").AddComponent<Stepper>("d");
    auto& destroyed = GameObject::Create("X").AddComponent<Stepper>("x");
    auto& deactivated = GameObject::Create("I").AddComponent<Stepper>("i");
    auto& reenabled = GameObject::Create("E").AddComponent<Stepper>("e");
    auto& reactivated = GameObject::Create("R").AddComponent<Stepper>("r");
    engine.RunFrame(); // every one started
    reenabled.SetEnabled(false);
    reactivated.gameObject().SetActive(false);
    engine.RunFrame();
    Stepper* added = nullptr;
    bool once = true;
    walker.onUpdate = [&] {
        if (!std::exchange(once, false)) return;
        disabled.SetEnabled(false);
        Destroy(&destroyed);
        deactivated.gameObject().SetActive(false);
        reenabled.SetEnabled(true);
        reactivated.gameObject().SetActive(true);
        added = &GameObject::Create("N").AddComponent<Stepper>("n");
        Destroy(&walker);
    };
    EXPECT_EQ(FrameSteps(engine), (std::vector<std::string>{
                                      "w.Update", "d.OnDisable", "i.OnDisable", "e.OnEnable", "r.OnEnable",
                                      "n.OnEnable", "e.Update", "r.Update", "e.LateUpdate", "r.LateUpdate",
                                      "x.OnDisable", "w.OnDisable"}));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(FrameSteps(engine),
              (std::vector<std::string>{"e.Update", "r.Update", "n.Update", "e.LateUpdate", "r.LateUpdate",
                                        "n.LateUpdate"}));
}

// A component that destroys and disables others from its LateUpdate, after their Update ran this frame, and
// one that disables itself: the walk of the later step skips them, the next frame leaves them out.
TEST(StepWalk, AComponentThatLeavesDuringALaterStepMissesOnlyWhatComesAfter) {
    Engine engine;
    auto& first = GameObject::Create("F").AddComponent<Stepper>("f");
    auto& second = GameObject::Create("S").AddComponent<Stepper>("s");
    auto& third = GameObject::Create("T").AddComponent<Stepper>("t");
    engine.RunFrame();
    bool once = true;
    first.onLateUpdate = [&] {
        if (!std::exchange(once, false)) return;
        Destroy(&third.gameObject());
        second.SetEnabled(false);
        first.SetEnabled(false);
    };
    EXPECT_EQ(FrameSteps(engine),
              (std::vector<std::string>{"f.Update", "s.Update", "t.Update", "f.LateUpdate", "s.OnDisable",
                                        "f.OnDisable", "t.LateUpdate", "t.OnDisable"}));
    EXPECT_TRUE(FrameSteps(engine).empty());
    second.SetEnabled(true);
    EXPECT_EQ(FrameSteps(engine), (std::vector<std::string>{"s.Update", "s.LateUpdate"}));
}

namespace {

// Shapes of component classes whose step the walk must find: each records the object it was called on.
struct Recorded {
    const void* self = nullptr;
    std::string what;
};
std::vector<Recorded> g_calls;

struct Interface {
    virtual ~Interface() = default;
    virtual int Value() const = 0;
    int padding[5] = {};
};

// The component is not the first base: its step is reached through an adjusted object pointer.
class SecondBase : public Interface, public Component {
public:
    int Value() const override { return 7; }

protected:
    void Update() override { g_calls.push_back({this, "SecondBase.Update " + std::to_string(Value())}); }
};

class Intermediate : public Component {
protected:
    void Update() override { g_calls.push_back({this, "Intermediate.Update"}); }
};
// Inherits its Update from the class above.
class Inheriting : public Intermediate {};

class Final final : public Component {
protected:
    void Update() final { g_calls.push_back({this, "Final.Update"}); }
    void LateUpdate() override { g_calls.push_back({this, "Final.LateUpdate"}); }
};

// Only a late step: it never appears in Update.
class LateOnly : public Component {
protected:
    void LateUpdate() override { g_calls.push_back({this, "LateOnly.LateUpdate"}); }
};

// Overrides Update, and an Update of its own that extends its base's.
class Extending : public Intermediate {
protected:
    void Update() override {
        Intermediate::Update();
        g_calls.push_back({this, "Extending.Update"});
    }
};

} // namespace

TEST(StepWalk, EveryShapeOfComponentClassGetsItsOwnStepsOnItsOwnObject) {
    Engine engine;
    GameObject& o = GameObject::Create("O");
    const void* second = &o.AddComponent<SecondBase>();
    const void* inheriting = static_cast<const Intermediate*>(&o.AddComponent<Inheriting>());
    const void* final = &o.AddComponent<Final>();
    const void* late = &o.AddComponent<LateOnly>();
    const void* extending = static_cast<const Intermediate*>(&o.AddComponent<Extending>());
    for (int frame = 0; frame < 2; ++frame) {
        g_calls.clear();
        engine.RunFrame();
        std::vector<std::string> what;
        std::vector<const void*> self;
        for (const Recorded& r : g_calls) {
            what.push_back(r.what);
            self.push_back(r.self);
        }
        EXPECT_EQ(what, (std::vector<std::string>{"SecondBase.Update 7", "Intermediate.Update", "Final.Update",
                                                  "Intermediate.Update", "Extending.Update",
                                                  "Final.LateUpdate", "LateOnly.LateUpdate"}));
        EXPECT_EQ(self, (std::vector<const void*>{second, inheriting, final, extending, extending, final, late}));
    }
}
