// The game scene headless: one frame with the ball in flight beside a raw twin, and the scene's load time.
//
// BM_GameFrameInFlight drives the real scene on the shipped content with the bot playing (the tests' game
// harness). Before each measured frame, frames run untimed until the ball is alive in a run (swinging on
// its line or flying free), so no measured frame is one of the start or death screens. The raw twin, in the
// same iterations, makes the frame's two big costs without the engine: a plain loop over as many heap
// components as the scene holds, each with a virtual Update, and one Box2D step of a copy of the scene's own
// world (the same bodies, fixtures and joints, taken when the measurement starts). With the argument 1 the
// twin also places, before its step, the bodies the game moved since its last step (the tween-moved walls,
// the follower's trigger) with SetTransform, the Box2D calls the engine makes for them; with 0 its copy's
// walls stay where they were (the figure kept from earlier rounds). `allocs/frame` counts
// every heap allocation of the process during the measured frames (TwinBench.h replaces the global operator
// new, which also hands SQLite its memory, as in the game); `allocating_frames` is the share of measured frames that allocated at all.
//
// BM_GameSceneLoad builds the engine with the game's systems, loads the scene (with the game's asset loader,
// so its pictures and sounds, or without) and runs the two frames it takes to be built and started; BM_GameContentLoad reads the tables and map data from the assets.
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "TwinBench.h"
#include "engine/physics/internal/PhysicsScene.h"
#include "engine/prefs/SqliteMemory.h"
#include "support/GameHarness.h"

namespace {

using test_support::GameHarness;

// As the game does: SQLite's blocks recycled and, coming from operator new, counted with the frame's own.
[[maybe_unused]] const bool kSqliteMemoryRecycled = engine::UseRecycledSqliteMemory();

// A copy of a Box2D world: bodies with their pose, velocity and fixtures, revolute joints.
struct WorldCopy {
    b2World world{b2Vec2(0, -9.81f)};
    // Each body of the original with its copy.
    std::vector<std::pair<const b2Body*, b2Body*>> bodies;

    explicit WorldCopy(b2World& from) {
        world.SetGravity(from.GetGravity());
        for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
            b2BodyDef def;
            def.type = b->GetType();
            def.position = b->GetPosition();
            def.angle = b->GetAngle();
            def.linearVelocity = b->GetLinearVelocity();
            def.angularVelocity = b->GetAngularVelocity();
            def.linearDamping = b->GetLinearDamping();
            def.angularDamping = b->GetAngularDamping();
            def.gravityScale = b->GetGravityScale();
            def.fixedRotation = b->IsFixedRotation();
            def.allowSleep = b->IsSleepingAllowed();
            def.awake = b->IsAwake();
            def.enabled = b->IsEnabled();
            def.bullet = b->IsBullet();
            b2Body* copy = world.CreateBody(&def);
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                b2FixtureDef fd;
                fd.shape = f->GetShape();
                fd.density = f->GetDensity();
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.isSensor = f->IsSensor();
                fd.filter = f->GetFilterData();
                copy->CreateFixture(&fd);
            }
            bodies.emplace_back(b, copy);
        }
        auto copyOf = [&](const b2Body* b) {
            for (auto& [original, copy] : bodies)
                if (original == b) return copy;
            return static_cast<b2Body*>(nullptr);
        };
        for (b2Joint* j = from.GetJointList(); j; j = j->GetNext()) {
            if (j->GetType() != e_revoluteJoint) continue;
            auto* r = static_cast<b2RevoluteJoint*>(j);
            b2RevoluteJointDef def;
            def.bodyA = copyOf(r->GetBodyA());
            def.bodyB = copyOf(r->GetBodyB());
            def.localAnchorA = r->GetLocalAnchorA();
            def.localAnchorB = r->GetLocalAnchorB();
            def.referenceAngle = r->GetReferenceAngle();
            def.collideConnected = r->GetCollideConnected();
            world.CreateJoint(&def);
        }
    }

    // The bodies the game places (everything but the simulated ones: static and kinematic bodies, and
    // dynamic ones with sensors only, such as the follower's trigger), whose copies take the original's
    // pose each frame as a raw Box2D game would give it. Their copies' own velocities are dropped.
    void FindPlaced() {
        for (auto& [original, copy] : bodies) {
            bool sensorsOnly = original->GetFixtureList() != nullptr;
            for (const b2Fixture* f = original->GetFixtureList(); f; f = f->GetNext())
                sensorsOnly = sensorsOnly && f->IsSensor();
            if (original->GetType() == b2_dynamicBody && !sensorsOnly) continue;
            placed.emplace_back(original, copy);
            if (copy->GetType() == b2_kinematicBody) {
                copy->SetLinearVelocity(b2Vec2_zero);
                copy->SetAngularVelocity(0);
            }
        }
    }
    // The placed bodies that moved in the original since the last call, placed with SetTransform.
    void Place() {
        for (auto& [original, copy] : placed) {
            const b2Transform& to = original->GetTransform();
            const b2Transform& at = copy->GetTransform();
            if (to.p.x != at.p.x || to.p.y != at.p.y || to.q.s != at.q.s || to.q.c != at.q.c) {
                copy->SetTransform(to.p, original->GetAngle());
                ++placements;
            }
        }
    }
    std::vector<std::pair<const b2Body*, b2Body*>> placed;
    long long placements = 0;
};

