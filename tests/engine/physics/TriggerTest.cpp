#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using physics_test::RunSteps;
using physics_test::TriggerLog;

namespace {

// How the follower is built: on a kinematic rigid body (as the game builds it), or a trigger with no rigid
// body, which is static like the walls and pickups and so reports none of them.
enum class FollowerKind { KinematicBody, BareTrigger };

struct Scene {
    GameObject* follower = nullptr;
    TriggerLog* followerLog = nullptr;
    TriggerLog* wallLog = nullptr;
    TriggerLog* pickupLog = nullptr;
};

Scene Build(FollowerKind kind) {
    Scene s;
    GameObject& wall = GameObject::Create("Wall");
    wall.transform().SetPosition({3, 0, 6});
    wall.AddComponent<BoxCollider>().SetSize({1, 4, 1});
    s.wallLog = &wall.AddComponent<TriggerLog>();

    GameObject& pickup = GameObject::Create("Score");
    pickup.transform().SetPosition({6, 0, 6});
    pickup.AddComponent<SphereCollider>().SetIsTrigger(true);
    s.pickupLog = &pickup.AddComponent<TriggerLog>();

    GameObject& follower = GameObject::Create("FllowSphere");
    follower.transform().SetPosition({0, 0, 6});
    SphereCollider& sphere = follower.AddComponent<SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetRadius(0.25f);
    if (kind == FollowerKind::KinematicBody) follower.AddComponent<Rigidbody>().SetIsKinematic(true);
    s.followerLog = &follower.AddComponent<TriggerLog>();
    s.follower = &follower;
    return s;
}

// Moves the follower by code, a little each frame, until it reaches x.
void MoveFollowerTo(Engine& engine, Scene& s, float x) {
    Transform& t = s.follower->transform();
    while (std::fabs(t.position().x - x) > 1e-4f) {
        Vector3 p = t.position();
        p.x = Mathf::MoveTowards(p.x, x, 0.1f);
        t.SetPosition(p);
        engine.RunFrame();
    }
    RunSteps(engine, 2);
}

TEST(TriggerTest, AKinematicTriggerReportsStaticWallsAndPickupsOncePerEntryToBothObjects) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Scene s = Build(FollowerKind::KinematicBody);

    MoveFollowerTo(engine, s, 3.0f);  // inside the wall
    EXPECT_EQ(s.followerLog->Count("Wall"), 1);
    EXPECT_EQ(s.wallLog->Count("FllowSphere"), 1);
    RunSteps(engine, 30);  // staying inside reports nothing more
    EXPECT_EQ(s.followerLog->Count("Wall"), 1);

    MoveFollowerTo(engine, s, 6.0f);  // through the wall and into the pickup
    EXPECT_EQ(s.followerLog->Count("Wall"), 1);
    EXPECT_EQ(s.followerLog->Count("Score"), 1);
    EXPECT_EQ(s.pickupLog->Count("FllowSphere"), 1);
    RunSteps(engine, 30);
    EXPECT_EQ(s.followerLog->Count("Score"), 1);

    MoveFollowerTo(engine, s, 0.0f);  // back out of the pickup and through the wall: a second wall entry
    EXPECT_EQ(s.followerLog->Count("Score"), 1);
    EXPECT_EQ(s.followerLog->Count("Wall"), 2);
    MoveFollowerTo(engine, s, 6.0f);  // and again: a second pickup entry
    EXPECT_EQ(s.followerLog->Count("Score"), 2);
    EXPECT_EQ(s.followerLog->Count("Wall"), 3);
    EXPECT_EQ(s.wallLog->Count("FllowSphere"), 3);
    EXPECT_EQ(s.pickupLog->Count("FllowSphere"), 2);
    EXPECT_EQ(s.followerLog->others.size(), 5u);
}

TEST(TriggerTest, ATeleportIntoAWallIsReported) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Scene s = Build(FollowerKind::KinematicBody);
    RunSteps(engine, 40);  // long enough for anything that may sleep to fall asleep
    s.follower->transform().SetPosition({3, 1, 6});
    RunSteps(engine, 1);
    EXPECT_EQ(s.followerLog->Count("Wall"), 1);
}

