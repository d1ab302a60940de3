// What game code does to the tree from inside callbacks: destroy a parent, re-parent in OnDestroy, spawn
// while a scene unloads, read systems in any step. Run under AddressSanitizer to see the memory side.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Counts its steps and runs an optional action from OnDestroy or Update.
class Probe : public Component {
public:
    // Static, so the counts can still be read after the probes themselves are gone. The key is the
    // object's name, so objects that share a name share a count.
    static inline std::map<std::string, int> destroyed;
    std::function<void(Probe&)> onDestroy;
    std::function<void(Probe&)> onUpdate;
    int updates = 0;
    int fixedUpdates = 0;
    // Begins true and can only be turned false, so one early fixed step is remembered. A probe
    // that had no fixed step at all also reports true.
    bool startedBeforeFixed = true;
    bool started = false;

protected:
    void Start() override { started = true; }
    void FixedUpdate() override {
        if (!started) startedBeforeFixed = false;
        ++fixedUpdates;
    }
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void OnDestroy() override {
        // Counted before the action runs, so the action cannot lose the count.
        ++destroyed[name()];
        if (onDestroy) onDestroy(*this);
    }
};

GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
    GameObject& o = GameObject::Create(name);
    // The parent is set before the Probe is added, so the component first meets the object in its
    // final place.
    if (parent) o.transform().SetParent(&parent->transform());
    o.AddComponent<Probe>();
    return o;
}

class TreeChange : public ::testing::Test {
protected:
    // The map outlives each test, so the counts of the test before would otherwise leak into this
    // one.
    void SetUp() override { Probe::destroyed.clear(); }
    // As a fixture member the engine is destroyed after the test body has returned. An action
    // still installed on a live probe by then must not use the body's local variables.
    Engine engine;
};

} // namespace

TEST_F(TreeChange, AChildMovedOutOfADestroyedParentLivesOnAndCanBeDestroyedLater) {
    GameObject& parent = Make("Parent");
    GameObject& child = Make("Child", &parent);
    Ref<GameObject> childRef = &child;
    Destroy(&parent);
    // The child was never passed to Destroy; it counts as destroyed because of the parent above
    // it, so moving it out before the frame runs takes that state away.
    EXPECT_TRUE(child.IsDestroyed()) << "goes with its parent unless moved";
    child.transform().SetParent(nullptr);
    EXPECT_FALSE(child.IsDestroyed());
    engine.RunFrame();
    ASSERT_TRUE(childRef);
    EXPECT_EQ(Probe::destroyed["Parent"], 1);
    // count is used because operator[] would insert a zero entry for the name.
    EXPECT_EQ(Probe::destroyed.count("Child"), 0u);
    int before = child.GetComponent<Probe>()->updates;
    engine.RunFrame();
    // Exactly one more: a child listed twice after its move would update twice in a frame, and one
    // dropped from the list not at all.
    EXPECT_EQ(child.GetComponent<Probe>()->updates, before + 1) << "it keeps updating";
    EXPECT_EQ(engine.RootObjects(engine.activeScene()), std::vector<GameObject*>{&child});
    Destroy(&child);
    engine.RunFrame();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(Probe::destroyed["Child"], 1);
}

TEST_F(TreeChange, AnObjectDestroyedAndThenParentedUnderAnotherDestroyedOneGoesOnce) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    Ref<GameObject> ra = &a, rb = &b;
    Destroy(&a);
    Destroy(&b);
    // b can now be reached in two ways, by its own mark and through its doomed parent. The counts
    // of 1 below show that it is still taken down a single time.
    b.transform().SetParent(&a.transform());
    engine.RunFrame();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_EQ(Probe::destroyed["A"], 1);
    EXPECT_EQ(Probe::destroyed["B"], 1);
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(TreeChange, AnOnDestroyMayMoveAChildToALiveParentToKeepIt) {
    GameObject& keeper = Make("Keeper");
    GameObject& ball = Make("Ball");
    GameObject& trail = Make("Trail", &ball);
    Ref<GameObject> trailRef = &trail;
    // This runs while the ball is being destroyed but before the trail's own destruction has
    // begun, which is the last moment at which the trail can still be moved out.
    ball.GetComponent<Probe>()->onDestroy = [&](Probe&) { trail.transform().SetParent(&keeper.transform()); };
    Destroy(&ball);
    engine.RunFrame();
    ASSERT_TRUE(trailRef);
    EXPECT_EQ(Probe::destroyed.count("Trail"), 0u);
    ASSERT_EQ(keeper.transform().childCount(), 1);
    EXPECT_EQ(keeper.transform().GetChild(0), &trail.transform());
    EXPECT_EQ(trail.transform().parent(), &keeper.transform());
    engine.RunFrame();
    // Only more than zero is asked for, so the test does not depend on whether the trail also
    // updated in the frame of its move.
    EXPECT_GT(trail.GetComponent<Probe>()->updates, 0);
}

