#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using physics_test::RunSteps;
using physics_test::TriggerLog;

namespace {

// How the follower is built: a trigger with no rigid body, or on a kinematic rigid body (the two ways a
// scene can make a volume that code moves).
enum class FollowerKind { BareTrigger, KinematicBody };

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

class CodeMovedTriggerTest : public ::testing::TestWithParam<FollowerKind> {};

TEST_P(CodeMovedTriggerTest, ReportsWallsAndPickupsOncePerEntryToBothObjects) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Scene s = Build(GetParam());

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

TEST_P(CodeMovedTriggerTest, ATeleportIntoAWallIsReported) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Scene s = Build(GetParam());
    RunSteps(engine, 40);  // long enough for anything that may sleep to fall asleep
    s.follower->transform().SetPosition({3, 1, 6});
    RunSteps(engine, 1);
    EXPECT_EQ(s.followerLog->Count("Wall"), 1);
}

INSTANTIATE_TEST_SUITE_P(Followers, CodeMovedTriggerTest,
                         ::testing::Values(FollowerKind::BareTrigger, FollowerKind::KinematicBody));

TEST(TriggerTest, AWallMovedByCodeOntoAStillTriggerIsReported) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Scene s = Build(FollowerKind::BareTrigger);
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
    Scene s = Build(FollowerKind::BareTrigger);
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
    Scene s = Build(FollowerKind::BareTrigger);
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
    Scene s = Build(FollowerKind::BareTrigger);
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
    Scene s = Build(FollowerKind::BareTrigger);
    Destroy(GameObject::Find("Wall")->GetComponent<BoxCollider>());
    engine.RunFrame();
    s.follower->transform().SetPosition({3, 0, 6});
    RunSteps(engine, 3);
    EXPECT_EQ(s.followerLog->Count("Wall"), 0);
}

}  // namespace
