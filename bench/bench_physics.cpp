// Physics: one fixed step of the game's world (sync, Box2D step, write-back and trigger delivery), beside
// a raw Box2D twin of the same world stepped in the same iterations.
//
// Each iteration steps the engine's world and then the twin once; the reported time is the engine's alone
// (manual time), `raw_us` is the twin's time per step and `x_raw` the ratio. The twin makes the bodies the
// engine makes, with plain Box2D calls: static walls and static pickup sensors, a kinematic anchor, a
// dynamic ball hung from it by a revolute joint, and the follower's kinematic body with its trigger on a
// dynamic, gravity-free, never-sleeping body placed by SetTransform. `allocs/step` counts every heap
// allocation of the process during the engine's steps (TwinBench.h replaces the global operator new).
//
// BM_RawStepDynamicPickups is the twin with every pickup on a never-sleeping dynamic body of its own, for
// reference: what each awake island costs Box2D.
#include <box2d/box2d.h>

#include <string>

#include "TwinBench.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr float kPillarSpacing = 1.5f;
constexpr float kFollow = 0.15f; // the fraction of the distance to the ball the follower closes each step

float WallY(int pillar, float side) {
    return side * 9.0f + 0.25f * static_cast<float>(pillar % 5);
}
float PickupY(int pillar) {
    return 0.25f * static_cast<float>(pillar % 5);
}

class CountTriggers : public Component {
public:
    long long count = 0;

protected:
    void OnTriggerEnter(Collider&) override { ++count; }
};

// The game's row: `pillars` pillars 1.5 m apart, each with an upper and a lower wall and a pickup
// trigger; a ball hung from a kinematic anchor; the follower, a kinematic rigid body with a trigger that
// code moves after the ball.
struct GameWorld {
    Transform* follower = nullptr;
    CountTriggers* followerLog = nullptr;
    Rigidbody* ball = nullptr;

    explicit GameWorld(int pillars) {
        GameObject& map = GameObject::Create("Map");
        for (int i = 0; i < pillars; ++i) {
            GameObject& pillar = GameObject::Create("Pillar" + std::to_string(i));
            pillar.transform().SetParent(&map.transform());
            pillar.transform().SetPosition({kPillarSpacing * static_cast<float>(i), 0, 6});
            for (float side : {1.0f, -1.0f}) {
                GameObject& wall = GameObject::Create("Wall");
                wall.transform().SetParent(&pillar.transform());
                wall.transform().SetLocalPosition({0, WallY(i, side), 0});
                wall.AddComponent<BoxCollider>().SetSize({0.6f, 15.0f, 1});
            }
            GameObject& score = GameObject::Create("Score");
            score.transform().SetParent(&pillar.transform());
            score.transform().SetLocalPosition({0, PickupY(i), 0});
            SphereCollider& pickup = score.AddComponent<SphereCollider>();
            pickup.SetIsTrigger(true);
            pickup.SetRadius(0.3f);
        }
        GameObject& hold = GameObject::Create("hold");
        hold.transform().SetPosition({6.0f, 4.0f, 6});
        hold.AddComponent<Rigidbody>().SetIsKinematic(true);

        GameObject& sphere = GameObject::Create("Ball");
        sphere.transform().SetPosition({3.0f, 1.0f, 6});
        sphere.AddComponent<SphereCollider>().SetRadius(0.3f);
        ball = &sphere.AddComponent<Rigidbody>();
        ball->SetDrag(0.2f);
        HingeJoint& hinge = sphere.AddComponent<HingeJoint>();
        hinge.SetConnectedBody(hold.GetComponent<Rigidbody>());
        hinge.SetAnchor(sphere.transform().InverseTransformPoint(hold.transform().position()));

        GameObject& fllow = GameObject::Create("FllowSphere");
        fllow.transform().SetPosition({3.0f, 1.0f, 6});
        fllow.AddComponent<Rigidbody>().SetIsKinematic(true);
        SphereCollider& trigger = fllow.AddComponent<SphereCollider>();
        trigger.SetIsTrigger(true);
        trigger.SetRadius(0.3f);
        followerLog = &fllow.AddComponent<CountTriggers>();
        follower = &fllow.transform();
    }

    void Follow() {
        Vector3 p = follower->position();
        Vector3 b = ball->transform().position();
        follower->SetPosition({Mathf::Lerp(p.x, b.x, kFollow), Mathf::Lerp(p.y, b.y, kFollow), b.z});
    }
};

class CountSensorContacts : public b2ContactListener {
public:
    long long count = 0;
    void BeginContact(b2Contact* contact) override {
        if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) ++count;
    }
};

