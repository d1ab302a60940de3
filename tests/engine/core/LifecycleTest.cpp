/*
 * Checks when the engine calls a component's steps, by having Recorder components write "tag.Step"
 * lines to one global log and comparing it with the expected order. Awake, OnEnable and OnDisable
 * come straight from the call that causes them, while Start and the updates need RunFrame and
 * destruction waits for the end of a frame. Other tests cover refs, logged exceptions and
 * component look-ups.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Shared by all recorders, so the order between objects shows too. The fixture clears it before
// each test.
std::vector<std::string> g_log;

// Writes one line per step. onUpdate runs after the Update line is written, so whatever it causes
// is logged behind that line.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "R") : tag_(std::move(tag)) {}
    std::function<void(Recorder&)> onUpdate;

protected:
    void Awake() override { g_log.push_back(tag_ + ".Awake"); }
    void OnEnable() override { g_log.push_back(tag_ + ".OnEnable"); }
    void Start() override { g_log.push_back(tag_ + ".Start"); }
    void FixedUpdate() override { g_log.push_back(tag_ + ".FixedUpdate"); }
    void Update() override {
        g_log.push_back(tag_ + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { g_log.push_back(tag_ + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(tag_ + ".OnDestroy"); }

private:
    std::string tag_;
};

class Thrower : public Component {
protected:
    void Update() override { throw std::runtime_error("boom"); }
};


// The engine is a member, so it exists before SetUp clears the log and lives until the test's body
// has ended. Objects are made by the static GameObject::Create, which is not told the engine.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    Engine engine{EngineOptions{}};
};

// Drops each line that contains the step's name anywhere. "FixedUpdate" is specific enough, but
// "Update" would take the FixedUpdate and LateUpdate lines with it.
std::vector<std::string> Without(const std::vector<std::string>& log, const std::string& step) {
    std::vector<std::string> out;
    for (auto& l : log)
        if (l.find(step) == std::string::npos) out.push_back(l);
    return out;
}

}  // namespace

TEST_F(LifecycleTest, StepsRunInTheEngineOrderFromCreationToDestruction) {
    GameObject& object = GameObject::Create("A");
    object.AddComponent<Recorder>("a");
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    engine.RunFrame();  // first frame: no time has passed, so no fixed step
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    g_log.clear();
    // Called between frames, so the object still gets the whole next frame, Update and LateUpdate
    // included, before OnDisable and OnDestroy.
    Destroy(&object);
    EXPECT_TRUE(g_log.empty()) << "destruction waits for the end of the frame";
    engine.RunFrame();
    // Fixed steps depend on the time accumulated so far, so they are left out of the comparison.
    auto frame = Without(g_log, "FixedUpdate");
    EXPECT_EQ(frame, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

// B is made before A, so the expected order can't come from sorting by name. Both Starts come
// before the first Update: a component may rely on the others having started.
TEST_F(LifecycleTest, StartRunsInCreationOrderBeforeAnyUpdateOfThatPhase) {
    GameObject::Create("B").AddComponent<Recorder>("b");
    GameObject::Create("A").AddComponent<Recorder>("a");
    g_log.clear();
    engine.RunFrame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"b.Start", "a.Start", "b.Update", "a.Update", "b.LateUpdate",
                                               "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentsMadeDuringUpdateStartAndUpdateNextFrame) {
    auto& spawner = GameObject::Create("S").AddComponent<Recorder>("s");
    bool spawned = false;
    spawner.onUpdate = [&](Recorder&) {
        // The callback runs in each Update; without the flag the second frame would spawn another
        // object and its lines would spoil the expected log.
        if (spawned) return;
        spawned = true;
        GameObject::Create("N").AddComponent<Recorder>("n");
    };
    engine.RunFrame();
    // Awake and OnEnable run inside AddComponent, in the middle of s.Update. The new component
    // gets no LateUpdate in this frame, since it has not started yet.
    EXPECT_EQ(g_log, (std::vector<std::string>{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "n.Awake",
                                               "n.OnEnable", "s.LateUpdate"}));
    g_log.clear();
    engine.RunFrame();
    auto frame = Without(g_log, "FixedUpdate");
    EXPECT_EQ(frame, (std::vector<std::string>{"n.Start", "s.Update", "n.Update", "s.LateUpdate", "n.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedUpdateRunsOncePerFixedStepOfAccumulatedTime) {
    GameObject::Create("A").AddComponent<Recorder>("a");
    engine.Run(61);  // 60 frames of 1/60 s after the first: 1 s of game time
    int fixed = 0;
    for (auto& l : g_log) fixed += l == "a.FixedUpdate";
    // 50 steps in one second mean a fixed step of 0.02 s. That is longer than a frame of 1/60 s,
    // so some frames have no fixed step.
    EXPECT_EQ(fixed, 50);
}

TEST_F(LifecycleTest, DeactivatingDisablesTheHierarchyAndActivatingEnablesIt) {
    GameObject& parent = GameObject::Create("P");
    GameObject& child = GameObject::Create("C");
    child.transform().SetParent(&parent.transform());
    parent.AddComponent<Recorder>("p");
    child.AddComponent<Recorder>("c");
    g_log.clear();
    // Takes effect at once, without a frame, and reaches the parent's component before the
    // child's. The child was never switched off itself; it is inactive through its parent.
    parent.SetActive(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child.activeInHierarchy());
    g_log.clear();
    engine.RunFrame();
    EXPECT_TRUE(g_log.empty()) << "inactive objects get no steps";
    parent.SetActive(true);
    // Only OnEnable is repeated; Awake ran when the components were added and doesn't come again.
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

// The object is switched off before the component is added, so AddComponent runs no step at all.
// Activation then makes up for Awake, followed by OnEnable, before any frame.
TEST_F(LifecycleTest, AwakeWaitsUntilAnInactiveObjectIsFirstActivated) {
    GameObject& object = GameObject::Create("A");
    object.SetActive(false);
    object.AddComponent<Recorder>("a");
    EXPECT_TRUE(g_log.empty());
    object.SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(LifecycleTest, RefsTurnEmptyWhenTheObjectIsRemoved) {
    GameObject& parent = GameObject::Create("P");
    GameObject& child = GameObject::Create("C");
    child.transform().SetParent(&parent.transform());
    Ref<Recorder> component = &child.AddComponent<Recorder>();
    Ref<GameObject> childRef = &child;
    // Destroying the parent takes the child and its component along, so both refs turn empty and
    // no object is left in the engine.
    Destroy(&parent);
    EXPECT_TRUE(component) << "still there until the end of the frame";
    engine.RunFrame();
    EXPECT_FALSE(component);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(LifecycleTest, AnExceptionInAStepIsLoggedWithTheObjectAndTheFrameGoesOn) {
    test_support::LogCapture capture;
    // The throwing object is made first, so the Update of "Good" comes after the exception and
    // proves that the loop went on.
    GameObject::Create("Bad").AddComponent<Thrower>();
    GameObject::Create("Good").AddComponent<Recorder>("g");
    engine.RunFrame();
    EXPECT_TRUE(capture.HasPart("GameObject 'Bad' Update: boom"));
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "g.Update"), g_log.end());
}

TEST_F(LifecycleTest, DisabledComponentsSkipUpdateAndGetStartWhenEnabled) {
    auto& r = GameObject::Create("A").AddComponent<Recorder>("a");
    g_log.clear();
    // Disabled before its first frame, the component has not started. Start is put off, not lost:
    // it comes in the first frame after enabling, ahead of Update.
    r.SetEnabled(false);
    engine.RunFrame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnDisable"}));
    g_log.clear();
    r.SetEnabled(true);
    engine.RunFrame();
    auto frame = Without(g_log, "FixedUpdate");
    EXPECT_EQ(frame, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentLookUpsFollowEveryChangeOfTheObjectsComponents) {
    struct Base : Component {};
    struct Derived final : Base {};
    struct Other final : Component {};
    GameObject& o = GameObject::Create("O");
    EXPECT_EQ(o.GetComponent<Base>(), nullptr); // a miss, remembered until the components change
    EXPECT_EQ(o.GetComponent<Other>(), nullptr);
    // Adding a component has to drop the remembered misses; otherwise the look-up of Base would go
    // on answering null. A base type finds the derived component.
    Derived& d = o.AddComponent<Derived>();
    EXPECT_EQ(o.GetComponent<Base>(), &d);
    EXPECT_EQ(o.GetComponent<Derived>(), &d);
    EXPECT_EQ(o.GetComponent<Other>(), nullptr);
    EXPECT_EQ(o.GetComponent<Transform>(), &o.transform());
    // More types asked than the object remembers: the answers stay right.
    struct A final : Component {};
    struct B final : Component {};
    struct C final : Component {};
    struct D final : Component {};
    struct E final : Component {};
    // The later rounds ask again for types that others may have pushed out, and both hits and
    // misses must come out the same.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(o.GetComponent<A>(), nullptr);
        EXPECT_EQ(o.GetComponent<B>(), nullptr);
        EXPECT_EQ(o.GetComponent<C>(), nullptr);
        EXPECT_EQ(o.GetComponent<D>(), nullptr);
        EXPECT_EQ(o.GetComponent<E>(), nullptr);
        EXPECT_EQ(o.GetComponent<Base>(), &d);
        // Both the transform and d are Components; the transform is the one found.
        EXPECT_EQ(o.GetComponent<Component>(), &o.transform());
    }
    // A component destroyed alone disappears from look-ups at once, before the frame ends.
    // Destroying the whole object, as further down, leaves its components to be found until then.
    Destroy(&d);
    EXPECT_EQ(o.GetComponent<Base>(), nullptr) << "gone for look-ups from the moment it is destroyed";
    engine.RunFrame();
    EXPECT_EQ(o.GetComponent<Derived>(), nullptr);
    Other& other = o.AddComponent<Other>();
    EXPECT_EQ(o.GetComponent<Other>(), &other);
    Derived& again = o.AddComponent<Derived>();
    EXPECT_EQ(o.GetComponent<Base>(), &again);
    Destroy(&o);
    EXPECT_EQ(o.GetComponent<Other>(), &other) << "an object's components live until the end of the frame";
    // The references to other and again are dead after this frame.
    engine.RunFrame();
}
