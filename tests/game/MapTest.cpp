/*
 * Checks the endless row of pillars: how many there are, how they are placed from the built
 * sequence, how the difficulty and the wrap point follow from the section sizes, and how pillars
 * are recycled as the ball advances. Calling Move directly stands for the follower meeting a
 * pillar's trigger, and setting oldX decides whether the ball counts as having moved forward.
 * PillarsInRowOrder gives the row from the oldest pillar to the foremost; it has to be read again
 * after a Move, since recycling reorders it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/ShapeRenderer.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace {

using test_support::GameHarness;
using test_support::GameHarnessOptions;

TEST(Map, PillarCountFollowsTheScreenWidth) {
    // The expected counts fit 20 pillars per 768 pixels with the fraction dropped: 1080 * 20 / 768
    // is 28.1 and gives 28, and the 720 pixels below give 18.75 and so 18.
    EXPECT_EQ(MapControl::SpawnCountFor(768), 20);
    EXPECT_EQ(MapControl::SpawnCountFor(1080), 28);
    GameHarness game; // the headless screen is 720 pixels wide
    EXPECT_EQ(game.map().spawnCount, 18);
    EXPECT_EQ(game.map().PillarsInRowOrder().size(), 18u);
}

TEST(Map, LevelLinesStandOnMultiplesOfTheLevelCount) {
    GameHarness game;
    PillarItem& pillar = *game.map().PillarsInRowOrder()[3];
    // One pillar takes all the indices in turn, as a recycled pillar does, so going from 440 to
    // 221 also checks that a line shown before is hidden again. Index 0 counts as a multiple.
    for (int index : {0, 220, 440, 221, 219, 1}) {
        pillar.SetProperty(index, {0, 15, 0}, {0, -15, 0});
        EXPECT_EQ(pillar.iSLine, index % 220 == 0) << index;
        EXPECT_EQ(pillar.line->activeSelf(), index % 220 == 0) << index;
    }
}

TEST(Map, ALevelCountBelowOneMarksEveryPillarAndASceneBeyondTheColoursTakesTheNearest) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    PillarItem& pillar = *game.map().PillarsInRowOrder()[3];
    // A count of 0 cannot be used as a divisor, so these values are expected to mark all indices,
    // negative ones included.
    for (int every : {0, -4}) {
        mgr.levelCount = every;
        for (int index : {7, 0, -3}) {
            pillar.SetProperty(index, {0, 15, 0}, {0, -15, 0});
            EXPECT_TRUE(pillar.iSLine) << every << " " << index;
        }
    }
    // A usable count again, so that index 1 below is an ordinary pillar and not a level line.
    mgr.levelCount = 220;
    ASSERT_GE(pillar.materialsJ.size(), 2u);
    auto* face = pillar.upPillarItem->transform().Find("Face")->GetComponent<engine::ShapeRenderer>();
    ASSERT_NE(face, nullptr);
    struct Case {
        int scene;
        engine::Color expected;
    } cases[] = {{static_cast<int>(pillar.materialsJ.size()) + 4, pillar.materialsJ.back()},
                 {-2, pillar.materialsJ.front()},
                 {1, pillar.materialsJ[1]}};
    for (const Case& c : cases) {
        mgr.curBackSeaSonState = c.scene;
        pillar.SetProperty(1, {0, 15, 0}, {0, -15, 0});
        EXPECT_EQ(face->color(), c.expected) << c.scene;
    }
}

TEST(Map, DeathRecordKeepsTheLastThreeDifficultiesAndAdaptsRepeats) {
    // The record holds three digits with the newest on the right, and a new death pushes out the
    // leftmost. Deaths at 3, 1 and 3 take an empty record through 993 and 931 to 313.
    struct Case {
        std::string stored;
        std::vector<int> deaths;
        std::string record;
        std::array<int, 6> show;
    } cases[] = {
        {"", {2}, "992", {2, 1, 1, 1, 1, 1}},       // 9s are empty slots: a = 0
        {"", {3, 1, 3}, "313", {2, 1, 1, 2, 1, 1}}, // 993, 931 favour index 0; then 3 repeats
        {"x7", {2}, "992", {2, 1, 1, 1, 1, 1}},     // an unreadable record starts again
    };
    for (const Case& c : cases) {
        GameHarnessOptions options;
        options.savedStrings = {{OrbitraGameMgr::MAPDIFFCREATECIG, c.stored}};
        GameHarness game(options);
        for (int d : c.deaths)
            game.mgr().ChangeMapDif(d);
        EXPECT_EQ(game.mgr().GetMapDiffData(-1), c.record) << c.stored;
        EXPECT_EQ(game.map().showDiffMap, c.show) << c.stored;
    }
}

TEST(Map, AllRepeatsOneGiveLastDiff379AndDifficultyZeroUntil235) {
    GameHarness game;
    EXPECT_EQ(game.mgr().lastDiff, 379);
    MapControl& map = game.map();
    // The first two sections, 116 + 119 = 235 pillars, both report difficulty 0. After that the
    // value rises at each section's end: 235 + 80 = 315 begins 2, 315 + 64 = 379 begins 3, and 379
    // + 211 = 590 begins 4.
    for (auto [index, diff] :
         std::vector<std::pair<int, int>>{{0, 0}, {116, 0}, {234, 0}, {235, 1}, {379, 3}, {590, 4}}) {
        map.index = index;
        EXPECT_EQ(map.GetCurMapDiff(), diff) << index;
    }
    EXPECT_EQ(game.mgr().GetMapDiffData(5), "");
}

TEST(Map, TheSequenceWrapsToTheStartOfDifficultyFiveAsItWasBuilt) {
    GameHarness game;
    MapControl& map = game.map();
    EXPECT_EQ(map.allPillCount, 116 + 119 + 80 + 64 + 211 + 160);
    // 379 is the sum of the first four sections, 116 + 119 + 80 + 64, and so the index at which
    // the fifth one starts.
    EXPECT_EQ(map.wrapIndex(), 379);
    // Deaths at difficulty 0 give it a third pass, and lastDiff grows to match the next sequence...
    for (int i = 0; i < 3; ++i)
        game.mgr().ChangeMapDif(0);
    EXPECT_EQ(game.mgr().lastDiff, 379 + 2 * 116);
    // ...while the running sequence keeps its own wrap point.
    EXPECT_EQ(map.wrapIndex(), 379);
    // One past the last entry, so the next placement has to wrap. It uses entry 379 and leaves
    // indexpill at 380, the entry after it.
    map.indexpill = map.allPillCount;
    PillarItem& pillar = *map.PillarsInRowOrder().front();
    map.SetPillPos(pillar);
    EXPECT_EQ(map.indexpill, 380);
    EXPECT_FLOAT_EQ(pillar.placedUpy, map.upyLists[379]);
}

TEST(Map, AMapWithOtherTotalsSetsTheDifficultyReachedAndTheWrapPointByItsOwnCounts) {
    GameContent content = test_support::ShippedContent();
    // Difficulty 1 grows by four pillars and difficulty 3 loses two.
    auto group = [&](int id) -> MapStruct& {
        return *std::find_if(content.map.mapGropData.begin(), content.map.mapGropData.end(),
                             [id](const MapStruct& g) { return g.groupID == id; });
    };
    MapStruct& grown = group(3);
    // The count and both height lists grow together, so that each added pillar has an upper and a
    // lower height.
    grown.count += 4;
    grown.upy.insert(grown.upy.end(), 4, 18.0f);
    grown.downy.insert(grown.downy.end(), 4, -18.0f);
    MapStruct& shrunk = group(25);
    ASSERT_GE(shrunk.count, 4);
    // Just the count is lowered and the height lists stay as they are; the section is still
    // expected to shrink from 80 to 78, so the count decides the size.
    shrunk.count -= 2;
    GameHarness game({}, content);
    EXPECT_EQ(game.mgr().levelMapCount, (std::array<int, 6>{120, 119, 78, 64, 211, 160}));
    EXPECT_EQ(game.mgr().lastDiff, 120 + 119 + 78 + 64);
    MapControl& map = game.map();
    EXPECT_EQ(map.allPillCount, 120 + 119 + 78 + 64 + 211 + 160);
    EXPECT_EQ(map.wrapIndex(), 381);
    // The pairs stand on both sides of each boundary: 120 + 119 = 239, then 239 + 78 = 317, 317 +
    // 64 = 381 and 381 + 211 = 592. The index equal to the sum already belongs to the next
    // difficulty.
    for (auto [index, diff] : std::vector<std::pair<int, int>>{
             {119, 0}, {120, 0}, {238, 0}, {239, 1}, {316, 1}, {317, 2}, {380, 2}, {381, 3}, {591, 3}, {592, 4}}) {
        map.index = index;
        EXPECT_EQ(map.GetCurMapDiff(), diff) << index;
    }
    game.mgr().ChangeMapDif(0);
    game.mgr().ChangeMapDif(0);
    EXPECT_EQ(game.mgr().lastDiff, 381 + 2 * 120); // the passes of difficulty 1 count its new size
}

TEST(Map, RecyclesOnlyWhenTheBallMovesForwardAfterPlay) {
    GameHarness game;
    MapControl& map = game.map();
    const int before = map.index;
    map.Move(); // not armed yet
    EXPECT_EQ(map.index, before);
    game.Arm();
    map.oldX = game.ball().transform().position().x + 1; // the ball swings back behind oldX
    map.Move();
    EXPECT_EQ(map.index, before);
    map.oldX = game.ball().transform().position().x - 1;
    // Taken before Move, which sends this pillar to the back of the list.
    PillarItem* oldest = map.PillarsInRowOrder().front();
    map.Move();
    EXPECT_EQ(map.index, before + 1);
    EXPECT_EQ(map.PillarsInRowOrder().back(), oldest);
    EXPECT_FLOAT_EQ(oldest->transform().position().x, map.transform().position().x + 1.5f * map.index);
}

TEST(Map, AfterARestartEveryPillarClosesToItsOwnGap) {
    GameHarness game;
    MapControl& map = game.map();
    game.Arm();
    // Five recyclings leave the row out of its built order, so the restart has to renumber the
    // pillars and give them their heights anew.
    for (int i = 0; i < 5; ++i) {
        map.oldX = -1000;
        map.Move();
    }
    game.mgr().RestartGame();
    game.Arm();
    game.mgr().setOver = false; // no recycling while the walls close
    game.StepSeconds(1.6f);
    std::vector<PillarItem*> row = map.PillarsInRowOrder();
    for (size_t k = 0; k < row.size(); ++k) {
        EXPECT_EQ(row[k]->index, static_cast<int>(k));
        EXPECT_FLOAT_EQ(row[k]->upPillarItem->transform().localPosition().y, map.upyLists[k]) << k;
        EXPECT_FLOAT_EQ(row[k]->downPillarItem->transform().localPosition().y, map.downyLists[k]) << k;
    }
}

TEST(Map, ALevelLinePaysOnceAndOnlyInFlight) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    game.Arm();
    PillarItem& first = *game.map().PillarsInRowOrder()[2]; // passing it recycles the oldest, not it
    first.SetProperty(220, {0, 15, 0}, {0, -15, 0});
    ASSERT_TRUE(first.iSLine);
    const engine::GameObject& follower = game.follower().gameObject();
    mgr.cameraFoll = false; // the revive's way back, or the start screen
    // This call must pay nothing and must also leave the line unpaid, because the same line has to
    // pay once cameraFoll is set.
    first.Passed(follower);
    EXPECT_EQ(mgr.curScore, 0);
    mgr.cameraFoll = true;
    const int speed = mgr.sphereDifIng;
    first.Passed(follower);
    first.Passed(follower); // swinging back through the line
    EXPECT_EQ(mgr.curScore, 10);
    EXPECT_EQ(mgr.sphereDifIng, speed + 1);
    EXPECT_FALSE(first.line->activeSelf());
    EXPECT_EQ(mgr.txt_addScore->text(), "+10");
}

TEST(Map, ABadScoreSkinIsRefusedBeforeItIsStored) {
    test_support::LogCapture log;
    GameHarness game;
    // A valid skin other than 0 is stored first, so the 0 read at the end must come from the
    // refused call and not from an unset preference.
    game.map().ChangeScoreSkin(3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(OrbitraGameMgr::SCOREEFFECTSKIN), 3);
    game.map().ChangeScoreSkin(17);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(OrbitraGameMgr::SCOREEFFECTSKIN), 0);
    EXPECT_TRUE(log.HasPart("there is no score-effect skin 17"));
}

TEST(Map, TheRowStaysAheadOfABallThatSkipsPillarsAndTheViewNeverGoesBack) {
    GameHarness game;
    MapControl& map = game.map();
    game.Arm();
    game.Press();
    game.Step(20);
    ASSERT_TRUE(game.mgr().cameraFoll);
    auto frontX = [&] { return map.PillarsInRowOrder().back()->transform().position().x; };
    // The lead is measured before the jump, as the yardstick for the row's position after it.
    const float lead = frontX() - game.ball().transform().position().x;

    // Ten pillars further on in one step, none of their triggers met.
    engine::Vector3 far = game.ball().transform().position() + engine::Vector3{15, 0, 0};
    game.ball().transform().SetPosition(far);
    game.follower().transform().SetPosition(far);
    game.Step();
    // Without recycling, the lead would shrink by the whole 15 units of the jump. Three times
    // jiange is the loss allowed, since the row moves on in whole pillars.
    EXPECT_GE(frontX() - game.ball().transform().position().x, lead - 3 * map.jiange);
    // The row catches up by moving pillars, not by adding any.
    EXPECT_EQ(static_cast<int>(map.PillarsInRowOrder().size()), map.spawnCount);

    // A swing back: the view stays where it is, and it stays level with the row.
    engine::Transform& camera = game.mgr().mainCamera->transform();
    const float seen = camera.position().x;
    engine::Vector3 back = game.follower().transform().position() - engine::Vector3{2, 0, 0};
    game.follower().transform().SetPosition(back);
    game.Step();
    EXPECT_GE(camera.position().x, seen);
    EXPECT_FLOAT_EQ(camera.position().y, 0);
}

} // namespace

TEST(Map, ThePillarThatHoldsTheLineStaysUntilTheLineLetsGo) {
    GameHarness game;
    MapControl& map = game.map();
    FiireSphere& ball = game.ball();
    game.Arm();
    game.Press();
    game.StepSeconds(1.0f); // thrown and caught: the line holds an anchor
    ASSERT_TRUE(ball.isCnt);
    ASSERT_TRUE(ball.temp);
    // The ball has swung past its anchor's pillar, and that pillar is now the oldest of the row.
    PillarItem* held = nullptr;
    for (PillarItem* p : map.PillarsInRowOrder())
        if (p->hold == ball.temp) held = p;
    ASSERT_NE(held, nullptr);
    // As first sibling the held pillar heads the row, which makes it the one Move would otherwise
    // recycle next.
    held->transform().SetAsFirstSibling();
    // Read after the reordering, so this is the pillar right behind the held one and the one
    // expected to be recycled instead.
    PillarItem* next = map.PillarsInRowOrder()[1];
    const float heldX = held->transform().position().x;
    const engine::Vector3 before = ball.transform().position();
    const int index = map.index;
    map.oldX = -1000;
    map.Move(); // the follower meets a pillar's trigger
    // The index still advances by exactly one: passing over the held pillar neither skips a place
    // in the row nor uses up two.
    EXPECT_EQ(map.index, index + 1);
    EXPECT_EQ(map.PillarsInRowOrder().back(), next) << "the next oldest goes to the front in its place";
    EXPECT_EQ(map.PillarsInRowOrder().front(), held);
    EXPECT_FLOAT_EQ(held->transform().position().x, heldX);
    game.Step(3);
    EXPECT_LT(engine::Vector3::Distance(ball.transform().position(), before), 3.0f)
        << "the anchor stayed, so the line did not drag the ball along the row";
    game.Release(); // the line lets go: the next pass recycles it
    // The release is handled while frames run, so isCnt is checked after these steps and before
    // the next Move.
    game.Step(2);
    ASSERT_FALSE(ball.isCnt);
    map.oldX = -1000;
    map.Move();
    // The held pillar kept its place at the head of the row, so the first Move after the release
    // takes it.
    EXPECT_EQ(map.PillarsInRowOrder().back(), held);
}