TEST(TriggerTest, CollidersWithoutRigidBodiesNeverReportEachOther) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Scene s = Build(FollowerKind::BareTrigger);
    // A second pickup that overlaps the wall from the start.
    GameObject& stuck = GameObject::Create("Score");
    stuck.transform().SetPosition({3, 1, 6});
    stuck.AddComponent<SphereCollider>().SetIsTrigger(true);
    TriggerLog& stuckLog = stuck.AddComponent<TriggerLog>();

    MoveFollowerTo(engine, s, 6.0f);                // through the wall into the pickup
    s.follower->transform().SetPosition({3, 0, 6}); // and a jump back into the wall
    RunSteps(engine, 2);
    EXPECT_TRUE(s.followerLog->others.empty());
    EXPECT_TRUE(s.wallLog->others.empty());
    EXPECT_TRUE(s.pickupLog->others.empty());
    EXPECT_TRUE(stuckLog.others.empty());

    // Giving the follower a kinematic rigid body makes it report what it is in.
    s.follower->AddComponent<Rigidbody>().SetIsKinematic(true);
    RunSteps(engine, 2);
    EXPECT_EQ(s.followerLog->Count("Wall"), 1);
    EXPECT_TRUE(stuckLog.others.empty());
}

TEST(TriggerTest, AWallMovedByCodeOntoAStillTriggerIsReported) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Scene s = Build(FollowerKind::KinematicBody);
    RunSteps(engine, 40);
    GameObject* wall = GameObject::Find("Wall");
    wall->transform().SetPosition({0, 0, 6});
    RunSteps(engine, 1);
    EXPECT_EQ(s.followerLog->Count("Wall"), 1);
    EXPECT_EQ(s.wallLog->Count("FllowSphere"), 1);
}

TEST(TriggerTest, AFallingBallEntersATriggerOnce) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    GameObject& zone = GameObject::Create("Zone");
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    zone.GetComponent<BoxCollider>()->SetSize({4, 1, 1});
    TriggerLog& zoneLog = zone.AddComponent<TriggerLog>();
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({0, 3, 0});
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<Rigidbody>();
    TriggerLog& ballLog = ball.AddComponent<TriggerLog>();
    RunSteps(engine, 100);
    EXPECT_LT(ball.transform().position().y, -3.0f);
    EXPECT_EQ(zoneLog.Count("Ball"), 1);
    EXPECT_EQ(ballLog.Count("Zone"), 1);
}

TEST(TriggerTest, ContactsReachTheRigidBodysObjectForAChildsCollider) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    GameObject& zone = GameObject::Create("Zone");
    zone.transform().SetPosition({2, 0, 0});
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    GameObject& body = GameObject::Create("Body");
    Rigidbody& rb = body.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    TriggerLog& bodyLog = body.AddComponent<TriggerLog>();
    GameObject& child = GameObject::Create("Child");
    child.transform().SetParent(&body.transform());
    child.transform().SetLocalPosition({0, 0, 0});
    child.AddComponent<SphereCollider>().SetRadius(0.2f);
    TriggerLog& childLog = child.AddComponent<TriggerLog>();
    RunSteps(engine, 1);
    EXPECT_EQ(child.GetComponent<SphereCollider>()->attachedRigidbody(), &rb);
    EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 2);  // the zone's and the rigid body's: the child has none
    // The child sits at a local offset on the parent's body: moving the child brings its shape to the zone.
    child.transform().SetLocalPosition({2, 0, 0});
    RunSteps(engine, 2);
    EXPECT_EQ(childLog.Count("Zone"), 1);
    EXPECT_EQ(bodyLog.Count("Zone"), 1);
    EXPECT_EQ(body.transform().position(), Vector3(0, 0, 0));
}

TEST(TriggerTest, ChildCollidersMoveWithTheParentsBody) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    GameObject& body = GameObject::Create("Body");
    body.AddComponent<Rigidbody>();
    GameObject& child = GameObject::Create("Child");
    child.transform().SetParent(&body.transform());
    child.transform().SetLocalPosition({1, 0, 0});
    child.AddComponent<BoxCollider>();
    GameObject& zone = GameObject::Create("Zone");
    zone.transform().SetPosition({1, -2, 0});
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    TriggerLog& zoneLog = zone.AddComponent<TriggerLog>();
    RunSteps(engine, 40);  // falls about 2 m: the child's box reaches the zone below it
    EXPECT_LT(child.transform().position().y, -1.0f);
    EXPECT_EQ(zoneLog.Count("Child"), 1);
}

