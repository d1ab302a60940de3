/*
 * Checks scene loading, prefabs, the placement of children under a parent, and the quaternion
 * angle functions. Scenes and prefabs are registered as builder callbacks under a name; a scene
 * request waits for the engine's frames, while a prefab is built during the call. The transform
 * tests compare with values worked out by hand or with a second way of computing the same thing,
 * bit for bit where two routes must agree exactly.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {
class Marker : public Component {};
}  // namespace

TEST(Scenes, LoadHappensAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    Engine engine;
    engine.RegisterScene("Level", [](Scene&) { GameObject::Create("LevelObject").AddComponent<Marker>(); });
    GameObject& keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    // Turns false once its object is destroyed, so it can still be tested after the load, where a
    // plain pointer would dangle.
    Ref<GameObject> doomed = &GameObject::Create("Doomed");
    SceneManager::LoadScene("Level");
    EXPECT_EQ(GameObject::Find("LevelObject"), nullptr);
    engine.RunFrame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
    EXPECT_NE(GameObject::Find("LevelObject"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_FALSE(doomed);
    EXPECT_EQ(keeper.scene().name(), "DontDestroyOnLoad");
}

TEST(Scenes, AsyncLoadIsDoneOneFrameLater) {
    Engine engine;
    engine.RegisterScene("Level", [](Scene&) { GameObject::Create("LevelObject"); });
    // Takes two frames: the first leaves the operation pending with nothing built, the second
    // builds the scene and marks it done.
    AsyncOperation op = SceneManager::LoadSceneAsync("Level");
    engine.RunFrame();
    EXPECT_FALSE(op.IsDone());
    EXPECT_EQ(GameObject::Find("LevelObject"), nullptr);
    engine.RunFrame();
    EXPECT_TRUE(op.IsDone());
    EXPECT_NE(GameObject::Find("LevelObject"), nullptr);
}

TEST(Scenes, UnknownSceneIsAnErrorThatLeavesTheSceneAlone) {
    Engine engine;
    GameObject::Create("Stay");
    SceneManager::LoadScene("Nowhere");
    // The unknown name goes through both ways of loading. This operation must be done after a
    // single frame, although no scene came of it.
    AsyncOperation op = SceneManager::LoadSceneAsync("Nowhere");
    engine.RunFrame();
    EXPECT_TRUE(op.IsDone()) << "a failed load must not leave its waiter hanging";
    EXPECT_NE(GameObject::Find("Stay"), nullptr);
}

TEST(Prefabs, InstantiateBuildsUnderTheParent) {
    Engine engine;
    // The builder leaves its Transform* unused, yet the box must end up under the parent:
    // attaching it is not left to the builder.
    engine.RegisterPrefab("Box", [](Transform*) -> GameObject& {
        GameObject& o = GameObject::Create("Box");
        o.AddComponent<Marker>();
        return o;
    });
    GameObject& parent = GameObject::Create("Parent");
    GameObject* box = Prefabs::Instantiate("Box", &parent.transform());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->transform().parent(), &parent.transform());
    EXPECT_NE(parent.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(Prefabs::Instantiate("Missing"), nullptr);
}

TEST(Transforms, ChildrenAreOrderedAndWorldValuesFollowTheParent) {
    Engine engine;
    GameObject& parent = GameObject::Create("P");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 0, 90});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    a.transform().SetParent(&parent.transform(), false);
    b.transform().SetParent(&parent.transform(), false);
    b.transform().SetSiblingIndex(0);
    EXPECT_EQ(parent.transform().GetChild(0), &b.transform());
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
    // Local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned 90 degrees to (0, 2, 0), then moved by
    // the parent's position to (10, 2, 0).
    a.transform().SetLocalPosition({1, 0, 0});
    Vector3 world = a.transform().position();
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.y, 2, 1e-4);
    // The same steps backwards: less the position (0, 2, 0), turned back (2, 0, 0), halved (1, 0,
    // 0).
    Vector3 back = parent.transform().InverseTransformPoint(world);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    EXPECT_NEAR(a.transform().up().x, -1, 1e-4);
    // Keeping the world position when re-parenting to the root.
    a.transform().SetParent(nullptr);
    // At the root the local position is the world position, so the kept y of 2 shows here.
    EXPECT_NEAR(a.transform().localPosition().y, 2, 1e-4);
    EXPECT_EQ(parent.transform().childCount(), 1);
}

TEST(Transforms, EulerAboutZAloneIsTheThreeFactorProductToTheBit) {
    // Comparing bits tells 0.0 from -0.0, which == takes as equal, and lets a NaN match an
    // identical NaN, which == does not. The copy relies on a Quaternion being four floats, 16
    // bytes.
    auto bits = [](Quaternion q) {
        std::array<uint32_t, 4> b{};
        std::memcpy(b.data(), &q, sizeof b);
        return b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Vector3 e : {Vector3{0, 0, 0}, Vector3{0, 0, 6}, Vector3{0, 0, -6}, Vector3{0, 0, 180}, Vector3{0, 0, -180},
                      Vector3{0, 0, 359.5f}, Vector3{0, 0, -720.25f}, Vector3{0, 0, -0.0f}, Vector3{-0.0f, 0, 30},
                      Vector3{0, -0.0f, 30}, Vector3{0, 0, nan}, Vector3{1e-30f, 0, 30}}) {
        // Applied to a vector, this product turns about z first, then x, then y; another order
        // gives other rotations.
        const Quaternion product = Quaternion::AngleAxis(e.y, Vector3::up()) *
                                   Quaternion::AngleAxis(e.x, Vector3::right()) *
                                   Quaternion::AngleAxis(e.z, Vector3::forward());
        EXPECT_EQ(bits(Quaternion::Euler(e)), bits(product)) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(Transforms, EulerZIsTheZOfEulerAnglesToTheBit) {
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    const Quaternion drifted = Quaternion::Euler({0, 0, 33}) * Quaternion::Euler({0, 0, 1e-3f});
    // Among the cases are x at 90 and -90 degrees, where y and z turn about one axis and can be
    // split in many ways, and a quaternion of squared length 0.95, not quite a unit.
    for (Quaternion q :
         {Quaternion::Euler({0, 0, 30}), Quaternion::Euler({0, 0, -30}), Quaternion::Euler({0, 0, 180}),
          Quaternion::Euler({0, 0, 359.99995f}), Quaternion::Euler({10, 20, 30}),
          Quaternion::Euler({90, 0, 40}), Quaternion::Euler({-90, 10, 0}), drifted,
          Quaternion{0.1f, -0.2f, 0.3f, 0.9f}, Quaternion::identity(),
          // no turn at all, with the zeros' signs that reach the angle's sign
          Quaternion{0, 0, 0, -1}, Quaternion{0, 0, -0.0f, 1}, Quaternion{0, 0, -0.0f, -1},
          Quaternion{-0.0f, 0, -0.0f, 1}, Quaternion{0, -0.0f, 0, 1}, Quaternion{-0.0f, 0.0f, 0, -1}}) {
        EXPECT_EQ(bits(q.eulerZ()), bits(q.eulerAngles().z)) << q.x << " " << q.y << " " << q.z << " " << q.w;
    }
}

TEST(Transforms, EulerAnglesRoundTrip) {
    for (Vector3 e : {Vector3{0, 0, 30}, Vector3{10, 20, 30}, Vector3{45, 300, 200}, Vector3{0, 90, 0}}) {
        Vector3 r = Quaternion::Euler(e).eulerAngles();
        // Compares rotations and not angles: different triples can describe the same turn, so r
        // need not equal e.
        float angle = Quaternion::Angle(Quaternion::Euler(r), Quaternion::Euler(e));
        EXPECT_LT(angle, 0.05f) << e.ToString() << " -> " << r.ToString();
    }
}
