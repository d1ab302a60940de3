/*
 * Takes the skill bar through its cycle in a running game: pickups fill it, a full bar starts the
 * boost, flight drains it, and an empty bar ends the boost. Tests either call GetSkillPoints as a
 * pickup would, or write curSkillPoints and let UpdateSkillPoints or a stepped frame react to it.
 * The pillar tests record heights before the boost starts or ends and compare them 0.4 seconds
 * later.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace {

using test_support::GameHarness;

TEST(SkillBar, ThresholdsShowChargeLevelsAndAFullBarStartsTheBoost) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    mgr.maxSkillPoints = 100;
    mgr.addPoints = 30;
    // At a rate of 1 a pickup adds the plain 30 points, so the four calls below aim at 30, 60, 90
    // and 120 of 100.
    game.follower().go->spherePro.addRate = 1;
    EffectSphere& skin = *game.follower().go;
    mgr.GetSkillPoints(); // exactly 30 %
    EXPECT_EQ(mgr.curSphereState, 1);
    EXPECT_TRUE(mgr.sliderEffect->activeSelf());
    EXPECT_FALSE(skin.effects[1]->activeSelf());
    mgr.GetSkillPoints();
    EXPECT_EQ(mgr.curSphereState, 2);
    EXPECT_TRUE(skin.effects[1]->activeSelf());
    // The third pickup stops at 90, short of a full bar; the fourth passes 100 and starts the
    // boost, so one boost is counted against four pickups.
    mgr.GetSkillPoints();
    mgr.GetSkillPoints();
    EXPECT_TRUE(mgr.isCanUseSkill);
    EXPECT_EQ(mgr.curSphereState, 3);
    EXPECT_TRUE(skin.effects[2]->activeSelf());
    EXPECT_TRUE(skin.cCEffect->activeSelf());
    EXPECT_EQ(mgr.useSkillCount, 1);
    EXPECT_EQ(mgr.getScoreCount, 4);
}

TEST(SkillBar, DrainsOnlyInFlightFourTimesFasterInTheBoostAndEndsEmpty) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    mgr.maxSkillPoints = 100;
    mgr.subPoints = 1;
    mgr.curSkillPoints = 50;
    game.Step(5);
    EXPECT_FLOAT_EQ(mgr.curSkillPoints, 50); // on the start screen
    // This flag stands for flight here: the same five frames now cost 5 x 1 points, 50 down to 45.
    mgr.cameraFoll = true;
    game.Step(5);
    EXPECT_FLOAT_EQ(mgr.curSkillPoints, 45);
    mgr.curSkillPoints = 100;
    mgr.UpdateSkillPoints();
    ASSERT_TRUE(mgr.isCanUseSkill);
    // One boosted frame takes 4 x 1 points, 100 down to 96. The 96 left last 24 more frames, so
    // the 30 below leave six to spare.
    game.Step(1);
    EXPECT_FLOAT_EQ(mgr.curSkillPoints, 96);
    game.Step(30);
    EXPECT_FALSE(mgr.isCanUseSkill); // empty after 25 frames
    EXPECT_FLOAT_EQ(game.ballBody().drag(), mgr.sphereDrag);
    EXPECT_FALSE(mgr.skillEffect->activeSelf());
    mgr.curSkillPoints = -5;
    mgr.UpdateSkillPoints();
    EXPECT_EQ(mgr.skillPointsFill->sprite(), mgr.backBg[1]);
}

TEST(SkillBar, TheBoostOpensPillarsFromTheNearestOnAlongTheRow) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    game.Arm();
    for (int i = 0; i < 4; ++i) {
        game.map().oldX = -1000;
        game.map().Move(); // row order now differs from creation order
    }
    game.StepSeconds(1.6f);
    std::vector<PillarItem*> row = game.map().PillarsInRowOrder();
    PillarItem* nearest = game.ball().GetMinValue();
    std::vector<float> before, placedAt;
    for (PillarItem* p : row) {
        before.push_back(p->upPillarItem->transform().localPosition().y);
        placedAt.push_back(p->transform().position().x);
    }
    mgr.UseSkill();
    game.StepSeconds(0.4f);
    bool from = false;
    for (size_t k = 0; k < row.size(); ++k) {
        // Stays set from the nearest pillar to the end of the row. It comes before the recycling
        // check so that a recycled nearest pillar still marks where the opening begins.
        from = from || row[k] == nearest;
        if (row[k]->transform().position().x != placedAt[k])
            continue; // recycled meanwhile: opens from its new gap
        float y = row[k]->upPillarItem->transform().localPosition().y;
        EXPECT_NEAR(y, before[k] + (from ? 2.0f : 0.0f), 1e-3) << k;
    }
}

// When the boost ends, the nearest pillar and the two after it along the row open; the row is reordered
// by recycling, so the ball stands at the last pillar made, whose followers were made first.
TEST(SkillBar, TheBoostsEndOpensTheNearestPillarAndTheTwoAfterItAlongTheRow) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    game.Arm();
    for (int i = 0; i < 4; ++i) {
        game.map().oldX = -1000;
        game.map().Move();
    }
    game.StepSeconds(1.6f);
    std::vector<PillarItem*> row = game.map().PillarsInRowOrder();
    PillarItem* last = game.map().pillarItems.back().Get();
    // If the pillar is not in the row, find returns the end and the index equals the row's size,
    // which the assertion below rejects.
    const size_t at = static_cast<size_t>(std::find(row.begin(), row.end(), last) - row.begin());
    // The third follower is needed as well: it is the pillar just past the opened ones and must
    // keep its height.
    ASSERT_LT(at + 3, row.size()) << "the last pillar made must have three after it along the row";
    engine::Vector3 p = game.ball().transform().position();
    p.x = last->transform().position().x;
    game.ball().transform().SetPosition(p);
    ASSERT_EQ(game.ball().GetMinValue(), last);
    std::vector<float> before;
    for (PillarItem* pillar : row)
        before.push_back(pillar->upPillarItem->transform().localPosition().y);
    // Sets up a boost with an empty bar by hand, since going through UseSkill would open pillars
    // itself and spoil the recorded heights.
    mgr.isCanUseSkill = true;
    mgr.curSkillPoints = 0;
    mgr.UpdateSkillTime();
    EXPECT_FALSE(mgr.isCanUseSkill);
    game.StepSeconds(0.4f);
    for (size_t k = 0; k < row.size(); ++k) {
        float y = row[k]->upPillarItem->transform().localPosition().y;
        EXPECT_NEAR(y, before[k] + (k >= at && k < at + 3 ? 2.0f : 0.0f), 1e-3) << k;
    }
}

// A refused capacity table would leave a capacity of 0 (a boost at almost every pickup), a refused drain
// table a drain of 0 (a boost that never ends): without either there is no boost at all.
TEST(SkillBar, WithoutACapacityOrDrainTableThereIsNoBoostAndTheGameSaysSoOnce) {
    for (const char* missing : {"SkillMaxValueConfig", "SkillSubPointsConfig"}) {
        SCOPED_TRACE(missing);
        GameContent content = test_support::ShippedContent();
        if (std::string(missing) == "SkillMaxValueConfig")
            content.tables.skillMax = nullptr;
        else
            content.tables.skillSub = nullptr;
        // Must exist before the harness, so that a message logged while the game is being built is
        // captured too.
        test_support::LogCapture log;
        GameHarness game({}, content);
        OrbitraGameMgr& mgr = game.mgr();
        game.Arm();
        EXPECT_FALSE(mgr.skillPointsPro->gameObject().activeSelf());
        mgr.cameraFoll = true;
        for (int i = 0; i < 20; ++i) {
            mgr.GetSkillPoints();
            game.Step();
            EXPECT_FALSE(mgr.isCanUseSkill) << "pickup " << i;
        }
        EXPECT_EQ(mgr.useSkillCount, 0);
        EXPECT_FLOAT_EQ(mgr.curSkillPoints, 0);
        EXPECT_FALSE(mgr.skillPointsPro->gameObject().activeSelf());
        EXPECT_EQ(mgr.skillPointsPro->value(), 0);
        int said = 0;
        for (const std::string& t : log.Texts())
            said += t.find("without the boost") != std::string::npos;
        EXPECT_EQ(said, 1);
    }
}

} // namespace