TEST(TriggerTest, ScaleChangesRebuildTheShape) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Scene s = Build(FollowerKind::KinematicBody);
    s.follower->transform().SetPosition({4.5f, 0, 6});
    RunSteps(engine, 3);
    ASSERT_EQ(s.followerLog->Count("Wall"), 0);
    GameObject::Find("Wall")->transform().SetLocalScale({4, 1, 1});  // now spans x 1..5
    RunSteps(engine, 1);
    EXPECT_EQ(s.followerLog->Count("Wall"), 1);
}

TEST(TriggerTest, SphereRadiusScalesWithTheLargerOfXAndY) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Scene s = Build(FollowerKind::KinematicBody);
    s.follower->transform().SetPosition({1.5f, 0, 6});  // wall edge at 2.5: the radius 0.25 misses
    RunSteps(engine, 3);
    ASSERT_EQ(s.followerLog->Count("Wall"), 0);
    s.follower->transform().SetLocalScale({1, 5, 1});  // radius 1.25 reaches 2.75
    RunSteps(engine, 1);
    EXPECT_EQ(s.followerLog->Count("Wall"), 1);
}

TEST(TriggerTest, InactiveCollidersReportNothingUntilActivated) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Scene s = Build(FollowerKind::KinematicBody);
    GameObject* wall = GameObject::Find("Wall");
    wall->SetActive(false);
    s.follower->transform().SetPosition({3, 0, 6});
    RunSteps(engine, 3);
    EXPECT_EQ(s.followerLog->Count("Wall"), 0);
    wall->SetActive(true);
    RunSteps(engine, 2);
    EXPECT_EQ(s.followerLog->Count("Wall"), 1);
    EXPECT_EQ(s.wallLog->Count("FllowSphere"), 1);
}

TEST(TriggerTest, DestroyingObjectsMidContactIsSafe) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Scene s = Build(FollowerKind::KinematicBody);
    // The follower destroys the wall it touches during the delivery: the wall, on its way out, is not
    // told any more, and its body goes at the end of the frame.
    s.followerLog->onEnter = [](Collider& other) { Destroy(&other.gameObject()); };
    s.follower->transform().SetPosition({3, 0, 6});
    RunSteps(engine, 1);
    EXPECT_EQ(s.followerLog->Count("Wall"), 1);
    EXPECT_EQ(GameObject::Find("Wall"), nullptr);
    EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 3);  // follower (body and trigger body) and pickup
    s.follower->transform().SetPosition({6, 0, 6});
    RunSteps(engine, 2);
    EXPECT_EQ(GameObject::Find("Score"), nullptr);
    EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 2);

    // A ball resting in a trigger is destroyed while the contact lasts.
    GameObject& zone = GameObject::Create("Zone");
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    TriggerLog& zoneLog = zone.AddComponent<TriggerLog>();
    GameObject& ball = GameObject::Create("Ball");
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<Rigidbody>().SetUseGravity(false);
    RunSteps(engine, 2);
    ASSERT_EQ(zoneLog.Count("Ball"), 1);
    Destroy(&ball);
    RunSteps(engine, 5);
    EXPECT_EQ(zoneLog.others.size(), 1u);
    EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 3);  // the zone and the follower's two
}

TEST(TriggerTest, DestroyingAColliderComponentLeavesTheBodyWithoutIt) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Scene s = Build(FollowerKind::KinematicBody);
    Destroy(GameObject::Find("Wall")->GetComponent<BoxCollider>());
    engine.RunFrame();
    s.follower->transform().SetPosition({3, 0, 6});
    RunSteps(engine, 3);
    EXPECT_EQ(s.followerLog->Count("Wall"), 0);
}

}  // namespace

namespace {

TEST(TriggerTest, AColliderReparentedOntoARigidBodyMovesWithItAndStaysWhenMovedAway) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    GameObject& zone = GameObject::Create("Zone");
    zone.transform().SetPosition({0, -3, 0});
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    zone.GetComponent<BoxCollider>()->SetSize({4, 1, 1});
    TriggerLog& zoneLog = zone.AddComponent<TriggerLog>();