TEST_F(TreeChange, ADyingObjectCannotMoveOrTakeChildrenAndSaysWhatToDoInstead) {
    test_support::LogCapture log;
    GameObject& keeper = Make("Keeper");
    GameObject& ball = Make("Ball");
    GameObject& spark = Make("Spark", &ball);
    Ref<GameObject> sparkRef = &spark;
    GameObject* orphan = nullptr;
    // The child moves itself once its own destruction has begun: too late, it goes with the ball.
    spark.GetComponent<Probe>()->onDestroy = [&](Probe& p) { p.transform().SetParent(&keeper.transform()); };
    ball.GetComponent<Probe>()->onDestroy = [&](Probe& p) {
        orphan = &GameObject::Create("Orphan");
        // The ball is already going down, so the link is refused and the orphan stays at the root,
        // where it survives the ball.
        orphan->transform().SetParent(&p.transform());
    };
    Destroy(&ball);
    engine.RunFrame();
    EXPECT_FALSE(sparkRef);
    EXPECT_EQ(keeper.transform().childCount(), 0);
    EXPECT_TRUE(log.HasPart("'Spark' is being destroyed and cannot change its parent"));
    EXPECT_TRUE(log.HasPart("'Orphan' cannot become a child of 'Ball', which is being destroyed"));
    // Also guards the next line: if the object cannot be found, the orphan pointer may point at
    // freed memory.
    ASSERT_NE(GameObject::Find("Orphan"), nullptr) << "stays at the root";
    EXPECT_EQ(orphan->transform().parent(), nullptr);
}

TEST_F(TreeChange, ObjectsSpawnedWhileASceneUnloadsAreUnloadedWithItNotCarriedIntoTheNext) {
    test_support::LogCapture log;
    engine.RegisterScene("Next", [](Scene&) { GameObject::Create("NextObject"); });
    GameObject& ball = Make("Ball");
    // The next scene is not in place while the ball is going down, so the burst lands in the scene
    // being unloaded and has to be cleared away in a further pass.
    ball.GetComponent<Probe>()->onDestroy = [](Probe&) {
        GameObject& burst = GameObject::Create("Burst");
        burst.AddComponent<Probe>();
    };
    SceneManager::LoadScene("Next");
    engine.RunFrame();
    EXPECT_EQ(engine.activeScene().name(), "Next");
    EXPECT_EQ(GameObject::Find("Burst"), nullptr);
    EXPECT_EQ(Probe::destroyed["Burst"], 1) << "it had Awake, so it gets OnDestroy";
    EXPECT_TRUE(log.HasPart("were created while the scene 'Untitled' was being unloaded"));
    std::vector<std::string> roots;
    for (GameObject* o : engine.RootObjects(engine.activeScene()))
        roots.push_back(o->name());
    EXPECT_EQ(roots, std::vector<std::string>{"NextObject"});
}

TEST_F(TreeChange, AnOnDestroyThatAlwaysSpawnsCannotHangAnUnload) {
    test_support::LogCapture log;
    engine.RegisterScene("Next", [](Scene&) {});
    // The lambda refers to the outer variable, and each new probe gets a copy that reads this
    // variable again when it runs. Every object destroyed therefore leaves another like it, and
    // the variable has to stay alive throughout the unload.
    std::function<void(Probe&)> respawn = [&](Probe&) {
        GameObject& again = GameObject::Create("Again");
        again.AddComponent<Probe>().onDestroy = respawn;
    };
    Make("Seed").GetComponent<Probe>()->onDestroy = respawn;
    SceneManager::LoadScene("Next");
    engine.RunFrame();
    EXPECT_TRUE(log.HasPart("keeps creating objects while it unloads"));
    EXPECT_EQ(engine.activeScene().name(), "Next");
    respawn = nullptr; // let the engine's end take the last one down quietly
    // Objects that survived the unload still hold their own copies of the action, which clearing
    // the variable does not touch. They are removed one by one, since the engine ends after the
    // captured variable is gone.
    for (GameObject* o : engine.RootObjects(engine.activeScene()))
        if (auto* p = o->GetComponent<Probe>()) p->onDestroy = nullptr;
}

