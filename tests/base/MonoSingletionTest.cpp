/*
 * Checks a component singleton whose instance lives in the current engine's scene. Instance()
 * returns a component already there, or else creates a named object and calls Init on it; after a
 * destruction it returns null until a new component is added, and without an engine it returns
 * null as well.
 */
#include "base/MonoSingletion.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using NXBasic::Common::MonoSingletion;

namespace {

class TimerHub : public MonoSingletion<TimerHub> {
public:
    // Shared by the tests of the process, so each test that counts sets it to zero first.
    static inline int inits = 0;
    void Init() override { ++inits; }
};

} // namespace

TEST(MonoSingletion, CreatesANamedObjectOnFirstUseAndInitialisesIt) {
    engine::Engine engine;
    TimerHub::inits = 0;
    TimerHub* hub = TimerHub::Instance();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->gameObject().name(), "TimerHub");
    EXPECT_EQ(TimerHub::Instance(), hub);
    EXPECT_EQ(TimerHub::inits, 1);
}

TEST(MonoSingletion, FindsTheComponentAlreadyInTheSceneWithoutInit) {
    engine::Engine engine;
    TimerHub::inits = 0;
    TimerHub& placed = engine::GameObject::Create("Hub").AddComponent<TimerHub>();
    EXPECT_EQ(TimerHub::Instance(), &placed);
    EXPECT_EQ(TimerHub::inits, 0);
}

TEST(MonoSingletion, AnswersNoneAfterDestructionUntilANewOneIsCreated) {
    engine::Engine engine;
    TimerHub* hub = TimerHub::Instance();
    ASSERT_NE(hub, nullptr);
    engine.Destroy(hub->gameObject());
    // The frame lets the engine carry out the destruction before the state is checked.
    engine.RunFrame();
    EXPECT_TRUE(TimerHub::IsDestroyed());
    EXPECT_EQ(TimerHub::Instance(), nullptr);

    TimerHub& again = engine::GameObject::Create("Hub2").AddComponent<TimerHub>();
    EXPECT_FALSE(TimerHub::IsDestroyed());
    EXPECT_EQ(TimerHub::Instance(), &again);
}

TEST(MonoSingletion, EveryEngineStartsWithoutAnInstance) {
    {
        engine::Engine first;
        ASSERT_NE(TimerHub::Instance(), nullptr);
    }
    EXPECT_FALSE(TimerHub::IsDestroyed());
    engine::Engine second;
    // Reset here so that the first engine's Init is not counted.
    TimerHub::inits = 0;
    TimerHub* hub = TimerHub::Instance();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(TimerHub::inits, 1);
    EXPECT_EQ(&hub->gameObject().engine(), &second);
}

TEST(MonoSingletion, WithoutAnEngineThereIsNoInstance) {
    EXPECT_EQ(TimerHub::Instance(), nullptr);
}
