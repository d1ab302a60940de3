/*
 * Takes runs into death and follows them through the death screen and the results back to the
 * start screen, checking the countdown, the single revive, the gold paid and the coins that fly
 * in. Tests on a bare GameHarness have no ad centre and so no revive, while ScreensSession adds a
 * simulated ad network. Its DieWith ends a run with a given score and ToResults goes on to the
 * results. Loads, videos and animations advance as the tests step the game, and ScriptView has to
 * set a video's outcome before the tap that plays it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ScreensFixture.h"

using engine::PlayerPrefs;
using namespace test_support;

TEST(DeathScreen, TheRingEmptiesLinearlyOverFiveSecondsAndThenTheResultsOpen) {
    GameHarness game(WithScreens());
    OrbitraGameMgr& mgr = game.mgr();
    Tap(game, BeginScreen().playerGame);
    // Play only arms the run and the first touch starts it, so the ball has to be touched off
    // before it can die in a running game.
    game.Press();
    game.Step();
    game.ball().Die();
    game.Step();
    UIOrbitraDie& die = DeathScreen(game);
    ASSERT_TRUE(mgr.uiDie->activeSelf());
    EXPECT_FALSE(mgr.txt_curScore->gameObject().activeSelf()) << "the run's score is on the card now";
    EXPECT_FALSE(die.tvGo->activeSelf()) << "no ad centre: no revive";
    EXPECT_TRUE(die.tryagainTwo->gameObject().activeSelf());
    float last = die.cirl->fillAmount();
    for (int second = 1; second <= 4; ++second) {
        game.StepSeconds(1.0f);
        // For second 1 this gives about 0.797 and for second 4 about 0.197. The tolerance of 0.02
        // of the ring equals a tenth of a second of the five.
        const float expected = (5.0f - (static_cast<float>(second) + 1.0f / 65.0f)) / 5.0f;
        EXPECT_NEAR(die.cirl->fillAmount(), expected, 0.02f) << second << " s";
        EXPECT_LT(die.cirl->fillAmount(), last);
        last = die.cirl->fillAmount();
    }
    EXPECT_TRUE(mgr.uiDie->activeSelf());
    // The fifth second uses up the countdown, and the results open without a press.
    game.StepSeconds(1.0f);
    EXPECT_FALSE(mgr.uiDie->activeSelf());
    EXPECT_TRUE(mgr.uiRestGame->activeSelf()) << "the time ran out";
    EXPECT_EQ(die.reviveCount, 0);
    EXPECT_FLOAT_EQ(die.cirl->fillAmount(), 1.0f) << "full again for the next death";
    EXPECT_TRUE(mgr.txt_curScore->gameObject().activeSelf());
}

TEST(DeathScreen, OneRevivePerRunWhateverTheLoadTiming) {
    // Loads that answer at once (already loaded) and loads that answer later see the same count.
    for (double latency : {0.0, 0.4}) {
        ScreensSession s({}, latency);
        OrbitraGameMgr& mgr = s.game.mgr();
        UIOrbitraDie& die = DeathScreen(s.game);
        s.DieWith(42.5f);
        // 0.6 s is longer than the slower latency of 0.4 s, so the load has answered in both
        // passes and the revive can be offered.
        s.game.StepSeconds(0.6f);
        ASSERT_TRUE(die.tvGo->activeSelf()) << "latency " << latency;
        EXPECT_FALSE(die.tryagainTwo->gameObject().activeSelf());
        const int watched = mgr.GetAdcount();
        // Two presses before the video shows: one video, one revive.
        Tap(s.game, die.revive);
        // While the first press is still pending this one must start nothing; the ad count checked
        // below may rise by one only.
        Tap(s.game, die.revive);
        EXPECT_TRUE(die.adPending());
        EXPECT_FALSE(die.beginTime) << "the countdown waits for the video";
        s.game.StepSeconds(3.0f);
        EXPECT_FALSE(mgr.uiDie->activeSelf());
        EXPECT_FALSE(mgr.uiRestGame->activeSelf()) << "revived, not moved on";
        EXPECT_FALSE(s.game.ball().isDie);
        EXPECT_EQ(mgr.GetAdcount(), watched + 1);

        // A second death in the same run. The revive already used still counts, so the retry
        // button takes the place of the video button even though 50 is a high enough score.
        s.DieWith(50.0f);
        s.game.StepSeconds(1.0f);
        EXPECT_FALSE(die.tvGo->activeSelf()) << "a second revive in the same run, latency " << latency;
        EXPECT_TRUE(die.tryagainTwo->gameObject().activeSelf());
        // Going on to the results ends the run, and that is what sets the revive count back to 0
        // for the next one.
        Tap(s.game, die.tryagainTwo);
        EXPECT_TRUE(mgr.uiRestGame->activeSelf());
        EXPECT_EQ(die.reviveCount, 0);
    }
}

TEST(DeathScreen, AScoreBelowOneOffersNoReviveAndAFailedVideoGoesOnToTheResults) {
    {
        ScreensSession s;
        UIOrbitraDie& die = DeathScreen(s.game);
        // 0.5 is below the score of 1 that a revive needs, so the offer stays hidden although an
        // ad centre is present.
        s.DieWith(0.5f);
        s.game.StepSeconds(1.0f);
        EXPECT_FALSE(die.tvGo->activeSelf());
        EXPECT_TRUE(die.tryagainTwo->gameObject().activeSelf());
    }
    {
        ScreensSession s;
        UIOrbitraDie& die = DeathScreen(s.game);
        s.DieWith(12.0f);
        s.game.StepSeconds(1.0f);
        ASSERT_TRUE(die.tvGo->activeSelf());
        // The video is closed after one second without being watched to its end. No revive is
        // earned, so the ball stays dead and the results open instead of the countdown resuming.
        ByteDance::Union::ViewOutcome closed;
        closed.watchToEnd = false;
        closed.seconds = 1.0;
        ByteDance::Union::SimulatedNetwork::Instance().ScriptView(closed);
        Tap(s.game, die.revive);
        s.game.StepSeconds(2.0f);
        EXPECT_TRUE(s.game.mgr().uiRestGame->activeSelf()) << "the video was closed early";
        EXPECT_TRUE(s.game.ball().isDie);
    }
}

TEST(ResultsScreen, ScoreBands) {
    struct Case {
        float score;
        int band;
    };
    // The band is the next threshold strictly above the score: 19.99 gives 20, while 20 itself
    // already gives 30. From 500 upwards no threshold is left and the result is 0. Negative scores
    // share the lowest band, 10.
    const Case cases[] = {{1000, 0},  {500, 0},     {499.99f, 500}, {400, 500},  {300, 400}, {200, 300},
                          {150, 200}, {130, 150},   {100, 130},     {70, 100},   {50, 70},   {30, 50},
                          {20, 30},   {19.99f, 20}, {10, 20},       {9.99f, 10}, {0, 10},    {-4, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(UIRestGame::ScoreBand(c.score), c.band) << c.score;
}

TEST(ResultsScreen, TheTripleRewardPays3NOnceAndAgainWaitsForThePulse) {
    ScreensSession s;
    OrbitraGameMgr& mgr = s.game.mgr();
    UIRestGame& rest = ResultsScreen(s.game);
    const int before = mgr.PlayerGold();
    // Gold is the score without its fraction: 40.7 earns 40, and tripled 120, while the score
    // label keeps both decimals.
    s.DieWith(40.7f);
    s.ToResults();
    ASSERT_TRUE(mgr.uiRestGame->activeSelf());
    EXPECT_EQ(rest.goldTxt->text(), "+40");
    EXPECT_EQ(rest.curTxt->text(), "40.70");
    // Gives the ad time to load; the reward button is hidden until there is a video to play.
    s.game.StepSeconds(0.5f);
    ASSERT_TRUE(rest.watchAd->gameObject().activeSelf());
    Tap(s.game, rest.watchAd);
    EXPECT_FALSE(rest.watchAd->gameObject().activeSelf()) << "hidden on the press";
    Tap(s.game, rest.watchAd); // a second press on where it was
    Tap(s.game, rest.againStart);
    EXPECT_TRUE(mgr.uiRestGame->activeSelf()) << "again waits while the video plays";
    EXPECT_EQ(mgr.PlayerGold(), before);
    // The video ends after 2 s; then +40, +80, +120 and the start screen.
    for (int i = 0; i < 200 && mgr.PlayerGold() == before; ++i)
        s.game.Step();
    // The full 120 is paid in a single step when the video ends. The label lags behind, rising
    // from +40 to +80 and +120 at intervals of about half a second, so the balance must not be
    // derived from the label.
    EXPECT_EQ(mgr.PlayerGold(), before + 120);
    EXPECT_EQ(rest.goldTxt->text(), "+40");
    // Pressed while the label is still counting. It must neither leave the screen early nor pay
    // the plain 40 on top of the 120.
    Tap(s.game, rest.againStart);
    s.game.StepSeconds(0.55f);
    EXPECT_EQ(rest.goldTxt->text(), "+80");
    s.game.StepSeconds(0.5f);
    EXPECT_EQ(rest.goldTxt->text(), "+120");
    s.game.StepSeconds(0.4f);
    EXPECT_FALSE(mgr.uiRestGame->activeSelf());
    EXPECT_TRUE(mgr.uiBeginView->activeSelf());
    // Three more seconds on the start screen would reveal a payment that arrives late.
    s.game.StepSeconds(3.0f);
    EXPECT_EQ(mgr.PlayerGold(), before + 120) << "3N, not 4N";
}

TEST(ResultsScreen, AgainPaysTheRunsGoldOnceAndAFailedVideoPaysItToo) {
    for (bool videoFails : {false, true}) {
        ScreensSession s;
        OrbitraGameMgr& mgr = s.game.mgr();
        UIRestGame& rest = ResultsScreen(s.game);
        const int before = mgr.PlayerGold();
        // 7.9 pays 7, since the fraction is dropped and not rounded.
        s.DieWith(7.9f);
        s.ToResults();
        s.game.StepSeconds(0.5f);
        if (videoFails) {
            ByteDance::Union::ViewOutcome broken;
            // A video that breaks off must still pay the plain 7 and return to the start screen
            // without a press on again; otherwise trying for the triple could cost the player the
            // run's gold.
            broken.fails = true;
            broken.seconds = 0.5;
            ByteDance::Union::SimulatedNetwork::Instance().ScriptView(broken);
            Tap(s.game, rest.watchAd);
            s.game.StepSeconds(1.5f);
        } else {
            Tap(s.game, rest.againStart);
            // The first press has already paid and left the screen, so this one must find nothing
            // more to pay.
            Tap(s.game, rest.againStart);
        }
        EXPECT_TRUE(mgr.uiBeginView->activeSelf()) << videoFails;
        EXPECT_EQ(mgr.PlayerGold(), before + 7) << videoFails;
        EXPECT_EQ(mgr.curScore, 0.0f) << "the game was reset";
    }
}

TEST(ResultsScreen, ARunBehindTheStartPaysNothingAndFliesNoCoin) {
    ScreensSession s;
    OrbitraGameMgr& mgr = s.game.mgr();
    UIRestGame& rest = ResultsScreen(s.game);
    const int before = mgr.PlayerGold();
    // A negative score earns 0 and not -3, so the balance cannot fall. With nothing to triple the
    // video button stays hidden, and pressing again launches no coins.
    s.DieWith(-3.5f);
    s.ToResults();
    EXPECT_EQ(rest.goldTxt->text(), "+0");
    EXPECT_EQ(rest.runGold(), 0);
    s.game.StepSeconds(0.5f);
    EXPECT_FALSE(rest.watchAd->gameObject().activeSelf()) << "nothing to triple";
    Tap(s.game, rest.againStart);
    EXPECT_EQ(mgr.PlayerGold(), before);
    EXPECT_EQ(rest.awardGo->flying(), 0);
}

TEST(CoinFlyIn, TwoFlyInsInARowEachDestroyOnlyTheirCoinsAndNoneLeaks) {
    GameHarnessOptions options;
    options.assets = true;
    GameHarness game(WithScreens(options));
    UIRestGame& rest = ResultsScreen(game);
    UIGetAward& award = *rest.awardGo;
    engine::Transform& birth = *award.RestGoldPos;
    EXPECT_EQ(award.Init(birth, *rest.goldEndPos), UIGetAward::kCoins);
    game.StepSeconds(0.5f);
    // Starts a second batch while the first is in the air. Both hang under the same parent, so
    // each batch has to remember its own coins and cannot clean up by emptying the parent.
    EXPECT_EQ(award.Init(birth, *rest.goldEndPos), UIGetAward::kCoins);
    EXPECT_EQ(birth.childCount(), 2 * UIGetAward::kCoins);
    // The first fly-in lasts at most 0.4 + 0.7 s: its coins go, the second's stay where they are.
    game.StepSeconds(0.75f);
    // The first batch is now 1.25 s old and past its longest flight of 1.1 s. The second is 0.75 s
    // old, and its coins are all still there.
    EXPECT_EQ(birth.childCount(), UIGetAward::kCoins);
    EXPECT_EQ(award.flying(), UIGetAward::kCoins);
    game.StepSeconds(1.0f);
    EXPECT_EQ(birth.childCount(), 0);
    EXPECT_EQ(award.flying(), 0);

    // An unknown prefab name creates no coin. Init must report 0 and leave nothing counted as
    // flying, or the count would never return to zero.
    award.goldCopy = "no such coin";
    EXPECT_EQ(award.Init(birth, *rest.goldEndPos), 0);
    game.Step();
    EXPECT_EQ(birth.childCount(), 0);
    EXPECT_EQ(award.flying(), 0);
}