    GameObject& ball = GameObject::Create("Ball");
    Rigidbody& rb = ball.AddComponent<Rigidbody>();
    GameObject& shape = GameObject::Create("Shape"); // a static box beside the falling ball
    shape.transform().SetPosition({0, 0, 0});
    shape.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 1});
    RunSteps(engine, 1);
    shape.transform().SetParent(&ball.transform());
    EXPECT_EQ(shape.GetComponent<BoxCollider>()->attachedRigidbody(), &rb);
    RunSteps(engine, 50); // falls through the zone: the box went with the ball
    EXPECT_LT(shape.transform().position().y, -4.0f);
    EXPECT_EQ(zoneLog.Count("Shape"), 1);

    // Taken off the ball, the box is static again where it was left, and the ball falls on without it.
    Vector3 left = shape.transform().position();
    shape.transform().SetParent(nullptr);
    RunSteps(engine, 5);
    EXPECT_EQ(shape.transform().position(), left);
    EXPECT_LT(ball.transform().position().y, left.y - 0.5f);
}

// Everything OnTriggerEnter may do to the objects of the same step's other contacts.
TEST(TriggerTest, DeliverySurvivesHandlersThatChangeTheWorld) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Scene s = Build(FollowerKind::KinematicBody);
    std::vector<TriggerLog*> pickupLogs; // two of them are destroyed: counted outside
    int reportedPickups = 0;
    for (int i = 0; i < 3; ++i) {
        GameObject& pickup = GameObject::Create("Cluster");
        pickup.transform().SetPosition({-3, 0, 6});
        pickup.AddComponent<SphereCollider>().SetIsTrigger(true);
        pickupLogs.push_back(&pickup.AddComponent<TriggerLog>());
        pickupLogs.back()->onEnter = [&reportedPickups](Collider& other) {
            reportedPickups += other.gameObject().name() == "FllowSphere";
        };
    }
    GameObject& spare = GameObject::Create("Spare");
    spare.transform().SetPosition({-3, 0, 6});
    spare.AddComponent<BoxCollider>();
    TriggerLog& spareLog = spare.AddComponent<TriggerLog>();
    Transform& follower = s.follower->transform();

    bool first = true;
    long long stepsInside = -1;
    s.followerLog->onEnter = [&](Collider& other) {
        if (!first || other.gameObject().name() != "Cluster") return;
        first = false;
        // Destroy the other pickups, take the spare's collider away, keep the one reported: it is moved
        // onto the follower. A new trigger appears where the follower is.
        for (TriggerLog* log : pickupLogs)
            if (&log->gameObject() != &other.gameObject()) Destroy(&log->gameObject());
        Destroy(spare.GetComponent<BoxCollider>());
        other.transform().SetParent(&follower);
        GameObject& late = GameObject::Create("Late");
        late.transform().SetPosition(follower.position());
        late.AddComponent<SphereCollider>().SetIsTrigger(true);
        // Systems can be read, and a nested step is refused.
        PhysicsWorld& world = PhysicsWorld::Get();
        stepsInside = world.stepCount();
        world.FixedStep(0.02f);
        EXPECT_EQ(world.stepCount(), stepsInside);
        EXPECT_NE(engine.FindSystem<PhysicsWorld>(), nullptr);
    };
    follower.SetPosition({-3, 0, 6});
    RunSteps(engine, 3);

    ASSERT_FALSE(first);
    EXPECT_EQ(s.followerLog->Count("Cluster"), 1) << "the destroyed ones are not reported";
    EXPECT_EQ(reportedPickups, 1);
    EXPECT_LE(spareLog.others.size(), 1u) << "at most the contact delivered before its collider went";
    // Made during delivery, reported from the next step: once for the follower's sphere and once for the
    // pickup that now rides on the follower's body.
    EXPECT_EQ(s.followerLog->Count("Late"), 2);
    EXPECT_EQ(GameObject::Find("Cluster")->transform().parent(), &follower);
    // The follower's body and trigger stand-in, the moved pickup's stand-in on the follower, the late
    // trigger, the wall and the first pickup.
    EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 6);
    // The pickup now moves with the follower and is part of it: no contact between the two.
    follower.SetPosition({-3, 2, 6});
    RunSteps(engine, 2);
    EXPECT_NEAR(GameObject::Find("Cluster")->transform().position().y, 2.0f, 1e-4f);
    EXPECT_EQ(s.followerLog->Count("Cluster"), 1);
}

} // namespace