TEST_F(TreeChange, TheStampChangesWithEveryMoveOfTheWorldPoseAndNeverGoesBack) {
    GameObject& p1 = GameObject::Create("P1");
    GameObject& p2 = GameObject::Create("P2");
    GameObject& c = GameObject::Create("C");
    p1.transform().SetLocalPosition({1, 0, 0});
    p2.transform().SetLocalPosition({5, 0, 0});
    c.transform().SetParent(&p1.transform(), false);
    uint64_t last = c.transform().version();
    // The moves run in order, each from the state the last one left: under P2, P2 shifts, back
    // under P1, P1 scales, then to the root.
    std::vector<std::function<void()>> moves = {
        [&] { c.transform().SetParent(&p2.transform(), false); }, // world pose moves, local does not
        [&] {
            // Nothing on C itself is touched here; its stamp has to take in a change made to its
            // parent.
            p2.transform().SetLocalPosition({6, 0, 0});
        },
        [&] { c.transform().SetParent(&p1.transform(), false); },
        [&] {
            // C sits at P1's origin, so its world position stays (1, 0, 0) and only its world
            // scale changes, which must count as well.
            p1.transform().SetLocalScale({2, 2, 2});
        },
        [&] { c.transform().SetParent(nullptr); },
    };
    for (size_t i = 0; i < moves.size(); ++i) {
        moves[i]();
        uint64_t now = c.transform().version();
        // Strictly greater, because the third move brings C back to its first pose. A stamp that
        // returned to its old value would make a reader believe that nothing had happened. The
        // last move shows that the stamp may also rise when the world pose is kept.
        EXPECT_GT(now, last) << "move " << i;
        last = now;
    }
    p1.transform().SetLocalPosition({9, 9, 0}); // no longer an ancestor
    EXPECT_EQ(c.transform().version(), last);
}

