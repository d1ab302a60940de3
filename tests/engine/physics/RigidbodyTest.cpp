/*
 * Checks how a rigid body's velocity and transform respond to forces, drag, gravity, direct moves
 * and changes of state. Most tests place one ball from MakeBall in a fresh engine, change a
 * setting, run a known number of fixed steps and compare with a value worked out from kStep.
 * Simulation is in the x-y plane with turns about z, so several tests also check that depth and
 * the other two rotations are left as the transform had them. Settings are made before RunSteps,
 * because forces and moves show only once a step has run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using physics_test::EveryFixedStep;
using physics_test::RunSteps;

namespace {

// Seconds per fixed step. The expected values are built from it, so it has to equal the step the
// engine really takes.
constexpr float kStep = 0.02f;

// Gravity is on unless the caller passes false, which the drag and force tests do so that their
// own effect is the only one on the velocity.
Rigidbody& MakeBall(Vector3 position, bool gravity = true) {
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition(position);
    ball.AddComponent<SphereCollider>();
    Rigidbody& rb = ball.AddComponent<Rigidbody>();
    rb.SetUseGravity(gravity);
    return rb;
}

struct DragCase {
    float drag;
    int steps;
};

// Readable parameters in test listings, instead of dumps of their bytes.
void PrintTo(const DragCase& c, std::ostream* out) {
    *out << "drag " << c.drag << " for " << c.steps << " steps";
}

class DragTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragTest, VelocityFollowsTheOneOverOnePlusStepTimesDragRule) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Rigidbody& rb = MakeBall({0, 0, 0}, false);
    rb.SetDrag(GetParam().drag);
    rb.SetVelocity({3.0f, -2.0f, 0.0f});
    RunSteps(engine, GetParam().steps);
    // Each step divides the velocity by 1 + kStep * drag. Drag 2 gives 1.04, and after 40 steps
    // about 0.208 of the speed is left, so x falls from 3 to about 0.625. Drag 0 gives a factor of
    // 1.
    double factor = std::pow(1.0 / (1.0 + kStep * GetParam().drag), GetParam().steps);
    EXPECT_NEAR(rb.velocity().x, 3.0 * factor, 1e-4 * 3.0);
    EXPECT_NEAR(rb.velocity().y, -2.0 * factor, 1e-4 * 2.0);
}

INSTANTIATE_TEST_SUITE_P(Drags, DragTest,
                         ::testing::Values(DragCase{0.0f, 30}, DragCase{0.5f, 50}, DragCase{2.0f, 40},
                                           DragCase{10.0f, 25}));

struct ForceCase {
    ForceMode mode;
    float mass;
    Vector3 force;
    Vector3 velocityPerStep;  // the velocity gained by one step's worth of the force
};

void PrintTo(const ForceCase& c, std::ostream* out) {
    // Indexed by the enum's value, so the labels must keep the order of ForceMode.
    const char* modes[] = {"force", "acceleration", "impulse", "velocity change"};
    *out << modes[static_cast<int>(c.mode)] << " " << c.force.x << "," << c.force.y << " on mass " << c.mass;
}

class ForceTest : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceTest, ForceHeldForNStepsGivesTheExpectedVelocity) {
    const ForceCase& c = GetParam();
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Rigidbody& rb = MakeBall({0, 0, 0}, false);
    rb.SetMass(c.mass);
    // The force is added anew ahead of every physics step, because one AddForce call lasts for a
    // single step.
    rb.gameObject().AddComponent<EveryFixedStep>([&] { rb.AddForce(c.force, c.mode); });
    engine.RunFrame();  // Start: FixedUpdate runs from the next step on
    // The gain is measured from here, so whatever the first frame did to the velocity does not
    // count.
    Vector3 before = rb.velocity();
    const int steps = 25;
    RunSteps(engine, steps);
    EXPECT_NEAR(rb.velocity().x - before.x, c.velocityPerStep.x * steps, 1e-4);
    EXPECT_NEAR(rb.velocity().y - before.y, c.velocityPerStep.y * steps, 1e-4);
    // The first case also pushes with 9 along z; none of it may reach the velocity.
    EXPECT_EQ(rb.velocity().z, 0.0f);
}

// Force is divided by mass and scaled by the step: 4 on mass 2 gives 0.04 a step, or 1.0 after 25.
// Acceleration leaves out the mass, an impulse leaves out the step time (0.1 on mass 2 gives
// 0.05), and a velocity change leaves out both.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceTest,
    ::testing::Values(ForceCase{ForceMode::Force, 2.0f, {4, 1, 9}, {4.0f / 2 * kStep, 1.0f / 2 * kStep}},
                      ForceCase{ForceMode::Force, 0.5f, {-1, 3}, {-1.0f / 0.5f * kStep, 3.0f / 0.5f * kStep}},
                      ForceCase{ForceMode::Acceleration, 4.0f, {2, -1}, {2 * kStep, -1 * kStep}},
                      ForceCase{ForceMode::Impulse, 2.0f, {0.1f, 0.2f}, {0.05f, 0.1f}},
                      ForceCase{ForceMode::VelocityChange, 3.0f, {0.1f, -0.3f}, {0.1f, -0.3f}}));

TEST(RigidbodyTest, ForcesAddUpUntilTheNextStepOnly) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Rigidbody& rb = MakeBall({0, 0, 0}, false);
    rb.AddForce({1, 0, 0});
    rb.AddForce({1, 0, 0});
    RunSteps(engine, 1);
    EXPECT_NEAR(rb.velocity().x, 2.0f * kStep, 1e-6);
    // No force is added for these steps. If the earlier 2 units were still acting, the velocity
    // would grow from 0.04 to 0.16.
    RunSteps(engine, 3);
    EXPECT_NEAR(rb.velocity().x, 2.0f * kStep, 1e-6);
}

TEST(RigidbodyTest, GravitySwitchStartsAndStopsTheFall) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Rigidbody& rb = MakeBall({0, 10, 0}, false);
    RunSteps(engine, 20);
    EXPECT_EQ(rb.velocity().y, 0.0f);
    EXPECT_EQ(rb.transform().position().y, 10.0f);

    rb.SetUseGravity(true);
    RunSteps(engine, 20);
    // 20 steps of gravity add up to -3.924 m/s.
    EXPECT_NEAR(rb.velocity().y, -9.81f * kStep * 20, 1e-3);
    EXPECT_LT(rb.transform().position().y, 10.0f);

    rb.SetUseGravity(false);
    float vy = rb.velocity().y;
    RunSteps(engine, 10);
    // Switching gravity off ends the acceleration, not the motion: the ball keeps the speed it
    // had.
    EXPECT_EQ(rb.velocity().y, vy);
}

TEST(RigidbodyTest, WorldGravityCanBeChanged) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    PhysicsWorld& world = PhysicsWorld::Get();
    EXPECT_EQ(world.gravity(), Vector2(0.0f, -9.81f));
    Rigidbody& rb = MakeBall({0, 0, 0});
    // Set before the first step, so the default downward pull never acts and y can be compared
    // exactly with zero. The sideways pull gives 0.4 m/s after 10 steps.
    world.SetGravity({2.0f, 0.0f});
    RunSteps(engine, 10);
    EXPECT_NEAR(rb.velocity().x, 2.0f * kStep * 10, 1e-4);
    EXPECT_EQ(rb.velocity().y, 0.0f);
}

TEST(RigidbodyTest, CodeMovesOfTheTransformArePushedIntoTheBodyAndZIsKept) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Rigidbody& rb = MakeBall({0, 0, 6}, false);
    rb.SetVelocity({1, 0, 0});
    RunSteps(engine, 1);
    EXPECT_NEAR(rb.transform().position().x, kStep, 1e-6);

    // The new position has to reach the body before it is stepped: x becomes 5 and then gains 0.02
    // from the kept velocity. If the body's old position won, x would end near 0.04.
    rb.transform().SetPosition({5, 3, 7});
    rb.transform().SetEulerAngles({0, 0, 30});
    RunSteps(engine, 1);
    EXPECT_NEAR(rb.position().x, 5 + kStep, 1e-5);
    EXPECT_NEAR(rb.position().y, 3, 1e-5);
    EXPECT_EQ(rb.transform().position().z, 7.0f);
    EXPECT_NEAR(rb.transform().eulerAngles().z, 30.0f, 1e-3);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-6);  // a move keeps the velocity
}

TEST(RigidbodyTest, TheBodysTurnIsWrittenBackAboutZKeepingTheOtherRotations) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Rigidbody& rb = MakeBall({0, 0, 0}, false);
    rb.transform().SetEulerAngles({10, 20, 30});
    rb.SetAngularVelocity({0, 0, 1.0f});
    RunSteps(engine, 5);
    Vector3 e = rb.transform().eulerAngles();
    EXPECT_NEAR(e.x, 10.0f, 1e-2);
    EXPECT_NEAR(e.y, 20.0f, 1e-2);
    // 5 steps at 1 rad/s are 0.1 rad, about 5.73 degrees, so z ends near 35.73 while x and y keep
    // their 10 and 20.
    EXPECT_NEAR(e.z, 30.0f + 5 * kStep * Mathf::Rad2Deg, 1e-2);
}

TEST(RigidbodyTest, FrozenRotationDoesNotTurn) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Rigidbody& rb = MakeBall({0, 0, 0}, false);
    // Without the freeze, 3 rad/s over 5 steps would turn the ball by about 17 degrees.
    rb.SetFreezeRotation(true);
    rb.SetAngularVelocity({0, 0, 3.0f});
    RunSteps(engine, 5);
    EXPECT_NEAR(rb.transform().eulerAngles().z, 0.0f, 1e-4);
}

TEST(RigidbodyTest, KinematicBodiesIgnoreGravityAndForcesButMoveByVelocity) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Rigidbody& rb = MakeBall({0, 0, 0});
    rb.SetIsKinematic(true);
    // Gravity is on for this ball as well, so the exact comparison below covers both influences at
    // once.
    rb.AddForce({100, 0, 0});
    RunSteps(engine, 5);
    EXPECT_EQ(rb.transform().position(), Vector3(0, 0, 0));
    rb.SetVelocity({0, 2, 0});
    RunSteps(engine, 5);
    EXPECT_NEAR(rb.transform().position().y, 2 * 5 * kStep, 1e-5);
}

TEST(RigidbodyTest, MovePositionPlacesTheBodyAtTheNextStep) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    for (bool kinematic : {false, true}) {
        Rigidbody& rb = MakeBall({0, 0, 2}, false);
        rb.SetIsKinematic(kinematic);
        // The z of 99 is ignored, and the transform stays where it is until the step runs.
        rb.MovePosition({0.3f, -0.2f, 99});
        EXPECT_EQ(rb.transform().position(), Vector3(0, 0, 2));
        RunSteps(engine, 1);
        EXPECT_NEAR(rb.transform().position().x, 0.3f, 1e-5) << kinematic;
        EXPECT_NEAR(rb.transform().position().y, -0.2f, 1e-5) << kinematic;
        EXPECT_EQ(rb.transform().position().z, 2.0f);
        // Covering 0.36 m in one step amounts to about 18 m/s; none of that may remain as velocity
        // once the body has arrived.
        EXPECT_NEAR(rb.velocity().magnitude(), 0.0f, 1e-5) << kinematic;
    }
}

TEST(RigidbodyTest, DeactivatingDisablesTheBodyAndActivatingResumesIt) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Rigidbody& rb = MakeBall({0, 0, 0});
    RunSteps(engine, 5);
    float y = rb.transform().position().y;
    // Makes sure the ball was falling, or the unchanged height while inactive would prove nothing.
    ASSERT_LT(y, 0.0f);
    rb.gameObject().SetActive(false);
    RunSteps(engine, 10);
    EXPECT_EQ(rb.transform().position().y, y);
    rb.gameObject().SetActive(true);
    RunSteps(engine, 5);
    EXPECT_LT(rb.transform().position().y, y);
}

TEST(RigidbodyTest, DestroyingObjectsRemovesTheirBodies) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Rigidbody& a = MakeBall({0, 0, 0});
    MakeBall({5, 0, 0});
    RunSteps(engine, 2);
    PhysicsWorld& world = PhysicsWorld::Get();
    EXPECT_EQ(world.bodyCount(), 2);
    Destroy(&a.gameObject());
    // Destruction is given frames to take effect before the count is read, and the destroyed ball
    // is not touched again.
    RunSteps(engine, 2);
    EXPECT_EQ(world.bodyCount(), 1);
}

TEST(RigidbodyTest, MassSetsTheResponseToForcesWhateverTheShapeSize) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    Rigidbody& big = MakeBall({0, 0, 0}, false);
    big.GetComponent<SphereCollider>()->SetRadius(3.0f);
    big.SetMass(2.0f);
    // This body has no collider, so it can share the origin with the big ball without a collision
    // disturbing either velocity.
    Rigidbody& bare = GameObject::Create("Bare").AddComponent<Rigidbody>();
    bare.SetUseGravity(false);
    bare.SetMass(2.0f);
    big.AddForce({10, 0, 0}, ForceMode::Impulse);
    bare.AddForce({10, 0, 0}, ForceMode::Impulse);
    RunSteps(engine, 1);
    // An impulse of 10 on mass 2 gives 5 m/s, whether the shape has radius 3 or there is none.
    EXPECT_NEAR(big.velocity().x, 5.0f, 1e-5);
    EXPECT_NEAR(bare.velocity().x, 5.0f, 1e-5);
}

}  // namespace