namespace {

TEST(TriggerTest, AHandlerThatThrowsAnythingLeavesTheWorldSteppable) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Scene s = Build(FollowerKind::KinematicBody);
    PhysicsWorld& world = PhysicsWorld::Get();
    s.followerLog->onEnter = [](Collider&) { throw 7; };
    s.follower->transform().SetPosition({3, 0, 6});
    try {
        world.FixedStep(0.02f); // the handler's int may or may not get past the component guard
    } catch (...) {
    }
    ASSERT_EQ(s.followerLog->Count("Wall"), 1);
    s.followerLog->onEnter = nullptr;
    const long long steps = world.stepCount();
    s.follower->transform().SetPosition({6, 0, 6});
    world.FixedStep(0.02f);
    EXPECT_EQ(world.stepCount(), steps + 1);
    EXPECT_EQ(s.followerLog->Count("Score"), 1);
}

} // namespace

namespace {

// A kinematic trigger sphere standing at the origin, logging what meets it.
TriggerLog& StillFollower() {
    GameObject& follower = GameObject::Create("Follower");
    follower.transform().SetPosition({0, 0, 6});
    follower.AddComponent<SphereCollider>().SetIsTrigger(true);
    follower.AddComponent<Rigidbody>().SetIsKinematic(true);
    return follower.AddComponent<TriggerLog>();
}

// Fixed walls changed from inside OnTriggerEnter in every way the sync has to notice, then each brought onto
// the still follower one at a time: each must be reported where its transform put it.
TEST(TriggerTest, FixedCollidersChangedFromAHandlerFollowTheirTransforms) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    TriggerLog& log = StillFollower();
    auto wall = [](const char* name, float x) -> GameObject& {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition({x, 10, 6});
        o.AddComponent<BoxCollider>();
        return o;
    };
    GameObject& toggled = wall("Toggled", 10);
    GameObject& sleeper = wall("Sleeper", 12);  // disabled in the handler, moved, enabled later
    GameObject& doubled = wall("Doubled", 14);  // two colliders; one goes
    doubled.AddComponent<SphereCollider>();
    GameObject& adopted = wall("Adopted", 16);
    GameObject& carrier = GameObject::Create("Carrier");
    carrier.transform().SetPosition({16, 20, 6});
    GameObject& doomed = wall("Doomed", 18);
    GameObject* late = nullptr;

    GameObject& start = GameObject::Create("Start");
    start.transform().SetPosition({2, 0, 6});
    start.AddComponent<SphereCollider>().SetIsTrigger(true);
    bool handled = false;
    log.onEnter = [&](Collider& other) {
        if (handled || other.gameObject().name() != "Start") return;
        handled = true;
        BoxCollider& t = *toggled.GetComponent<BoxCollider>();
        t.SetEnabled(false);
        t.SetEnabled(true);
        toggled.transform().SetPosition({10, 12, 6});
        sleeper.GetComponent<BoxCollider>()->SetEnabled(false);
        sleeper.transform().SetPosition({12, 12, 6});
        Destroy(doubled.GetComponent<BoxCollider>());
        adopted.transform().SetParent(&carrier.transform());
        doomed.transform().SetPosition({18, 12, 6});
        Destroy(&doomed);
        late = &wall("Late", 20);
    };
    log.transform().SetPosition({2, 0, 6});
    RunSteps(engine, 3);
    ASSERT_TRUE(handled);
    ASSERT_NE(late, nullptr);
    RunSteps(engine, 2);