struct RawComponent {
    virtual ~RawComponent() = default;
    virtual void Update() = 0;
    bool enabled = true;
};
struct RawMover final : RawComponent {
    float x = 0;
    void Update() override { x += engine::Time::deltaTime(); }
};

bool InFlight(GameHarness& game) {
    OrbitraGameMgr& mgr = game.mgr();
    return mgr.cameraFoll && !game.ball().isDie;
}

// Argument 0: the twin's walls stay where they were when the world was copied; 1: before its step the twin
// places the bodies the game moved (the walls the tweens move, the follower's trigger) where the game put
// them, with SetTransform, as the engine does.
void BM_GameFrameInFlight(benchmark::State& state) {
    const bool placeMoved = state.range(0) != 0;
    test_support::GameHarnessOptions options;
    options.autoplay = true;
    options.assets = true; // pictures and sounds, as the game has them
    GameHarness game(options);
    game.Step(2000); // several runs: pillars recycled, effects and labels made once
    while (!InFlight(game))
        game.Step();
    WorldCopy raw(engine::PhysicsWorld::Get().scene().world());
    if (placeMoved) raw.FindPlaced();
    std::vector<std::unique_ptr<RawComponent>> components;
    for (size_t i = 0; i < game.engine().components().size(); ++i)
        components.push_back(std::make_unique<RawMover>());
    long long flightFrames = 0, allocatingFrames = 0;
    twin_bench::MeasureTwin(
        state,
        [&] {
            while (!InFlight(game))
                game.Step();
        },
        [&] {
            const uint64_t before = bench_support::AllocationCount();
            game.Step();
            ++flightFrames;
            if (bench_support::AllocationCount() != before) ++allocatingFrames;
        },
        [&] {
            for (auto& c : components)
                if (c->enabled) c->Update();
            raw.Place();
            raw.world.Step(0.02f, 8, 3);
            benchmark::ClobberMemory();
        },
        "allocs/frame");
    state.counters["components"] = static_cast<double>(components.size());
    state.counters["bodies"] = static_cast<double>(raw.world.GetBodyCount());
    state.counters["runs"] = static_cast<double>(game.runs.size());
    state.counters["placed"] = static_cast<double>(raw.placed.size());
    // SetTransform calls of the twin per frame (the engine makes about 9 a physics step in flight).
    state.counters["placements/frame"] =
        state.iterations() ? static_cast<double>(raw.placements) / static_cast<double>(state.iterations()) : 0;
    state.SetLabel(placeMoved ? "the twin places what the game moved" : "the twin's walls stay put");
    // The share of frames that allocated at all: those of a death or of a boost's start or end.
    state.counters["allocating_frames"] =
        flightFrames ? static_cast<double>(allocatingFrames) / static_cast<double>(flightFrames) : 0;
}
BENCHMARK(BM_GameFrameInFlight)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GameSceneLoad(benchmark::State& state) {
    const GameContent content = test_support::ShippedContent();
    test_support::GameHarnessOptions options;
    options.assets = state.range(0) != 0;
    for (auto _ : state) {
        GameHarness game(options, content);
        benchmark::DoNotOptimize(game.mgr());
    }
    state.SetLabel(options.assets ? "with its pictures and sounds" : "shapes only, no sound");
}
BENCHMARK(BM_GameSceneLoad)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_GameContentLoad(benchmark::State& state) {
    for (auto _ : state) {
        GameContent content = test_support::ShippedContent();
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(BM_GameContentLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
