/*
 * Runs keyed cooldowns on a clock moved by hand and checks the time left, the reports of their end
 * and what handlers may do from inside such a report. SetCD starts, restarts or, with zero,
 * cancels a cooldown, and each frame of the engine updates the running ones and drops those that
 * have ended. An end is reported twice over: to the handlers of the cooldown itself and, with its
 * key, to those of the manager, which the fixture records.
 */
#include "base/CDMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using NXBasic::Common::CD;
using NXBasic::Common::CDMgr;

namespace {

// Cooldowns read the real-time clock; a manual clock moves only when the test says so.
class CDMgrTest : public ::testing::Test {
protected:
    engine::Engine engine{{.clock = engine::ClockMode::Manual}};
    std::vector<std::string> reported;

    void SetUp() override {
        CDMgr::Instance()->OnCDOver.Add([this](const std::string& key) { reported.push_back(key); });
    }
    // The clock moves first, so the frame that follows already sees the new time and can end
    // cooldowns.
    void Pass(double seconds) {
        engine.clock().Advance(seconds);
        engine.RunFrame();
    }
};

} // namespace

TEST_F(CDMgrTest, ReadsTimeLeftAndPercentOnTheRealClock) {
    CDMgr::SetCD("skill", 3.0f);
    // No frame runs here: the time left is worked out from the clock when asked for, 3 - 1 = 2 s,
    // and not counted down by the updates.
    engine.clock().Advance(1.0);
    EXPECT_NEAR(CDMgr::LeftTime("skill"), 2.0f, 1e-4);
    EXPECT_NEAR(CDMgr::Percent("skill"), 2.0f / 3.0f, 1e-4);
    EXPECT_TRUE(CDMgr::HaveCD("skill"));
    EXPECT_FALSE(CDMgr::HaveCD("other"));
    EXPECT_EQ(CDMgr::LeftTime("other"), 0.0f);
    EXPECT_EQ(CDMgr::Percent("other"), 0.0f);
}

TEST_F(CDMgrTest, AnEndedCooldownReportsOnceAndLeavesAtTheEndOfItsFrame) {
    CDMgr::SetCD("skill", 1.0f);
    int ends = 0;
    float leftInsideHandler = 1.0f;
    CDMgr::Instance()->Find("skill")->OnCDOver.Add([&] {
        ++ends;
        leftInsideHandler = CDMgr::LeftTime("skill");
    });
    Pass(0.5);
    EXPECT_EQ(ends, 0);
    // 1.25 s have now passed for a cooldown of 1 s, so the handler reads about -0.25 s left. A
    // negative value is how an ended cooldown looks before it is removed.
    Pass(0.75);
    EXPECT_EQ(ends, 1);
    EXPECT_LT(leftInsideHandler, 0.0f) << "still in the map, ended, while the frame runs";
    EXPECT_EQ(reported, std::vector<std::string>{"skill"});
    EXPECT_EQ(CDMgr::Instance()->Find("skill"), nullptr);
    Pass(1.0);
    EXPECT_EQ(ends, 1);
}

TEST_F(CDMgrTest, SetCDZeroCancelsAtOnceAndRestartKeepsTheHandler) {
    CDMgr::SetCD("none", 0.0f);
    EXPECT_TRUE(reported.empty()) << "nothing for a key without a cooldown";

    CDMgr::SetCD("gone", 5.0f);
    // The report is there before any frame has run, so cancelling calls the manager's handlers
    // directly.
    CDMgr::SetCD("gone", 0.0f);
    EXPECT_EQ(reported, std::vector<std::string>{"gone"});
    EXPECT_EQ(CDMgr::Instance()->Find("gone"), nullptr);

    CDMgr::SetCD("again", 1.0f);
    int ends = 0;
    CDMgr::Instance()->Find("again")->OnCDOver.Add([&] { ++ends; });
    Pass(0.8);
    // Restarted at 0.8 s with 2 s to go, it ends at 2.8 s. The check at 1.8 s is past the old end
    // of 1 s but has 1 s left.
    CDMgr::SetCD("again", 2.0f);
    Pass(1.0);
    EXPECT_EQ(ends, 0) << "restarted with the new length";
    EXPECT_NEAR(CDMgr::LeftTime("again"), 1.0f, 1e-4);
    Pass(1.5);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(reported, (std::vector<std::string>{"gone", "again"}));
}

TEST_F(CDMgrTest, EndHandlersMayStartCancelAndRestartCooldowns) {
    CDMgr::SetCD("first", 1.0f);
    CDMgr::SetCD("second", 1.0f);
    int secondEnds = 0;
    CDMgr::Instance()->Find("second")->OnCDOver.Add([&] { ++secondEnds; });
    int firstEnds = 0;
    CDMgr::Instance()->Find("first")->OnCDOver.Add([&] {
        // The second end must not start the cooldown again, or it would never leave the map.
        if (++firstEnds > 1) return;
        CDMgr::SetCD("second", 0.0f); // ends in the same sweep, later: cancelled instead
        CDMgr::SetCD("late", 0.001f); // already over, but first updated next frame
        CDMgr::SetCD("first", 2.0f);  // restarted inside its own end handler
    });
    Pass(1.5);
    // Cancelling tells the manager's handlers but not the cooldown's own, so this count stays at
    // zero while the key is still reported.
    EXPECT_EQ(secondEnds, 0);
    EXPECT_EQ(reported, (std::vector<std::string>{"first", "second"}));
    ASSERT_NE(CDMgr::Instance()->Find("late"), nullptr);
    EXPECT_TRUE(CDMgr::HaveCD("first")) << "the restarted cooldown stays";

    Pass(0.5);
    EXPECT_EQ(reported, (std::vector<std::string>{"first", "second", "late"}));
    // The restart came at 1.5 s with a length of 2 s, so it ends at 3.5 s. The clock now stands at
    // 3.6 s.
    Pass(1.6);
    EXPECT_EQ(firstEnds, 2) << "the restarted cooldown reaches its new end";
    EXPECT_EQ(CDMgr::Instance()->Count(), 0u);
}

// Uses a cooldown without the manager, on a scoped clock in place of an engine. The share left
// must not be computed as 0 / 0, and a second update must not report the end again.
TEST(CD, PercentOfAZeroLengthCooldownIsZero) {
    engine::ScopedClock clock;
    CD cd;
    cd.SetDate(0.0f);
    EXPECT_EQ(cd.Percent(), 0.0f);
    int ends = 0;
    cd.OnCDOver.Add([&] { ++ends; });
    cd.Update();
    cd.Update();
    EXPECT_EQ(ends, 1);
}