    Vector3 onFollower = log.transform().position();
    struct Case {
        const char* name;
        Transform* moved;
    };
    const Case cases[] = {
        {"Toggled", &toggled.transform()},
        {"Sleeper", &sleeper.transform()},
        {"Doubled", &doubled.transform()},
        {"Adopted", &carrier.transform()},  // the wall rides on the object it was given to
        {"Late", &late->transform()},
    };
    for (const Case& c : cases) {
        if (std::string(c.name) == "Sleeper") sleeper.GetComponent<BoxCollider>()->SetEnabled(true);
        Vector3 away = c.moved->position();
        Vector3 target = onFollower;
        if (c.moved == &carrier.transform()) target.y += carrier.transform().position().y - adopted.transform().position().y;
        c.moved->SetPosition(target);
        RunSteps(engine, 2);
        EXPECT_EQ(log.Count(c.name), 1) << c.name;
        c.moved->SetPosition(away);
        RunSteps(engine, 2);
    }
    EXPECT_EQ(log.Count("Doomed"), 0);
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
}

} // namespace

namespace {

// Three colliders on one object; some of them go, then the object is moved by code onto a still trigger:
// each one left follows the transform and reports the entry once, whichever were registered before it.
TEST(TriggerTest, TheCollidersLeftOnAnObjectFollowItWhicheverOthersGo) {
    struct Case {
        const char* name;
        std::vector<int> destroyed;  // by the order the colliders were added
    };
    const Case cases[] = {
        {"none go", {}},         {"the first goes", {0}},     {"the middle one goes", {1}},
        {"the last goes", {2}},  {"first and last go", {0, 2}}, {"all go", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        Engine engine({.clock = ClockMode::Fixed});
        engine.AddSystem<PhysicsWorld>();
        TriggerLog& log = StillFollower();
        GameObject& wall = GameObject::Create("Wall");
        wall.transform().SetPosition({0, 10, 6});
        Collider* colliders[] = {&wall.AddComponent<BoxCollider>(), &wall.AddComponent<SphereCollider>(),
                                 &wall.AddComponent<BoxCollider>()};
        RunSteps(engine, 2);
        for (int i : c.destroyed) Destroy(colliders[i]);
        RunSteps(engine, 2);

        wall.transform().SetPosition({0, 0, 6});
        RunSteps(engine, 2);
        EXPECT_EQ(log.Count("Wall"), 3 - static_cast<int>(c.destroyed.size())) << c.name;

        // A collider added afterwards follows the transform too.
        wall.transform().SetPosition({0, 10, 6});
        RunSteps(engine, 2);
        wall.AddComponent<SphereCollider>();
        RunSteps(engine, 2);
        log.others.clear();
        wall.transform().SetPosition({0, 0, 6});
        RunSteps(engine, 2);
        EXPECT_EQ(log.Count("Wall"), 4 - static_cast<int>(c.destroyed.size())) << c.name;
    }
}

}  // namespace

namespace {

// A handler asks for a wall collider's destruction and moves its object onto the follower; a second fixed
// step in the same frame runs before the collider goes, and does not place it: colliders that are on
// their way out are left alone, as look-ups leave them out.
TEST(TriggerTest, AColliderWhoseDestructionWasAskedForIsNotPlacedByALaterStepOfTheFrame) {
    for (bool destroy : {false, true}) {
        Engine engine({.clock = ClockMode::Manual});
        engine.AddSystem<PhysicsWorld>();
        TriggerLog& log = StillFollower();
        GameObject& wall = GameObject::Create("Wall");
        wall.transform().SetPosition({0, 10, 6});
        BoxCollider& box = wall.AddComponent<BoxCollider>();
        GameObject& start = GameObject::Create("Start");
        start.transform().SetPosition({0, 0, 6});
        start.AddComponent<SphereCollider>().SetIsTrigger(true);
        log.onEnter = [&](Collider& other) {
            if (other.gameObject().name() != "Start") return;
            if (destroy) Destroy(&box);
            wall.transform().SetPosition({0, 0, 6});
        };
        engine.clock().Advance(2 * Time::fixedDeltaTime());
        const long long before = PhysicsWorld::Get().stepCount();
        engine.RunFrame();
        ASSERT_EQ(PhysicsWorld::Get().stepCount(), before + 2);
        ASSERT_EQ(log.Count("Start"), 1);
        EXPECT_EQ(log.Count("Wall"), destroy ? 0 : 1) << (destroy ? "destroyed" : "kept");
    }
}

}  // namespace
