/*
 * Checks a state machine that looks its states up by id and has at most one current state.
 * Switching ends the old state, then enters the new one; updates go to the current state alone.
 * Small states write each step to a log, so order and omissions can be compared, while a log
 * capture holds the errors reported for unknown and duplicate ids.
 */
#include "base/StateMachine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "support/LogCapture.h"

using namespace NXBasic::Common;

namespace {

class Step : public StateBase<int> {
public:
    Step(int id, std::vector<std::string>& log) : StateBase(id), log_(log) {}
    void OnEnter() override { log_.push_back("enter " + std::to_string(Id)); }
    void OnUpdate() override { log_.push_back("update " + std::to_string(Id)); }
    void OnEnd() override { log_.push_back("end " + std::to_string(Id)); }

private:
    std::vector<std::string>& log_;
};

class KeyedStateMachineTest : public ::testing::Test {
protected:
    test_support::LogCapture capture;
    // Declared before the machine, so it is destroyed after the machine and can still be referred
    // to by the states until then.
    std::vector<std::string> log;
    StateMachine<int> machine;

    void SetUp() override {
        LogHelper::Init();
        machine.AddState(std::make_shared<Step>(1, log));
        machine.AddState(std::make_shared<Step>(2, log));
    }
    void TearDown() override { XDebug::Reset(); }
};

} // namespace

TEST_F(KeyedStateMachineTest, SwitchesEndTheOldStateBeforeEnteringTheNew) {
    machine.OnUpdate();
    // 0 is int's default value, so the states here start at 1 to be told apart from having none.
    EXPECT_EQ(machine.StateId(), 0) << "no current state: the default id";
    machine.GoState(1);
    machine.OnUpdate();
    // Going to the current state does nothing: the log shows neither an end nor a second enter.
    machine.GoState(1);
    machine.GoState(2);
    EXPECT_EQ(log, (std::vector<std::string>{"enter 1", "update 1", "end 1", "enter 2"}));
    EXPECT_EQ(machine.StateId(), 2);
    EXPECT_EQ(machine.CurState()->Machine, &machine);
}

TEST_F(KeyedStateMachineTest, UnknownAndDuplicateIdsAreReportedAndChangeNothing) {
    machine.GoState(1);
    machine.GoState(7);
    auto duplicate = std::make_shared<Step>(1, log);
    machine.AddState(duplicate);
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>{"[pxx]StateMachine no state:7",
                                                          "[sys]StateMachine Contains State:1"}));
    EXPECT_EQ(duplicate->Machine, nullptr);
    EXPECT_EQ(machine.StateId(), 1);
    // Leaving and re-entering 1 forces a fresh lookup. Both objects would log "enter 1", so
    // comparing the pointers is what tells them apart.
    machine.GoState(2);
    machine.GoState(1);
    EXPECT_EQ(log.back(), "enter 1") << "the first state with that id was kept";
    EXPECT_NE(machine.CurState(), duplicate.get());
}

TEST_F(KeyedStateMachineTest, RemovingTheCurrentStateLeavesNoneWithoutItsEnd) {
    machine.GoState(1);
    machine.RemoveState(2);
    EXPECT_EQ(machine.StateId(), 1);
    machine.RemoveState(1);
    EXPECT_EQ(machine.CurState(), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"enter 1"});
    EXPECT_FALSE(machine.HasState(1));
}

// A state that removes itself from inside its own step lives until the step returns.
TEST(KeyedStateMachine, AStateMayRemoveItselfOrClearTheMachineInsideItsSteps) {
    class Leaving : public StateBase<int> {
    public:
        using StateBase::StateBase;
        void OnUpdate() override { Machine->Clear(); }
        // The test keeps no pointer to these states, so the machine must keep the one it is
        // calling alive while this call removes it. Going from 1 to 2 removes 1 and still has to
        // enter 2.
        void OnEnd() override { Machine->RemoveState(Id); }
    };
    StateMachine<int> machine;
    machine.AddState(std::make_shared<Leaving>(1));
    machine.AddState(std::make_shared<Leaving>(2));
    machine.GoState(1);
    machine.GoState(2);
    EXPECT_FALSE(machine.HasState(1));
    EXPECT_EQ(machine.StateId(), 2);
    machine.OnUpdate();
    EXPECT_EQ(machine.CurState(), nullptr);
}