// The same world in plain Box2D.
struct RawWorld {
    b2World world{b2Vec2(0.0f, -9.81f)};
    CountSensorContacts contacts;
    b2Body* ball = nullptr;
    b2Body* follower = nullptr;        // the kinematic rigid body
    b2Body* followerTrigger = nullptr; // its trigger's dynamic body

    RawWorld(int pillars, bool dynamicPickups) {
        world.SetContactListener(&contacts);
        for (int i = 0; i < pillars; ++i) {
            const float x = kPillarSpacing * static_cast<float>(i);
            for (float side : {1.0f, -1.0f}) {
                b2BodyDef def;
                def.position.Set(x, WallY(i, side));
                b2PolygonShape box;
                box.SetAsBox(0.3f, 7.5f);
                Fixture(*world.CreateBody(&def), box, false);
            }
            b2BodyDef def;
            def.position.Set(x, PickupY(i));
            if (dynamicPickups) {
                def.type = b2_dynamicBody;
                def.gravityScale = 0.0f;
                def.allowSleep = false;
                def.fixedRotation = true;
            }
            b2CircleShape circle;
            circle.m_radius = 0.3f;
            Fixture(*world.CreateBody(&def), circle, true);
        }
        b2BodyDef holdDef;
        holdDef.type = b2_kinematicBody;
        holdDef.position.Set(6.0f, 4.0f);
        b2Body* hold = world.CreateBody(&holdDef);

        b2BodyDef ballDef;
        ballDef.type = b2_dynamicBody;
        ballDef.position.Set(3.0f, 1.0f);
        ballDef.linearDamping = 0.2f;
        ball = world.CreateBody(&ballDef);
        b2CircleShape ballShape;
        ballShape.m_radius = 0.3f;
        Fixture(*ball, ballShape, false);
        b2RevoluteJointDef joint;
        joint.Initialize(ball, hold, hold->GetPosition());
        world.CreateJoint(&joint);

        b2BodyDef followerDef;
        followerDef.type = b2_kinematicBody;
        followerDef.position.Set(3.0f, 1.0f);
        follower = world.CreateBody(&followerDef);
        b2BodyDef triggerDef;
        triggerDef.type = b2_dynamicBody;
        triggerDef.position.Set(3.0f, 1.0f);
        triggerDef.gravityScale = 0.0f;
        triggerDef.allowSleep = false;
        triggerDef.fixedRotation = true;
        followerTrigger = world.CreateBody(&triggerDef);
        b2CircleShape followerShape;
        followerShape.m_radius = 0.3f;
        Fixture(*followerTrigger, followerShape, true);
    }

    static void Fixture(b2Body& body, const b2Shape& shape, bool sensor) {
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = sensor;
        def.density = sensor ? 0.0f : 1.0f;
        def.friction = 0.6f;
        body.CreateFixture(&def);
    }

    void Step() {
        const b2Vec2 p = follower->GetPosition();
        const b2Vec2 b = ball->GetPosition();
        const b2Vec2 to(p.x + (b.x - p.x) * kFollow, p.y + (b.y - p.y) * kFollow);
        follower->SetTransform(to, 0.0f);
        followerTrigger->SetLinearVelocity(b2Vec2_zero);
        followerTrigger->SetTransform(to, 0.0f);
        world.Step(kStep, 8, 3);
    }
};

void BM_GameWorldStep(benchmark::State& state) {
    const int pillars = static_cast<int>(state.range(0));
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    GameWorld world(pillars);
    PhysicsWorld& physics = PhysicsWorld::Get();
    engine.Run(3); // bodies made, first contacts reported
    RawWorld raw(pillars, false);
    for (int i = 0; i < 3; ++i)
        raw.Step();

    twin_bench::MeasureTwin(
        state,
        [&] {
            world.Follow();
            physics.FixedStep(kStep);
        },
        [&] { raw.Step(); }, "allocs/step");
    state.counters["bodies"] = physics.bodyCount();
    state.counters["raw_bodies"] = raw.world.GetBodyCount();
    state.counters["triggers"] = static_cast<double>(world.followerLog->count);
    state.counters["raw_sensor_contacts"] = static_cast<double>(raw.contacts.count);
}
BENCHMARK(BM_GameWorldStep)->Arg(28)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RawStepDynamicPickups(benchmark::State& state) {
    RawWorld raw(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        raw.Step();
    state.counters["raw_bodies"] = raw.world.GetBodyCount();
}
BENCHMARK(BM_RawStepDynamicPickups)->Arg(28)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