TEST_F(TreeChange, AMissingSystemIsAClearSetUpFaultAndNothingCreatesOne) {
    class Late : public EngineSystem {
    public:
        int steps = 0;
        void EndOfFrame() override { ++steps; }
    };
    EXPECT_EQ(engine.FindSystem<Late>(), nullptr);
    // Written out and not as EXPECT_THROW, because the text of the message is checked too.
    try {
        engine.System<Late>();
        FAIL() << "a getter must not create";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("install it with engine.AddSystem<"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(engine.FindSystem<Late>(), nullptr);
    // Installed from inside a step: it joins at the next step, and the walk over the systems goes on.
    Make("Installer").GetComponent<Probe>()->onUpdate = [&](Probe&) {
        // Update runs each frame and a second AddSystem of the same type throws, so the lookup has
        // to come first.
        if (!engine.FindSystem<Late>()) engine.AddSystem<Late>();
    };
    engine.RunFrame();
    ASSERT_NE(engine.FindSystem<Late>(), nullptr);
    // Installed during Update, the system still takes part in the end of that same frame, so the
    // count is 1 and not 0.
    EXPECT_EQ(engine.System<Late>().steps, 1);
    EXPECT_THROW(engine.AddSystem<Late>(), std::logic_error);
}

TEST_F(TreeChange, RoutinesStartedWhileOthersAreStoppedOrClearedDoNotBreakTheWalk) {
    // Runs its function from the destructor. As a local of a coroutine it fires when the suspended
    // coroutine is destroyed, which is how stopping a routine comes to run code here.
    struct OnExit {
        std::function<void()> fn;
        ~OnExit() {
            if (fn) fn();
        }
    };
    GameObject& host = Make("Host");
    GameObject& other = Make("Other");
    Probe& h = *host.GetComponent<Probe>();
    Probe& o = *other.GetComponent<Probe>();
    int spawned = 0;
    // The closure has a name because its coroutines use its captures through it. Called on a
    // temporary, they would be left with a dangling closure once the statement ended.
    auto waiter = [&]() -> Routine {
        OnExit exit{[&] {
            // Stopping this routine starts many more: the list grows under StopAll's feet.
            for (int i = 0; i < 64; ++i)
                o.StartCoroutine([](int& n) -> Routine {
                    // The counter comes in as a parameter, which is kept in the coroutine's frame.
                    // The lambda itself is a temporary that is gone before the routine resumes, so
                    // a capture would dangle.
                    ++n;
                    co_await NextFrame();
                }(spawned));
        }};
        // Far longer than the frames run here, so all eight routines are still suspended when they
        // are stopped.
        co_await WaitForSeconds(100);
    };
    for (int i = 0; i < 8; ++i)
        h.StartCoroutine(waiter());
    engine.RunFrame();
    h.StopAllCoroutines();
    // Each of the 8 stopped routines starts 64, which gives 512, and each has run as far as its
    // first wait by the time StartCoroutine returns.
    EXPECT_EQ(spawned, 8 * 64);
    // The new routines belong to the other probe, so stopping those of h leaves them running.
    EXPECT_EQ(engine.routines().RunningCount(), 8u * 64u);
    engine.RunFrame();
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(TreeChange, AThrowingSceneLoadedHandlerIsLoggedAndTheFrameStillEnds) {
    class EndCounter : public EngineSystem {
    public:
        int ends = 0;
        void EndOfFrame() override { ++ends; }
    };
    test_support::LogCapture log;
    auto& counter = engine.AddSystem<EndCounter>();
    engine.RegisterScene("Next", [](Scene&) {});
    bool secondRan = false;
    engine.sceneLoaded().Add([](Scene&) { throw std::runtime_error("handler broke"); });
    // An int is no std::exception and has no message, so it needs a catch of its own and is logged
    // as "unknown exception".
    engine.sceneLoaded().Add([](Scene&) { throw 7; });
    engine.sceneLoaded().Add([&](Scene&) { secondRan = true; });
    SceneManager::LoadScene("Next");
    engine.RunFrame();
    EXPECT_TRUE(secondRan);
    EXPECT_EQ(counter.ends, 1);
    // The phase is back at 0 after the frame, so the exceptions did not leave the engine in the
    // middle of a step.
    EXPECT_EQ(engine.framePhase(), 0);
    EXPECT_TRUE(log.HasPart("handler broke"));
    EXPECT_TRUE(log.HasPart("unknown exception"));
}

TEST_F(TreeChange, AHandlerOfADestroyedComponentIsSkippedAndScopedConnectionsRemoveThemselves) {
    struct Listener : Component {
        int heard = 0;
        void Hear(int) { ++heard; }
    };
    Event<void(int)> event;
    GameObject& object = GameObject::Create("L");
    Listener& listener = object.AddComponent<Listener>();
    event.Add(&listener, &Listener::Hear);
    event.Invoke(1);
    EXPECT_EQ(listener.heard, 1);
    Destroy(&object);
    engine.RunFrame();
    event.Invoke(2); // the component is freed: calling it would read freed memory
    EXPECT_EQ(event.Count(), 0u);

    int heard = 0;
    {
        ScopedConnection c = event.Connect([&](int) { ++heard; });
        event.Invoke(3);
        // The connection has to find its handler at the new address, or the call below would not
        // be heard.
        Event<void(int)> moved(std::move(event)); // the connection follows the event
        moved.Invoke(4);
        EXPECT_TRUE(c.connected());
        // moved is declared after c and so destroyed before it. Moving the handler back keeps it
        // alive until c ends and disconnects it from event.
        event = std::move(moved);
    }
    event.Invoke(5);
    // Calls 3 and 4 were heard; 5 came after the connection's scope had closed.
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(event.Count(), 0u);
    // Declared outside the block so that it outlives the event it is connected to.
    ScopedConnection outlives;
    {
        Event<void(int)> shortLived;
        outlives = shortLived.Connect([](int) {});
    }
    EXPECT_FALSE(outlives.connected());
    outlives.Disconnect(); // harmless once the event is gone
}

TEST_F(TreeChange, ANewScenesComponentsStartBeforeTheirFirstFixedStepAndMissNone) {
    class StepCounter : public EngineSystem {
    public:
        int steps = 0;
        void FixedStep(float) override { ++steps; }
    };
    auto& counter = engine.AddSystem<StepCounter>();
    engine.RegisterScene("Level", [](Scene&) { Make("InLevel"); });
    // Loads at every point of the fixed-step rhythm (a step every 1.2 frames at 60 frames a second).
    for (int load = 0; load < 6; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        SceneManager::LoadScene("Level");
        engine.RunFrame();
        // The scene was built at the end of the frame just run, after that frame's fixed steps.
        // Steps counted from here on are the ones its probe must have seen.
        int stepsAtLoad = counter.steps;
        engine.Run(7);
        Probe* p = GameObject::Find("InLevel")->GetComponent<Probe>();
        EXPECT_TRUE(p->startedBeforeFixed);
        EXPECT_EQ(p->fixedUpdates, counter.steps - stepsAtLoad) << "every physics step of the scene's life";
        // Five steps take six frames, and a load with its run takes 8 frames, or 9 when the number
        // is odd. The second load thus begins after 8 frames and the third after 17, at places 2
        // and 5 of the six-frame rhythm.
        engine.Run(load % 2);
    }
}

TEST(EngineLife, EveryEngineStartsWithThePortraitScreenOfItsDisplay) {
    {
        Engine engine;
        // Screen is reached through static calls, so without a reset by the new engine this
        // orientation would carry over.
        Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
        EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    }
    Engine engine;
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::width(), engine.display().width());
}
