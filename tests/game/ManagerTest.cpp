/*
 * Checks what the game manager keeps for a run and shows on screen: which view is up, the score
 * and its record, the speed step, the boost, the bonus countdown and the choice of level scene.
 * The tests write the manager's public fields, call the method that works on them, and read back
 * both the fields and the displayed texts. Frames are stepped just where time has to pass, as in
 * the countdown.
 */
#include <gtest/gtest.h>

#include "support/GameHarness.h"

namespace {

using test_support::GameHarness;

TEST(Manager, ChangeViewShowsOneScreenOrNone) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    // View 3 matches none of the three comparisons, so it expects all the screens to be hidden,
    // including the one that view 2 has just shown.
    for (int view : {0, 1, 2, 3}) {
        mgr.ChangeView(view);
        EXPECT_EQ(mgr.uiBeginView->activeSelf(), view == 0);
        EXPECT_EQ(mgr.uiDie->activeSelf(), view == 1);
        EXPECT_EQ(mgr.uiRestGame->activeSelf(), view == 2);
    }
}

TEST(Manager, ScoreTiesCountAsRecordsAndANegativeRunShowsZeroAndEarnsNothing) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    engine::PlayerPrefs::SetFloat(OrbitraGameMgr::BASTSCORE, 12.5f);
    // 10 + 2.5 equals the stored best of 12.5 exactly, and the tie must set showNewRecord.
    mgr.curScore = 10;
    mgr.conScore = 2.5f;
    mgr.SaveScore();
    EXPECT_TRUE(mgr.showNewRecord);
    // The second run totals -3. The text stops at zero while curAllScore keeps the negative sum,
    // and SaveScore must also take back the record flag left by the first run.
    mgr.curScore = 0;
    mgr.conScore = -3;
    mgr.UpdateScore();
    mgr.SaveScore();
    EXPECT_EQ(mgr.txt_curScore->text(), "0.00");
    EXPECT_FLOAT_EQ(mgr.curAllScore, -3);
    EXPECT_FALSE(mgr.showNewRecord);
    EXPECT_EQ(mgr.GetCurGold(), 0);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(OrbitraGameMgr::BASTSCORE), 12.5f);
}

// The shown score is the float's exact value rounded to two decimals, halves to even: 0.005f lies below
// the half, 1.125f and 0.375f are exact halves, 2.675f lies below 2.675.
TEST(Manager, TheShownScoreIsTheExactValueRoundedToTwoDecimals) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    struct Case {
        float score;
        const char* shown;
    };
    // 0.375 is 37.5 hundredths and goes to the even 38; 1.125 is 112.5 and goes to the even 112.
    // Near 3.0e12 floats lie 262144 apart, and the closest one is 3000000053248, so the text must
    // show those digits.
    const Case cases[] = {{0, "0.00"},           {0.005f, "0.00"},      {0.375f, "0.38"},      {1.125f, "1.12"},
                          {2.675f, "2.67"},      {102.2f, "102.20"},    {159.5f, "159.50"},    {99.999f, "100.00"},
                          {16777216, "16777216.00"}, {3.0e12f, "3000000053248.00"}};
    for (const Case& c : cases) {
        mgr.curScore = c.score;
        mgr.conScore = 0;
        mgr.UpdateScore();
        EXPECT_EQ(mgr.txt_curScore->text(), c.shown) << c.score;
    }
}

TEST(Manager, RestartRaisesTheSpeedStepAndClearsTheShownScore) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    EXPECT_FLOAT_EQ(mgr.MaxSpeed(), 8.0f);
    mgr.conScore = 40;
    mgr.UpdateScore();
    mgr.RestartGame();
    EXPECT_FLOAT_EQ(mgr.MaxSpeed(), 8.2f);
    // No frame is stepped after RestartGame, so it has to clear the totals and the text itself.
    EXPECT_EQ(mgr.allScore, 0);
    EXPECT_EQ(mgr.GetCurGold(), 0); // a death before the next frame in flight pays nothing
    EXPECT_EQ(mgr.txt_curScore->text(), "0.00");
}

TEST(Manager, RestartAfterADeathMidBoostShowsTheNextRunsPickups) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    mgr.curSkillPoints = mgr.maxSkillPoints;
    mgr.UpdateSkillPoints();
    ASSERT_TRUE(mgr.isCanUseSkill);
    game.ball().Die();
    mgr.RestartGame();
    EXPECT_FALSE(mgr.isCanUseSkill);
    for (PillarItem* p : game.map().PillarsInRowOrder())
        EXPECT_TRUE(p->score->activeSelf()) << p->index;
}

TEST(Manager, BonusCountdownStartsOnceShowsWholeSecondsAndHidesWhenStopped) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    mgr.BeginCount(30, true);
    EXPECT_TRUE(mgr._sjAdTime->gameObject().activeSelf());
    EXPECT_EQ(mgr._sjAdTime->text(), "30");
    game.Step();
    EXPECT_EQ(mgr._sjAdTime->text(), "29");
    // 12 is a marker: a second start that took effect would put the time back to 30.
    mgr.time = 12;
    mgr.BeginCount(30, true); // already running: nothing
    EXPECT_FLOAT_EQ(mgr.time, 12);
    mgr.time = 0.9f;
    game.Step();
    EXPECT_EQ(mgr._sjAdTime->text(), "0");
    mgr.BeginCount(0, false);
    EXPECT_FALSE(mgr.beginCount);
    EXPECT_FALSE(mgr._sjAdTime->gameObject().activeSelf());
    mgr.BeginCount(1, true);
    // The one-second countdown runs out within this time. Afterwards the time is 30 again, not the
    // 1 it was started with.
    game.StepSeconds(1.1f);
    EXPECT_FALSE(mgr.beginCount);
    EXPECT_FLOAT_EQ(mgr.time, 30);
    EXPECT_FALSE(mgr._sjAdTime->gameObject().activeSelf());
}

TEST(Manager, RandomLevelChangeNeverKeepsTheSceneAndNeedsTwoScenes) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    // The scene is drawn at random, so many draws are needed to make a repeat show up if one were
    // possible.
    for (int i = 0; i < 50; ++i) {
        int before = mgr.curBackSeaSonState;
        mgr.ChangeLevel(-1);
        EXPECT_NE(mgr.curBackSeaSonState, before);
        EXPECT_LT(mgr.curBackSeaSonState, 3);
    }
    mgr.levelScene.resize(5);
    mgr.CheckLevelScenes();
    EXPECT_EQ(mgr.levelSceneCount(), 3); // the animator names cover three
    mgr.levelScene.resize(1);
    mgr.CheckLevelScenes();
    const int before = mgr.curBackSeaSonState;
    mgr.ChangeLevel(-1); // returns instead of drawing for ever
    EXPECT_EQ(mgr.curBackSeaSonState, before);
}

} // namespace
