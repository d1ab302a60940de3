// The start screen's 100-gold video offer through the real ad centre on the simulated network.
#include <gtest/gtest.h>

#include "ScreensFixture.h"

using namespace test_support;

namespace {

// Closes and opens the start screen, as a finished run does; its load of rule 0 answers after 0.3 s.
void Reopen(ScreensSession& s) {
    // The half second covers the load, and the part of it left after the answer already counts
    // against an offer's thirty seconds.
    s.game.mgr().ChangeView(3);
    s.game.mgr().ChangeView(0);
    s.game.StepSeconds(0.5f);
}

} // namespace

TEST(Offer, NeverInTheFirst240SecondsThenForThirtySecondsWithItsCountdown) {
    ScreensSession s;
    OrbitraGameMgr& mgr = s.game.mgr();
    UIBeginOBView& view = BeginScreen();
    EXPECT_FALSE(view.sjAD->gameObject().activeSelf()) << "loaded, but the scene has just started";
    // Sets the waiting time directly instead of playing through it. Even with the half second that
    // Reopen takes, 239 stays short of 240.
    mgr.curSjTime = 239.0f;
    Reopen(s);
    EXPECT_FALSE(view.sjAD->gameObject().activeSelf());
    mgr.curSjTime = 240.0f;
    Reopen(s);
    ASSERT_TRUE(view.sjAD->gameObject().activeSelf());
    EXPECT_EQ(view.awardCount->text(), "x100");
    EXPECT_TRUE(mgr._sjAdTime->gameObject().activeSelf());
    s.game.StepSeconds(10.0f);
    // The offer appeared about 0.3 s into Reopen, so some 10.2 of its 30 seconds are gone and the
    // remaining 19.8 is shown rounded down. Another 20.5 s takes it past the end.
    EXPECT_EQ(mgr._sjAdTime->text(), "19");
    s.game.StepSeconds(20.5f);
    EXPECT_FALSE(view.sjAD->gameObject().activeSelf()) << "the countdown ran out";
    EXPECT_FALSE(mgr._sjAdTime->gameObject().activeSelf());
}

TEST(Offer, ADoublePressPaysOneHundredOnceAndTheNextOfferWaitsAnother240Seconds) {
    ScreensSession s;
    OrbitraGameMgr& mgr = s.game.mgr();
    UIBeginOBView& view = BeginScreen();
    mgr.curSjTime = 300.0f;
    Reopen(s);
    ASSERT_TRUE(view.sjAD->gameObject().activeSelf());
    const int gold = mgr.PlayerGold();
    const int watched = mgr.GetAdcount();
    Tap(s.game, view.sjAD);
    Tap(s.game, view.sjAD);
    EXPECT_TRUE(view.adPending());
    s.game.StepSeconds(3.0f);
    EXPECT_FALSE(view.adPending());
    EXPECT_EQ(mgr.PlayerGold(), gold + 100);
    EXPECT_EQ(mgr.GetAdcount(), watched + 1);
    EXPECT_FALSE(view.sjAD->gameObject().activeSelf());
    // Taking the offer restarts the waiting time, so it holds just the few seconds since then and
    // not the 300 set above.
    EXPECT_LT(mgr.curSjTime, 4.0f);
    Reopen(s);
    EXPECT_FALSE(view.sjAD->gameObject().activeSelf()) << "paid: 240 s more";
}

TEST(Offer, OnlyTheScreenThatAskedTakesAVideosResult) {
    ScreensSession s;
    OrbitraGameMgr& mgr = s.game.mgr();
    // The offer runs on rule 0 as well, so the rule of a finished video does not tell whose it
    // was. Gold may be paid only for a video that this screen itself asked for.
    const int gold = mgr.PlayerGold();
    // Another screen's rewarded video (rule 0) that succeeds while the start screen is open.
    Halvard::Main::HVMain::Instance()->ADCenter()->Play(0);
    s.game.StepSeconds(3.0f);
    EXPECT_EQ(mgr.PlayerGold(), gold) << "the start screen did not ask";
}

TEST(Offer, ALoadThatAnswersAfterPlayDoesNotShowTheOfferDuringTheRun) {
    // With a latency of one second, the load begun on reopening is still under way when Play is
    // tapped a frame later. Its answer arrives during the 1.5 s that follow, when the screen is
    // still open but the run is armed.
    ScreensSession s({}, 1.0);
    OrbitraGameMgr& mgr = s.game.mgr();
    UIBeginOBView& view = BeginScreen();
    mgr.curSjTime = 300.0f;
    mgr.ChangeView(3);
    mgr.ChangeView(0);
    s.game.Step();
    Tap(s.game, view.playerGame);
    s.game.StepSeconds(1.5f);
    EXPECT_TRUE(mgr.setOver);
    EXPECT_FALSE(view.sjAD->gameObject().activeSelf());
    EXPECT_FALSE(mgr._sjAdTime->gameObject().activeSelf());
}
