/*
 * Checks a pool that leaves its decisions to handlers, and a plain singleton. The pool keeps its
 * objects in one list, free or not: spawning asks OnIfSpawn which object may be reused, calls
 * OnCycleSpawning for that one, and otherwise appends what OnSpawning makes. The fixture's
 * handlers maintain the free flag of each box and record the ids, so the tests can tell reuse from
 * creation.
 */
#include "base/ObjectPoolFactroy.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/Singletion.h"

using NXBasic::Common::ObjectPoolFactroy;
using NXBasic::Common::Singletion;

namespace {

struct Box {
    int id = 0;
    bool free = false;
};
using BoxPtr = std::shared_ptr<Box>;

struct Factory : ::testing::Test {
    ObjectPoolFactroy<BoxPtr> pool;
    std::vector<int> cycled, removed;
    int made = 0;

    void SetUp() override {
        pool.OnIfSpawn.Add([](const BoxPtr& b) { return b->free; });
        pool.OnSpawning.Add([this] { return std::make_shared<Box>(Box{++made, false}); });
        pool.OnCycleSpawning.Add([this](const BoxPtr& b) {
            cycled.push_back(b->id);
            // Without this the reused box would still count as free and the next spawn would hand
            // it out again.
            b->free = false;
        });
        pool.OnRemoveing.Add([this](const BoxPtr& b) {
            removed.push_back(b->id);
            // The pool leaves the box in its list, so this flag is what makes it available to a
            // later spawn.
            b->free = true;
        });
    }
};

} // namespace

TEST_F(Factory, SpawnReusesTheFirstFreeObject) {
    BoxPtr a = pool.SpawnObject(), b = pool.SpawnObject(), c = pool.SpawnObject();
    ASSERT_EQ(pool.GetPool().size(), 3u);
    pool.RemoveObject(b);
    EXPECT_EQ(removed, std::vector<int>{2});
    EXPECT_EQ(pool.GetPool().size(), 3u) << "released objects stay in the list";

    EXPECT_EQ(pool.SpawnObject(), b);
    EXPECT_EQ(cycled, std::vector<int>{2});
    // The three boxes are in use again, so a fourth is made and goes to the end.
    BoxPtr d = pool.SpawnObject();
    EXPECT_EQ(d->id, 4);
    EXPECT_EQ(pool.GetPool().back(), d);
}

TEST_F(Factory, RemovingAnUnknownObjectDoesNothing) {
    pool.SpawnObject();
    pool.RemoveObject(std::make_shared<Box>(Box{99, false}));
    EXPECT_TRUE(removed.empty());
}

TEST_F(Factory, LastAnswerOfSeveralHandlersCounts) {
    BoxPtr a = pool.SpawnObject();
    a->free = true;
    // The fixture's handler answers true and this later one false; the later answer wins, so a new
    // box is made.
    pool.OnIfSpawn.Add([](const BoxPtr&) { return false; });
    EXPECT_NE(pool.SpawnObject(), a);
}

TEST_F(Factory, ClearHandsTheWholeListOverThenEmptiesIt) {
    pool.SpawnObject();
    pool.SpawnObject();
    size_t seen = 0;
    pool.OnClearAll.Add([&](std::vector<BoxPtr>& all) { seen = all.size(); });
    pool.ClearPools();
    EXPECT_EQ(seen, 2u);
    EXPECT_TRUE(pool.GetPool().empty());
}

TEST(ObjectPoolFactroy, WithoutHandlersNothingIsFreeAndNothingIsMade) {
    ObjectPoolFactroy<BoxPtr> pool;
    EXPECT_EQ(pool.SpawnObject(), nullptr);
    EXPECT_TRUE(pool.GetPool().empty());
    pool.OnSpawning.Add([] { return std::make_shared<Box>(); });
    BoxPtr first = pool.SpawnObject();
    first->free = true;
    EXPECT_NE(pool.SpawnObject(), first) << "without OnIfSpawn no object counts as free";
}

namespace {

struct Registry : Singletion<Registry> {
    static inline int inits = 0;
    int value = 0;
    void Init() override {
        ++inits;
        value = 42;
    }
};

} // namespace

TEST(Singletion, CreatedOnceOnFirstUseThenInitialised) {
    // An instance can outlive the code that first used it, so it is dropped here for the count to
    // start from nothing.
    Registry::ResetInstance();
    Registry::inits = 0;
    EXPECT_FALSE(Registry::HasInstance());
    Registry& a = Registry::Instance();
    Registry& b = Registry::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.value, 42);
    EXPECT_EQ(Registry::inits, 1);
    Registry::ResetInstance();
    Registry::Instance();
    EXPECT_EQ(Registry::inits, 2);
    Registry::ResetInstance();
}
