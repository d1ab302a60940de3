/*
 * Checks a pool of idle objects and a manager that keeps one such pool per key. The pool knows
 * only what is queued in it: Get takes the oldest idle object or asks the creation function, and
 * an object handed out is forgotten until Add brings it back. Creation answers through a callback,
 * so the tests cover functions that answer at once and functions that answer later. The Tracker
 * numbers what it creates and records what is destroyed.
 */
#include "base/ObjectPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/PoolManager.h"

using NXBasic::Common::ObjectPool;
using NXBasic::Common::PoolManager;

namespace {

// Counts what the pool makes and destroys; objects are numbered in order of creation.
struct Tracker {
    int created = 0;
    std::vector<int> destroyed;
    std::vector<std::function<void()>> later; // answers of a creation function that answers later

    // Answers before the creation function returns, which is what lets Get() hand out a newly made
    // object.
    ObjectPool<std::shared_ptr<int>>::CreatObjectFun AtOnce() {
        return [this](auto done) { done(std::make_shared<int>(++created)); };
    }
    ObjectPool<std::shared_ptr<int>>::CreatObjectFun Later() {
        // The number is given when the stored answer runs, not when it is requested. The function
        // holds this, so a tracker must be declared before the pool that uses it.
        return
            [this](auto done) { later.push_back([this, done] { done(std::make_shared<int>(++created)); }); };
    }
    ObjectPool<std::shared_ptr<int>>::DestroyObjectFun Destroy() {
        return [this](std::shared_ptr<int> v) { destroyed.push_back(v ? *v : 0); };
    }
};

} // namespace

TEST(ObjectPool, AddBeyondTheLimitDestroysTheObject) {
    Tracker t;
    ObjectPool<std::shared_ptr<int>> pool(t.AtOnce(), t.Destroy());
    pool.SetMaxLimit(2);
    pool.Add(std::make_shared<int>(10));
    pool.Add(std::make_shared<int>(11));
    pool.Add(std::make_shared<int>(12));
    EXPECT_EQ(pool.Count(), 2);
    EXPECT_EQ(t.destroyed, std::vector<int>{12});
    EXPECT_EQ(*pool.Get(), 10) << "oldest idle object first";
    EXPECT_EQ(*pool.Get(), 11);
}

TEST(ObjectPool, LoweringTheLimitKeepsWhatIsQueued) {
    Tracker t;
    ObjectPool<std::shared_ptr<int>> pool(t.AtOnce(), t.Destroy());
    for (int i = 0; i < 3; ++i)
        pool.Add(std::make_shared<int>(i));
    // Three are queued against a limit of 1: lowering it drops none of them, but the next one
    // added finds no room.
    pool.SetMaxLimit(1);
    EXPECT_EQ(pool.Count(), 3);
    pool.Add(std::make_shared<int>(9));
    EXPECT_EQ(t.destroyed, std::vector<int>{9});
}

TEST(ObjectPool, GetOnAnEmptyPoolAlwaysCreatesAndNeverTracksWhatItHandsOut) {
    Tracker t;
    ObjectPool<std::shared_ptr<int>> pool(t.AtOnce(), t.Destroy());
    auto a = pool.Get();
    auto b = pool.Get();
    EXPECT_EQ(*a, 1);
    EXPECT_EQ(*b, 2);
    EXPECT_EQ(pool.Count(), 0);
    // Count and Clear cover idle objects only, so the two held by the test are untouched.
    pool.Clear();
    EXPECT_TRUE(t.destroyed.empty());
}

TEST(ObjectPool, CreationThatAnswersLater) {
    Tracker t;
    ObjectPool<std::shared_ptr<int>> pool(t.Later(), t.Destroy());
    EXPECT_EQ(pool.Get(), nullptr);
    std::shared_ptr<int> delivered;
    pool.GetAsync([&](std::shared_ptr<int> v) { delivered = v; });
    EXPECT_EQ(delivered, nullptr);
    ASSERT_EQ(t.later.size(), 2u);
    // Entry 0 belongs to Get and is left unanswered; entry 1 delivers to GetAsync and, being the
    // first to run, makes object 1.
    t.later[1]();
    ASSERT_TRUE(delivered);
    EXPECT_EQ(*delivered, 1);
}

