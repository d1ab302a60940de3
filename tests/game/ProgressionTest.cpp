/*
 * Checks what the game manager keeps for the player: experience and grade, gold, skill grades and
 * the country. The tests write stored values straight into PlayerPrefs or hand them to the
 * harness, call the manager, and read the outcome from its getters, its labels or the same keys.
 * Gained experience is spread over frames, so the game has to be stepped until isUpExp clears
 * before the result is final.
 */
#include <gtest/gtest.h>

#include <climits>

#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace {

using engine::PlayerPrefs;
using test_support::GameHarness;

// Content whose grade 0 needs exactly 100 experience.
GameContent Need100() {
    GameContent c = test_support::ShippedContent();
    auto grades = std::make_shared<PlayerGrade>();
    for (int g = 0; g < 2; ++g) {
        GradeItem row;
        row.grade = g;
        // Grade 0 needs 100 and grade 1 needs 200.
        row.nextNeedExp = 100 * (g + 1);
        grades->items.push_back(row);
    }
    c.tables.grades = grades;
    return c;
}

// Steps until the pending gain has landed. The limit of 300 frames keeps a bar that never finishes
// from hanging the test.
void RunBar(GameHarness& game) {
    for (int i = 0; i < 300 && game.mgr().isUpExp; ++i)
        game.Step();
}

TEST(Progression, TheGradeBarFillsOnePercentAFrameAndGainsAtMostOneGrade) {
    struct Case {
        float stored, gain;
        int grade;
        // 50 + 70 passes the 100 of grade 0, and at most 1.5 may remain in grade 1, not the
        // surplus of 20.
        float maxExpAfter;
    } cases[] = {{50, 70, 1, 1.5f}, {0, 60, 0, 60.0f}};
    for (const Case& c : cases) {
        GameHarness game({}, Need100());
        PlayerPrefs::SetFloat(OrbitraGameMgr::CURGRADEEXP, c.stored);
        game.mgr().AddEXP(c.gain);
        RunBar(game);
        EXPECT_EQ(game.mgr().GetCurGrade(), c.grade) << c.stored << "+" << c.gain;
        EXPECT_LE(game.mgr().GetCurEXP(), c.maxExpAfter) << c.stored << "+" << c.gain;
        // Without a new grade the whole gain must be kept: 0 + 60 reads exactly 60.
        if (c.grade == 0) {
            EXPECT_FLOAT_EQ(game.mgr().GetCurEXP(), c.gain);
        }
        EXPECT_EQ(game.mgr().leveltext->text(), "LV" + std::to_string(c.grade));
    }
}

TEST(Progression, NoGainLowersExperienceAndAGainDuringTheBarLandsThePendingOneFirst) {
    GameHarness game({}, Need100());
    PlayerPrefs::SetFloat(OrbitraGameMgr::CURGRADEEXP, 30);
    game.mgr().AddEXP(-25);
    game.mgr().AddEXP(0);
    EXPECT_FALSE(game.mgr().isUpExp);
    EXPECT_FLOAT_EQ(game.mgr().GetCurEXP(), 30);
    game.mgr().AddEXP(20);
    // Three frames leave the gain of 20 still running, so the next call has to land it: 30 + 20 +
    // 10 = 60.
    game.Step(3);
    game.mgr().AddEXP(10);
    RunBar(game);
    EXPECT_FLOAT_EQ(game.mgr().GetCurEXP(), 60);
}

TEST(Progression, GoldSaturatesAndNeverGoesBelowZero) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    mgr.UpdateGold(500);
    mgr.UpdateGold(-800);
    EXPECT_EQ(mgr.PlayerGold(), 0);
    mgr.UpdateGold(INT_MAX);
    // A plain int sum would overflow here.
    mgr.UpdateGold(INT_MAX);
    EXPECT_EQ(mgr.PlayerGold(), INT_MAX);
    EXPECT_EQ(mgr.txt_playerGold->text(), std::to_string(INT_MAX));
}

TEST(Progression, UpgradesStopAtTheLastRowAndStoredGradesAreBroughtIntoRange) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    const int rows = static_cast<int>(mgr.tables.SkillMaxRowCount()); // capacity rows: grades 0..rows-1
    ASSERT_GE(rows, 2);
    EXPECT_EQ(mgr.GetMaxGrade(), rows - 1);
    // More calls than there are steps up to the last grade, so the extra ones must change nothing.
    for (int i = 0; i < rows + 2; ++i)
        mgr.UpgradeSkill(2);
    EXPECT_EQ(mgr.GetSkillGrade(2), rows - 1);
    EXPECT_FLOAT_EQ(mgr.maxSkillPoints, static_cast<float>(mgr.tables.skillMax->items.back().maxSkillPoints));

    test_support::LogCapture log;
    const std::string key = OrbitraGameMgr::SKILLGRADEPROPERTY + "2";
    PlayerPrefs::SetInt(key, rows); // a stored n reads the last row
    EXPECT_EQ(mgr.GetSkillGrade(2), rows);
    // Stored grades are limited to 0 .. rows, so 40 reads as rows.
    PlayerPrefs::SetInt(key, 40);
    EXPECT_EQ(mgr.GetSkillGrade(2), rows);
    PlayerPrefs::SetInt(key, -3);
    EXPECT_EQ(mgr.GetSkillGrade(2), 0);
    EXPECT_TRUE(log.HasPart("the saved skill grade 40 is out of range"));
    EXPECT_EQ(mgr.GetSkillMaxConfigByGrade(rows), &mgr.tables.skillMax->items.back());
}

TEST(Progression, TheResetKeyAnswersOnlyWithDeveloperKeys) {
    for (bool developer : {false, true}) {
        OrbitraGameMgr::developerKeys = developer;
        GameHarness game;
        PlayerPrefs::SetInt(OrbitraGameMgr::PLAYERGRADE, 4);
        PlayerPrefs::SetFloat(OrbitraGameMgr::CURGRADEEXP, 33);
        engine::InputSystem::Get().QueueKeyDown(engine::KeyCode::F);
        game.Step();
        EXPECT_EQ(PlayerPrefs::GetInt(OrbitraGameMgr::PLAYERGRADE), developer ? 0 : 4);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(OrbitraGameMgr::CURGRADEEXP), developer ? 0 : 33);
    }
    // The flag is static and would carry over into later tests.
    OrbitraGameMgr::developerKeys = false;
}

TEST(Progression, UnknownStoredIdsFallBackToZero) {
    test_support::GameHarnessOptions options;
    options.savedInts = {{OrbitraGameMgr::Country, 77}, {OrbitraGameMgr::GETGOLD, -40}};
    // Made before the harness, so messages logged during start-up are caught too.
    test_support::LogCapture log;
    GameHarness game(options);
    EXPECT_EQ(game.mgr().StoredCountry(), 0);
    EXPECT_TRUE(log.HasPart("the saved country 77 is unknown"));
    EXPECT_EQ(game.mgr().PlayerGold(), 0);
    EXPECT_EQ(game.mgr().GetCountryByID(77), nullptr);
    EXPECT_TRUE(log.Has("没有 CountryItem"));
}

} // namespace
