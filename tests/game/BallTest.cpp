/*
 * Checks the ball inside a complete running game: the pull of its line, the line's travel, catch
 * and release, the speed cap, skins, death and revive, and which pillar counts as nearest and
 * next. A test builds its own GameHarness, sets up a situation by input or by writing public
 * fields, and then steps frames in which the game reacts. The ball, its follower and the manager
 * act on one another, so a change to one is often checked on the others.
 */
#include <gtest/gtest.h>

#include "engine/physics/HingeJoint.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace {

using test_support::GameHarness;

TEST(Ball, HoldForceIsTheNearForceUpToFourUnitsAndBoundedAtTheAnchor) {
    GameHarness game;
    // Up to and including 4 units the expected force is 60 / d, so 15 at 4 and 30 at 2; at 4.01 it
    // has dropped to 3. At 0 the divisor is kMinForceDistance, which keeps the result finite.
    struct Case {
        float d, force;
    } cases[] = {
        {4.0f, 15.0f}, {4.01f, 3.0f}, {2.0f, 30.0f}, {0.0f, 3 * 20 / FiireSphere::kMinForceDistance}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game.ball().HoldForce(c.d), c.force) << "d = " << c.d;
}

TEST(Ball, ALineTenUnitsAwayCatchesAfterAQuarterSecond) {
    GameHarness game;
    FiireSphere& ball = game.ball();
    engine::GameObject* hold = ball.temp.Get();
    ASSERT_NE(hold, nullptr);
    ball.transform().SetPosition(hold->transform().position() - engine::Vector3{10, 0, 0});
    game.ballBody().SetUseGravity(false);
    // Cleared before the wait begins, so that a true isCnt after the loop can come from nothing
    // but the catch.
    ball.isCnt = false;
    ball.WaitLine();
    EXPECT_FLOAT_EQ(ball.time, 0.25f);
    int frames = 0;
    // Putting the ball back before each step keeps the distance at 10 units. The limit of 100
    // frames makes a line that never catches fail the count below instead of hanging the run.
    while (ball.isWait && frames < 100) {
        ball.transform().SetPosition(hold->transform().position() - engine::Vector3{10, 0, 0});
        game.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 17); // 0.25 s at 65 frames per second, rounded up to whole frames
    EXPECT_TRUE(ball.isCnt);
    EXPECT_NE(ball.GetComponent<engine::HingeJoint>(), nullptr);
}

TEST(Ball, AReleaseBeforeTheCatchCancelsTheTravelAndTheBallFallsFree) {
    GameHarness game;
    game.Arm();
    game.Step();
    FiireSphere& ball = game.ball();
    ball.isCnt = false; // a free ball: the next touch throws at the pillar ahead
    game.Press();
    game.Step();
    // The line must still be on its way here; after a catch, the release would test letting go of
    // a held line instead.
    ASSERT_TRUE(ball.isWait);
    ASSERT_GT(ball.time, 0.0f);
    EXPECT_TRUE(game.mgr().cameraFoll);
    game.Release();
    game.Step();
    EXPECT_FALSE(ball.isWait);
    EXPECT_FALSE(ball.isCnt);
    EXPECT_EQ(ball.temp.Get(), nullptr);
    EXPECT_TRUE(game.ballBody().useGravity());
    EXPECT_FLOAT_EQ(game.ballBody().drag(), game.mgr().sphereDrag);
}

TEST(Ball, SpeedIsCappedAtMaxSpeedOutsideTheBoost) {
    GameHarness game;
    game.ballBody().SetVelocity({30, 0, 0});
    game.Step();
    EXPECT_LE(game.ballBody().velocity().magnitude(), game.mgr().MaxSpeed() + 0.3f);
    game.mgr().isCanUseSkill = true;
    game.mgr().curSkillPoints = game.mgr().maxSkillPoints; // the boost runs on
    game.ballBody().SetVelocity({30, 0, 0});
    game.Step();
    EXPECT_GT(game.ballBody().velocity().magnitude(), 20.0f);
}

