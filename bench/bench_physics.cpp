// Physics: the cost of one fixed step of the game's world, sync and trigger delivery included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

class CountTriggers : public Component {
public:
    long long count = 0;

protected:
    void OnTriggerEnter(Collider&) override { ++count; }
};

// The game's row: `pillars` pillars 1.5 m apart, each with an upper and a lower wall and a pickup
// trigger; a ball hung from the anchor of one pillar; a follower trigger moved by code.
struct GameWorld {
    Transform* follower = nullptr;
    CountTriggers* followerLog = nullptr;
    Rigidbody* ball = nullptr;

    explicit GameWorld(int pillars) {
        GameObject& map = GameObject::Create("Map");
        for (int i = 0; i < pillars; ++i) {
            GameObject& pillar = GameObject::Create("Pillar" + std::to_string(i));
            pillar.transform().SetParent(&map.transform());
            pillar.transform().SetPosition({1.5f * i, 0, 6});
            for (float y : {9.0f, -9.0f}) {
                GameObject& wall = GameObject::Create("Wall");
                wall.transform().SetParent(&pillar.transform());
                wall.transform().SetLocalPosition({0, y + 0.25f * static_cast<float>(i % 5), 0});
                wall.AddComponent<BoxCollider>().SetSize({0.6f, 15.0f, 1});
            }
            GameObject& score = GameObject::Create("Score");
            score.transform().SetParent(&pillar.transform());
            score.transform().SetLocalPosition({0, 0.25f * static_cast<float>(i % 5), 0});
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
        SphereCollider& trigger = fllow.AddComponent<SphereCollider>();
        trigger.SetIsTrigger(true);
        trigger.SetRadius(0.3f);
        followerLog = &fllow.AddComponent<CountTriggers>();
        follower = &fllow.transform();
    }

    // The follower closes a fixed fraction of the distance to the ball each step.
    void Follow() {
        Vector3 p = follower->position();
        Vector3 b = ball->transform().position();
        follower->SetPosition({Mathf::Lerp(p.x, b.x, 0.15f), Mathf::Lerp(p.y, b.y, 0.15f), b.z});
    }
};

void BM_GameWorldStep(benchmark::State& state) {
    Engine engine({.clock = ClockMode::Fixed});
    engine.AddSystem<PhysicsWorld>();
    GameWorld world(static_cast<int>(state.range(0)));
    PhysicsWorld& physics = PhysicsWorld::Get();
    engine.Run(3);  // bodies made, first contacts reported
    for (auto _ : state) {
        world.Follow();
        physics.FixedStep(0.02f);
    }
    state.counters["bodies"] = physics.bodyCount();
    state.counters["triggers"] = static_cast<double>(world.followerLog->count);
}
BENCHMARK(BM_GameWorldStep)->Arg(28)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
