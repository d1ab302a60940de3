/*
 * Checks the store of named int and bool parameters: a failing call logs one warning and changes
 * nothing, the two kinds keep separate names, and the singleton goes away with an Engine. The
 * fixture starts each of its tests on a fresh instance, drops it afterwards and captures the log,
 * so tests can compare exact warnings.
 */
#include "fsm/ParameterManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "support/LogCapture.h"

using NXBasic::FSM::ParameterManager;

namespace {

class ParameterManagerTest : public ::testing::Test {
protected:
    // Called from the initializer of p, so the reset comes before the reference is taken; a reset
    // after it would leave p on the old instance.
    static ParameterManager& Fresh() {
        ParameterManager::ResetInstance();
        return ParameterManager::Instance();
    }
    ~ParameterManagerTest() override { ParameterManager::ResetInstance(); }
    ParameterManager& p = Fresh();
    test_support::LogCapture capture;
};

} // namespace

TEST_F(ParameterManagerTest, FailuresWarnAndChangeNothing) {
    p.AddInt("n", 1);
    p.AddBool("b", true);
    struct Case {
        std::function<void()> call;
        std::string warning;
    };
    const Case cases[] = {
        {[&] { p.AddInt("n", 5); }, "已包含名称为n的int参数,无法添加"},
        {[&] { p.RemoveInt(""); }, "参数名称不能为空"},
        {[&] { p.RemoveInt("x"); }, "没有名称为x的int参数,无法移除"},
        {[&] { EXPECT_EQ(p.GetInt("x"), std::nullopt); }, "没有名称为x的int参数,返回null"},
        {[&] { p.SetInt("x", 2); }, "没有名称为x的int参数,请先添加"},
        {[&] { p.AddBool("b", false); }, "已包含名称为b的bool参数,无法添加"},
        {[&] { p.RemoveBool(""); }, "参数名称不能为空"},
        {[&] { p.RemoveBool("n"); }, "没有名称为n的bool参数,无法移除"},
        {[&] { EXPECT_EQ(p.GetBool("n"), std::nullopt); }, "没有名称为n的bool参数,返回null"},
        {[&] { p.SetBool("n", true); }, "没有名称为n的bool参数,请先添加"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the comparison with a one-element list demands exactly one
        // warning from this call.
        capture.Clear();
        c.call();
        EXPECT_EQ(capture.Texts(), std::vector<std::string>{c.warning});
    }
    // Still 1, not the 5 of the refused second add.
    EXPECT_EQ(p.GetInt("n"), 1);
    EXPECT_EQ(p.GetBool("b"), true);
    EXPECT_EQ(p.GetInt("x"), std::nullopt) << "SetInt did not add it";
}

TEST_F(ParameterManagerTest, IntAndBoolNamesAreSeparate) {
    p.AddInt("jump", 3);
    p.AddBool("jump", false);
    p.SetBool("jump", true);
    p.SetInt("jump", 4);
    EXPECT_EQ(p.GetInt("jump"), 4);
    EXPECT_EQ(p.GetBool("jump"), true);
    p.RemoveInt("jump");
    EXPECT_EQ(p.GetBool("jump"), true);
    EXPECT_TRUE(capture.Texts().empty());
}

TEST(ParameterManager, AnEngineTakesItsTableWithIt) {
    ParameterManager::ResetInstance();
    {
        engine::Engine engine;
        ParameterManager::Instance().AddBool("left over", true);
    }
    EXPECT_FALSE(ParameterManager::HasInstance());
}