// Get() has returned none by the time a late creation answers: the late object is dropped, not kept
// anywhere, and the pool stays usable.
TEST(ObjectPool, LateAnswerToGetIsDroppedSafely) {
    std::vector<ObjectPool<std::shared_ptr<int>>::Callback> pending;
    ObjectPool<std::shared_ptr<int>> pool([&](auto done) { pending.push_back(done); });
    EXPECT_EQ(pool.Get(), nullptr);
    ASSERT_EQ(pending.size(), 1u);
    // A weak pointer watches the object without owning it, and the move below gives up the test's
    // own share, so it expires unless something else kept one.
    std::weak_ptr<int> late;
    {
        auto object = std::make_shared<int>(7);
        late = object;
        pending[0](std::move(object));
    }
    EXPECT_TRUE(late.expired()) << "the late answer must not be kept alive";
    pool.Add(std::make_shared<int>(8));
    EXPECT_EQ(*pool.Get(), 8);
}

TEST(ObjectPool, GetAsyncWithAnIdleObjectAnswersAtOnce) {
    Tracker t;
    ObjectPool<std::shared_ptr<int>> pool(t.Later(), t.Destroy());
    pool.Add(std::make_shared<int>(5));
    int got = 0;
    pool.GetAsync([&](std::shared_ptr<int> v) { got = *v; });
    EXPECT_EQ(got, 5);
    EXPECT_TRUE(t.later.empty());
}

TEST(ObjectPool, WithoutFunctions) {
    // A unique_ptr cannot be copied, so this also makes sure the pool works by moving its objects.
    ObjectPool<std::unique_ptr<int>> pool;
    EXPECT_EQ(pool.Get(), nullptr);
    bool called = false;
    pool.CreateAsync([&](std::unique_ptr<int> v) { called = v == nullptr; });
    EXPECT_TRUE(called);
    pool.SetMaxLimit(0);
    pool.Add(std::make_unique<int>(1)); // dropped: no destruction function, no room
    EXPECT_EQ(pool.Count(), 0);
}

TEST(ObjectPool, ClearDestroysEveryIdleObject) {
    Tracker t;
    ObjectPool<std::shared_ptr<int>> pool(t.AtOnce(), t.Destroy());
    pool.Add(std::make_shared<int>(1));
    pool.Add(std::make_shared<int>(2));
    pool.Clear();
    EXPECT_EQ(t.destroyed, (std::vector<int>{1, 2}));
    EXPECT_EQ(pool.Count(), 0);
}

TEST(PoolManager, GetForANewKeyWithoutACreationFunctionMakesNoPool) {
    PoolManager<std::string, std::shared_ptr<int>> manager;
    EXPECT_EQ(manager.Get("a"), nullptr);
    EXPECT_FALSE(manager.HasPool("a"));
    // Starts non-null so that the null below proves the callback ran.
    std::shared_ptr<int> got = std::make_shared<int>(1);
    manager.GetAsync("a", [&](std::shared_ptr<int> v) { got = v; });
    EXPECT_EQ(got, nullptr);
    EXPECT_FALSE(manager.HasPool("a"));
}

TEST(PoolManager, FunctionsReceiveTheKey) {
    std::vector<std::string> made, destroyed;
    PoolManager<std::string, std::shared_ptr<int>> manager(
        [&](const std::string& key, auto done) {
            made.push_back(key);
            done(std::make_shared<int>(static_cast<int>(made.size())));
        },
        [&](const std::string& key, std::shared_ptr<int>) { destroyed.push_back(key); });
    auto a = manager.Get("a");
    EXPECT_TRUE(manager.HasPool("a"));
    manager.Get("b");
    EXPECT_EQ(made, (std::vector<std::string>{"a", "b"}));
    manager.Add("a", a);
    manager.Add("c", std::make_shared<int>(9));
    EXPECT_EQ(manager.Get("a"), a);
    // Back in its pool, the object is idle again when Clear destroys it. ClearAll then finds only
    // the object of "c", as the one of "b" was handed out and not returned.
    manager.Add("a", a);
    manager.Clear("a");
    EXPECT_FALSE(manager.HasPool("a"));
    manager.ClearAll();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(manager.HasPool("b"));
}

TEST(PoolManager, LimitAppliesToPoolsMadeAfterwards) {
    std::vector<int> destroyed;
    PoolManager<int, std::shared_ptr<int>> manager(
        nullptr, [&](const int&, std::shared_ptr<int> v) { destroyed.push_back(*v); });
    manager.SetMaxLimit(1);
    // Creates the pool for key 1 while the limit is 1. The pool for key 2 is made by its first
    // Add, after the limit became 5, and keeps both objects.
    manager.AddPool(1);
    manager.SetMaxLimit(5);
    manager.Add(1, std::make_shared<int>(10));
    manager.Add(1, std::make_shared<int>(11)); // the old pool kept its limit of 1
    manager.Add(2, std::make_shared<int>(20));
    manager.Add(2, std::make_shared<int>(21));
    EXPECT_EQ(destroyed, std::vector<int>{11});
    EXPECT_EQ(manager.Find(2)->MaxLimit(), 5);
}
