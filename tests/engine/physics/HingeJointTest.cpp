/*
 * Hangs a ball from an anchor body by a hinge joint and checks that the distance between them
 * holds while the anchor moves, jumps or is swapped for another. MakePendulum builds the pair and
 * returns pointers to its parts, which the tests drive through RunSteps and measure with Length.
 * The joint count in the physics world shows whether a change left a joint behind or lost one.
 * Each scene is built after its Engine and PhysicsWorld exist, since RunSteps and the counts go
 * through that world.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestSupport.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

// The anchor's kind in test listings, instead of a dump of its bytes (found by argument lookup).
namespace engine {
// The table is indexed by the enum's numeric value, so the names must stay in the order of the
// enumerators and cover each of them.
void PrintTo(RigidbodyType type, std::ostream* out) {
    const char* names[] = {"Dynamic", "Kinematic", "Static"};
    *out << names[static_cast<int>(type)];
}
} // namespace engine
using physics_test::RunSteps;

namespace {

struct Pendulum {
    Rigidbody* anchor = nullptr;
    Rigidbody* ball = nullptr;
    HingeJoint* hinge = nullptr;
};

// The anchor gets no collider, so the ball is held by the joint alone and can't bump into the body
// it hangs from.
Rigidbody& MakeAnchor(Vector3 at, RigidbodyType type, const char* name = "hold") {
    GameObject& hold = GameObject::Create(name);
    hold.transform().SetPosition(at);
    Rigidbody& rb = hold.AddComponent<Rigidbody>();
    rb.SetBodyType(type);
    return rb;
}

// A ball hung from an anchor `length` metres to its left, as the game hangs its ball: the joint's anchor
// is the anchor object's position in the ball's local space.
Pendulum MakePendulum(RigidbodyType anchorType, float length) {
    Pendulum p;
    p.anchor = &MakeAnchor({0, 5, 6}, anchorType);
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({length, 5, 6});
    ball.AddComponent<SphereCollider>().SetRadius(0.3f);
    p.ball = &ball.AddComponent<Rigidbody>();
    p.hinge = &ball.AddComponent<HingeJoint>();
    p.hinge->SetAxis({0, 0, 1});
    p.hinge->SetConnectedBody(p.anchor);
    // With length 3 the ball is at x 3 and the anchor at x 0, which gives the local point (-3, 0,
    // 0). Both positions must be set before this line.
    p.hinge->SetAnchor(ball.transform().InverseTransformPoint(p.anchor->transform().position()));
    return p;
}

// Measured in the x-y plane: depth plays no part in the joint's length.
float Length(const Pendulum& p) {
    return Vector2::Distance(Vector2(p.ball->transform().position()), Vector2(p.anchor->transform().position()));
}

class PendulumTest : public ::testing::TestWithParam<RigidbodyType> {};

TEST_P(PendulumTest, KeepsItsLengthWhileTheAnchorMovesByCode) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Pendulum p = MakePendulum(GetParam(), 3.0f);
    RunSteps(engine, 1);
    ASSERT_TRUE(p.hinge->isConnected());
    float worst = 0.0f;
    Vector3 start = p.ball->transform().position();
    // Small moves every frame, to the right and up: 0.03 m and 0.01 m per frame. The length is measured
    // after each step, before the next move.
    long long steps = PhysicsWorld::Get().stepCount();
    RunSteps(engine, 150, [&] {
        // A frame that ends without a fixed step is skipped: the anchor has moved by about 0.03 m
        // since the last step and the ball has not yet followed, so the gap would count as joint
        // error.
        if (PhysicsWorld::Get().stepCount() != steps) worst = std::max(worst, std::fabs(Length(p) - 3.0f));
        steps = PhysicsWorld::Get().stepCount();
        Transform& t = p.anchor->transform();
        t.SetPosition(t.position() + Vector3(0.03f, 0.01f, 0));
    });
    EXPECT_LT(worst, 0.05f);
    // At one frame a step the anchor climbs 1.5 m, to y 6.5. A ball hanging straight below it
    // would be at 3.5, still under its starting height of 5.
    EXPECT_LT(p.ball->transform().position().y, start.y);  // it swung down under gravity
    EXPECT_EQ(p.ball->transform().position().z, 6.0f);
}

TEST_P(PendulumTest, KeepsItsLengthAfterTheAnchorIsTeleported) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Pendulum p = MakePendulum(GetParam(), 3.0f);
    RunSteps(engine, 20);
    // Taken before the jump, to compare with the offset one step after it. In 21 steps of 0.02 s
    // gravity gives the ball at most about 4.1 m/s, or 0.08 m a step, so 0.2 leaves room for the
    // swing but not for a ball left behind.
    Vector3 offset = p.ball->transform().position() - p.anchor->transform().position();
    p.anchor->transform().SetPosition({42, -7, 6});
    RunSteps(engine, 1);
    EXPECT_NEAR(Length(p), 3.0f, 0.05f);
    Vector3 carried = p.ball->transform().position() - p.anchor->transform().position();
    EXPECT_NEAR(carried.x, offset.x, 0.2f);  // carried along, one step further in its swing
    EXPECT_NEAR(carried.y, offset.y, 0.2f);
    float worst = 0.0f;
    // The anchor now stands still, so every frame can be measured, with or without a step.
    RunSteps(engine, 100, [&] { worst = std::max(worst, std::fabs(Length(p) - 3.0f)); });
    EXPECT_LT(worst, 0.05f);
    EXPECT_EQ(PhysicsWorld::Get().jointCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(AnchorTypes, PendulumTest,
                         ::testing::Values(RigidbodyType::Kinematic, RigidbodyType::Static));

TEST(HingeJointTest, ConnectsAtTheCurrentDistanceAndReconnectsToAnotherBody) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Pendulum p = MakePendulum(RigidbodyType::Kinematic, 2.0f);
    RunSteps(engine, 30);
    EXPECT_NEAR(Length(p), 2.0f, 0.02f);

    // Placed 4 m to the side of wherever the ball has swung to, so the new distance is at least 4
    // m and can't be mistaken for the old length of 2.
    Rigidbody& other = MakeAnchor({p.ball->transform().position().x + 4, 8, 6}, RigidbodyType::Kinematic, "next");
    Transform& ball = p.ball->transform();
    float expected = Vector2::Distance(Vector2(ball.position()), Vector2(other.transform().position()));
    p.hinge->SetConnectedBody(&other);
    // The anchor point is in the ball's space and still marks the first body, so it has to be set
    // again for the new one.
    p.hinge->SetAnchor(ball.InverseTransformPoint(other.transform().position()));
    float worst = 0.0f;
    RunSteps(engine, 60, [&] {
        worst = std::max(worst, std::fabs(Vector2::Distance(Vector2(ball.position()),
                                                            Vector2(other.transform().position())) - expected));
    });
    EXPECT_LT(worst, 0.05f);
    EXPECT_EQ(PhysicsWorld::Get().jointCount(), 1);
}

TEST(HingeJointTest, ConnectingToNoBodyReleasesTheBall) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Pendulum p = MakePendulum(RigidbodyType::Kinematic, 2.0f);
    RunSteps(engine, 10);
    p.hinge->SetConnectedBody(nullptr);
    // Checked before any step runs: letting go takes effect within the call.
    EXPECT_FALSE(p.hinge->isConnected());
    EXPECT_EQ(PhysicsWorld::Get().jointCount(), 0);
    RunSteps(engine, 100);
    // 100 steps are 2 s, in which a free ball drops about 19.6 m; a held one would still be 2 m
    // away.
    EXPECT_GT(Length(p), 5.0f);  // fell away
}

TEST(HingeJointTest, RemovingTheJointOrEitherBodyLeavesNoJoint) {
    // Pass 0 destroys the joint, 1 the anchor's object and 2 the ball's object, each in a fresh
    // engine so that the count starts from one joint.
    for (int which = 0; which < 3; ++which) {
        Engine engine({.clock = ClockMode::Fixed});
        engine.AddSystem<PhysicsWorld>();
        Pendulum p = MakePendulum(RigidbodyType::Kinematic, 2.0f);
        RunSteps(engine, 5);
        ASSERT_EQ(PhysicsWorld::Get().jointCount(), 1);
        GameObject* ball = &p.ball->gameObject();
        if (which == 0) Destroy(p.hinge);
        if (which == 1) Destroy(&p.anchor->gameObject());
        if (which == 2) Destroy(ball);
        RunSteps(engine, 5);
        EXPECT_EQ(PhysicsWorld::Get().jointCount(), 0) << which;
        // The ball is gone in this pass, so p.ball must not be read below.
        if (which == 2) continue;
        // The ball left behind falls freely.
        float vy = p.ball->velocity().y;
        RunSteps(engine, 30);
        // The ball is already moving, so the gain in speed is compared: 30 steps of free fall add
        // -5.886 m/s, and a joint still pulling would change that.
        EXPECT_NEAR(p.ball->velocity().y - vy, -9.81f * 30 * 0.02f, 1e-3) << which;
    }
}

TEST(HingeJointTest, AddsARigidbodyWhenTheObjectHasNone) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    GameObject& o = GameObject::Create("Hinged");
    o.AddComponent<HingeJoint>();
    EXPECT_NE(o.GetComponent<Rigidbody>(), nullptr);
}

TEST(HingeJointTest, DeactivatedAndReactivatedTheJointHoldsAgain) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Pendulum p = MakePendulum(RigidbodyType::Kinematic, 2.0f);
    RunSteps(engine, 5);
    p.hinge->SetEnabled(false);
    // Disabling drops the joint at once, while the joint is looked for again only after a step has
    // run.
    EXPECT_EQ(PhysicsWorld::Get().jointCount(), 0);
    p.hinge->SetEnabled(true);
    RunSteps(engine, 1);
    EXPECT_EQ(PhysicsWorld::Get().jointCount(), 1);
    EXPECT_TRUE(p.hinge->isConnected());
}

}  // namespace