TEST(Ball, ABadStoredSkinBecomesSkinZeroAndALaterSkinGetsItsLine) {
    // Created before the game, because the message about the bad skin is logged while the game is
    // being built.
    test_support::LogCapture log;
    test_support::GameHarnessOptions options;
    options.savedInts = {{OrbitraGameMgr::SELECTSPHERE, 42}};
    GameHarness game(options);
    EXPECT_TRUE(log.HasPart("the saved ball skin 42 does not exist"));
    FllowSphere& follower = game.follower();
    ASSERT_TRUE(follower.go);
    EXPECT_EQ(follower.go->indexId, 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(OrbitraGameMgr::SELECTSPHERE), 0);

    follower.CreateSphere(99); // refused: nothing stored, the skin stays
    EXPECT_EQ(engine::PlayerPrefs::GetInt(OrbitraGameMgr::SELECTSPHERE), 0);
    // The 7 is a marker written past the follower: if CreateSphere(0) stored its selection, the 7
    // would be overwritten with 0.
    engine::PlayerPrefs::SetInt(OrbitraGameMgr::SELECTSPHERE, 7);
    follower.CreateSphere(0); // the skin already shown: not even the selection is stored
    EXPECT_EQ(engine::PlayerPrefs::GetInt(OrbitraGameMgr::SELECTSPHERE), 7);

    // The scene gives every line its two points; a line without them must get them from the skin.
    for (auto& line : game.mgr().lrs)
        line->SetPositionCount(0);
    follower.CreateSphere(5);
    game.Step();
    EXPECT_EQ(follower.go->indexId, 5);
    EXPECT_EQ(follower.transform().childCount(), 1);
    OrbitraGameMgr& mgr = game.mgr();
    EXPECT_EQ(mgr.lr.Get(), mgr.lrs[5].Get());
    EXPECT_EQ(mgr.lr->positionCount(), 2);
    for (size_t i = 0; i < mgr.lrs.size(); ++i)
        EXPECT_EQ(mgr.lrs[i]->gameObject().activeSelf(), i == 5) << i;
}

TEST(Ball, AReviveHangsTheBallOnTheNearestPillarWithTheFollowerOnIt) {
    GameHarness game;
    game.Arm();
    game.StepSeconds(1.6f);
    FiireSphere& ball = game.ball();
    ball.Die();
    EXPECT_TRUE(ball.isDie);
    EXPECT_FALSE(game.mgr().cameraFoll);
    EXPECT_TRUE(game.mgr().uiDie->activeSelf());
    game.follower().transform().SetPosition({-30, 40, 6}); // far from where the ball will hang
    ball.ResetGame();
    game.StepSeconds(1.1f);
    EXPECT_FALSE(ball.isDie);
    EXPECT_TRUE(ball.isCnt);
    engine::Vector3 b = ball.transform().position(), f = game.follower().transform().position();
    // The follower was put far away before the revive, so a small distance shows that it was moved
    // along with the ball.
    EXPECT_LT(engine::Vector3::Distance(b, f), 1.0f);
}

TEST(Ball, AfterARestartTheBallStaysDeadForAFifthOfASecond) {
    GameHarness game;
    game.ball().Die();
    game.mgr().RestartGame();
    game.StepSeconds(0.15f);
    EXPECT_TRUE(game.ball().isDie);
    game.StepSeconds(0.1f);
    EXPECT_FALSE(game.ball().isDie);
}

// The forward pillar follows the nearest one along the row, which recycling reorders; the row's last
// pillar has none after it, and a map without pillars gives none at all.
TEST(Ball, TheForwardPillarIsTheNextAlongTheRowAndNoneAfterTheLastOrWithoutPillars) {
    GameHarness game;
    game.Arm();
    // An oldX far behind the ball makes every Move count as forward, so four pillars go from the
    // start of the row to its end.
    for (int i = 0; i < 4; ++i) {
        game.map().oldX = -1000;
        game.map().Move();
    }
    std::vector<PillarItem*> row = game.map().PillarsInRowOrder();
    ASSERT_GE(row.size(), 6u);
    FiireSphere& ball = game.ball();
    // After four recyclings, size() - 5 is the last pillar that was not moved and its next is the
    // first that was, so this case crosses the seam. At least six pillars keep that position apart
    // from 0.
    for (size_t k : {size_t{0}, row.size() - 5, row.size() - 2, row.size() - 1}) {
        engine::Vector3 at = ball.transform().position();
        at.x = row[k]->transform().position().x;
        ball.transform().SetPosition(at);
        ASSERT_EQ(ball.GetMinValue(), row[k]) << k;
        EXPECT_EQ(ball.GetForwardPill(), k + 1 < row.size() ? row[k + 1] : nullptr) << k;
    }
    for (PillarItem* p : row)
        engine::Destroy(&p->gameObject());
    game.Step();
    EXPECT_EQ(ball.GetMinValue(), nullptr);
    EXPECT_EQ(ball.GetForwardPill(), nullptr);
}

} // namespace
