/*
 * Drives the game manager through experience, grades, gold, skill grades and damaged saves, then
 * reads the results from its getters, its labels and PlayerPrefs. A test puts its starting values
 * in PlayerPrefs, either through the harness options before the game is built or directly
 * afterwards. AddEXP only starts a gain: the bar moves as frames are stepped, so the tests call
 * RunBar before they look at the final experience or grade. Where warnings matter, a LogCapture
 * has to be open before the step that may log them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <variant>

#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace {

using engine::PlayerPrefs;
using test_support::GameHarness;

// Content whose grade 0 needs exactly 100 experience.
GameContent Need100() {
    GameContent c = test_support::ShippedContent();
    // A fresh table replaces the pointer in the copied content, so the shipped rows are not
    // edited.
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

// Steps until the bar is done. At one percent a frame a full bar takes about 100 frames; the limit
// of 300 turns a bar that never ends into a failed check, not a hang.
void RunBar(GameHarness& game) {
    for (int i = 0; i < 300 && game.mgr().isUpExp; ++i)
        game.Step();
}

TEST(Progression, TheGradeBarFillsOnePercentAFrameAndGainsAtMostOneGrade) {
    struct Case {
        float stored, gain;
        int grade;
        // An upper bound, not an exact value. 50 + 70 = 120 passes the need of 100, and the
        // surplus 20 must not carry over: at most 1.5 may remain at grade 1. 0 + 60 stays below
        // 100 and keeps grade 0.
        float maxExpAfter;
    } cases[] = {{50, 70, 1, 1.5f}, {0, 60, 0, 60.0f}};
    for (const Case& c : cases) {
        GameHarness game({}, Need100());
        PlayerPrefs::SetFloat(OrbitraGameMgr::CURGRADEEXP, c.stored);
        game.mgr().AddEXP(c.gain);
        RunBar(game);
        EXPECT_EQ(game.mgr().GetCurGrade(), c.grade) << c.stored << "+" << c.gain;
        EXPECT_LE(game.mgr().GetCurEXP(), c.maxExpAfter) << c.stored << "+" << c.gain;
        // Without a new grade the whole gain must be there. The bound above alone would let a lost
        // gain pass.
        if (c.grade == 0) {
            EXPECT_FLOAT_EQ(game.mgr().GetCurEXP(), c.gain);
        }
        EXPECT_EQ(game.mgr().leveltext->text(), "LV" + std::to_string(c.grade));
    }
}

TEST(Progression, NoGainLowersExperienceAndAGainDuringTheBarLandsThePendingOneFirst) {
    GameHarness game({}, Need100());
    PlayerPrefs::SetFloat(OrbitraGameMgr::CURGRADEEXP, 30);
    // Neither a negative nor a zero gain may start the bar or touch the stored 30.
    game.mgr().AddEXP(-25);
    game.mgr().AddEXP(0);
    EXPECT_FALSE(game.mgr().isUpExp);
    EXPECT_FLOAT_EQ(game.mgr().GetCurEXP(), 30);
    game.mgr().AddEXP(20);
    // Going from 30 to 50 is 20 percent of the need, so three frames leave the bar unfinished and
    // the next gain arrives in the middle of it. Both must count: 30 + 20 + 10 = 60.
    game.Step(3);
    game.mgr().AddEXP(10);
    RunBar(game);
    EXPECT_FLOAT_EQ(game.mgr().GetCurEXP(), 60);
}

TEST(Progression, GoldSaturatesAndNeverGoesBelowZero) {
    GameHarness game;
    OrbitraGameMgr& mgr = game.mgr();
    mgr.UpdateGold(500);
    // 500 - 800 would be -300, which is held at 0.
    mgr.UpdateGold(-800);
    EXPECT_EQ(mgr.PlayerGold(), 0);
    mgr.UpdateGold(INT_MAX);
    // The first gain lands exactly on INT_MAX. Adding the second in plain int arithmetic would
    // overflow, so the sum has to be limited before it is stored.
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
    // From grade 0, rows - 1 upgrades reach the last row, so this asks for at least three too
    // many.
    for (int i = 0; i < rows + 2; ++i)
        mgr.UpgradeSkill(2);
    EXPECT_EQ(mgr.GetSkillGrade(2), rows - 1);
    EXPECT_FLOAT_EQ(mgr.maxSkillPoints, static_cast<float>(mgr.tables.skillMax->items.back().maxSkillPoints));

    test_support::LogCapture log;
    const std::string key = OrbitraGameMgr::SKILLGRADEPROPERTY + "2";
    PlayerPrefs::SetInt(key, rows); // a stored n reads the last row
    EXPECT_EQ(mgr.GetSkillGrade(2), rows);
    PlayerPrefs::SetInt(key, 40);
    // A stored 40 comes down to rows, not to rows - 1: upgrading stops at rows - 1, but a saved
    // grade one higher is still accepted.
    EXPECT_EQ(mgr.GetSkillGrade(2), rows);
    PlayerPrefs::SetInt(key, -3);
    EXPECT_EQ(mgr.GetSkillGrade(2), 0);
    EXPECT_TRUE(log.HasPart("the saved skill grade 40 is out of range"));
    // Grade rows has no row of its own, so the look-up must return the address of the last one.
    EXPECT_EQ(mgr.GetSkillMaxConfigByGrade(rows), &mgr.tables.skillMax->items.back());
}

TEST(Progression, TheResetKeyAnswersOnlyWithDeveloperKeys) {
    for (bool developer : {false, true}) {
        // The flag is static and set before the game is built, so each pass runs wholly in one
        // mode.
        OrbitraGameMgr::developerKeys = developer;
        GameHarness game;
        PlayerPrefs::SetInt(OrbitraGameMgr::PLAYERGRADE, 4);
        PlayerPrefs::SetFloat(OrbitraGameMgr::CURGRADEEXP, 33);
        // The key press waits in the queue until the next Step handles it.
        engine::InputSystem::Get().QueueKeyDown(engine::KeyCode::F);
        test_support::LogCapture log;
        game.Step();
        // Written as an integer: a real 0 would read as 0 too, so look at the kind that was stored.
        const engine::PrefsStore::Value* grade = PlayerPrefs::Store().Find(OrbitraGameMgr::PLAYERGRADE);
        ASSERT_NE(grade, nullptr);
        EXPECT_TRUE(std::holds_alternative<int32_t>(*grade));
        // A grade stored as the wrong kind would be repaired with a warning naming this key, so
        // silence here also shows that the integer was read as it stands.
        EXPECT_FALSE(log.HasPart("PLAYERGRADE"));
        EXPECT_EQ(PlayerPrefs::GetInt(OrbitraGameMgr::PLAYERGRADE), developer ? 0 : 4);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(OrbitraGameMgr::CURGRADEEXP), developer ? 0 : 33);
    }
    // A static outlives the test, so later tests would otherwise start with the keys on.
    OrbitraGameMgr::developerKeys = false;
}

TEST(Progression, TheGradeCountsOnPastTheTableWhoseLastRowItsLookUpsUse) {
    GameContent content = Need100(); // rows for grades 0 and 1
    const int past = 5;
    test_support::GameHarnessOptions options;
    // Saved before the game is built, because the label must already show this grade before any
    // frame runs.
    options.savedInts = {{OrbitraGameMgr::PLAYERGRADE, past}};
    test_support::LogCapture log;
    GameHarness game(options, content);
    EXPECT_EQ(game.mgr().GetCurGrade(), past);
    EXPECT_EQ(game.mgr().leveltext->text(), "LV" + std::to_string(past));
    // The table has two rows, so grade 5 uses the second, which needs 200. The gain of 250 fills
    // that and moves the grade from 5 to 6.
    EXPECT_EQ(game.mgr().GetGradeItemByGrade(past), &game.mgr().tables.grades->items.back());
    game.mgr().AddEXP(250); // the last row needs 200
    RunBar(game);
    EXPECT_EQ(PlayerPrefs::GetInt(OrbitraGameMgr::PLAYERGRADE), past + 1);
    EXPECT_EQ(game.mgr().leveltext->text(), "LV" + std::to_string(past + 1));
    EXPECT_FALSE(log.HasPart("out of range")) << ::testing::PrintToString(log.Texts());
}

// Saved state another build or a damaged file left behind: each value is repaired once, with a warning
// naming its key, and play uses the repaired value.
TEST(Progression, SavedValuesOfTheWrongKindOrOutOfRangeAreRepairedWithAWarningNamingTheKey) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each case saves a bad value, plays on it and checks the outcome. The check runs twice, so it
    // must hold on repeated reads and change nothing itself.
    struct Case {
        const char* name;
        std::function<void()> save;
        std::function<void(GameHarness&)> play;
        std::function<void(GameHarness&)> check;
        const char* key;
    } cases[] = {
        {"a best score stored as an integer is kept",
         [] { PlayerPrefs::SetInt(OrbitraGameMgr::BASTSCORE, 40); },
         [](GameHarness& g) {
             // 10 is below the kept 40, so no record. Had the integer been dropped, 10 would have
             // counted as one.
             g.mgr().curScore = 10;
             g.mgr().SaveScore();
         },
         [](GameHarness& g) {
             EXPECT_FALSE(g.mgr().showNewRecord);
             EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(OrbitraGameMgr::BASTSCORE), 40.0f);
         },
         "OrbitraBaseGold111"},
        {"a NaN best score is replaced by the next run",
         [nan] { PlayerPrefs::SetFloat(OrbitraGameMgr::BASTSCORE, nan); },
         [](GameHarness& g) {
             // Every ordered comparison with NaN is false, so a plain "greater than the best"
             // would never let a new score in.
             g.mgr().curScore = 10;
             g.mgr().SaveScore();
         },
         [](GameHarness& g) {
             EXPECT_TRUE(g.mgr().showNewRecord);
             EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(OrbitraGameMgr::BASTSCORE), 10.0f);
         },
         "OrbitraBaseGold111"},
        {"an endless experience gives no grade",
         [inf] { PlayerPrefs::SetFloat(OrbitraGameMgr::CURGRADEEXP, inf); },
         [](GameHarness& g) {
             g.mgr().AddEXP(10);
             RunBar(g);
         },
         [](GameHarness& g) {
             // Infinity counts as 0, so the gain of 10 is all that remains.
             EXPECT_EQ(g.mgr().GetCurGrade(), 0);
             EXPECT_FLOAT_EQ(g.mgr().GetCurEXP(), 10.0f);
         },
         "CURGRADEEXP"},
        {"an experience past the grade's need gives no grade",
         [] { PlayerPrefs::SetFloat(OrbitraGameMgr::CURGRADEEXP, 1e30f); },
         [](GameHarness& g) {
             g.mgr().AddEXP(10);
             RunBar(g);
         },
         [](GameHarness& g) { EXPECT_EQ(g.mgr().GetCurGrade(), 0); },
         "CURGRADEEXP"},
        {"a grade stored as a string is 0",
         [] { PlayerPrefs::SetString(OrbitraGameMgr::PLAYERGRADE, "7"); },
         [](GameHarness&) {},
         [](GameHarness& g) {
             // No frame has run since the save, so this getter has to do the repair before the
             // next line reads the stored value. The default of -1 tells a stored 0 from a missing
             // one.
             EXPECT_EQ(g.mgr().GetCurGrade(), 0);
             EXPECT_EQ(PlayerPrefs::GetInt(OrbitraGameMgr::PLAYERGRADE, -1), 0);
         },
         "PLAYERGRADE"},
        {"a whole real grade is kept as an integer",
         [] { PlayerPrefs::SetFloat(OrbitraGameMgr::PLAYERGRADE, 1.0f); },
         [](GameHarness&) {},
         [](GameHarness& g) {
             EXPECT_EQ(g.mgr().GetCurGrade(), 1);
             EXPECT_EQ(PlayerPrefs::GetInt(OrbitraGameMgr::PLAYERGRADE, -1), 1);
         },
         "PLAYERGRADE"},
        {"negative gold is 0", [] { PlayerPrefs::SetInt(OrbitraGameMgr::GETGOLD, -40); }, [](GameHarness&) {},
         [](GameHarness& g) { EXPECT_EQ(g.mgr().PlayerGold(), 0); }, "OrbitraGetGold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game({}, Need100());
        c.save();
        test_support::LogCapture log;
        c.play(game);
        c.check(game);
        // The repaired value must survive more frames and a second check without another warning.
        game.Step(3);
        c.check(game);
        int warnings = 0;
        for (const auto& line : log.Lines())
            warnings += line.type == engine::LogType::Warning &&
                        line.text.find(std::string("the saved ") + c.key) != std::string::npos;
        // None means a silent repair; two or more mean that the repaired value was not written
        // back.
        EXPECT_EQ(warnings, 1) << ::testing::PrintToString(log.Texts());
    }
}

TEST(Progression, UnknownStoredIdsFallBackToZero) {
    test_support::GameHarnessOptions options;
    options.savedInts = {{OrbitraGameMgr::Country, 77}, {OrbitraGameMgr::GETGOLD, -40}};
    test_support::LogCapture log;
    GameHarness game(options);
    EXPECT_EQ(game.mgr().StoredCountry(), 0);
    EXPECT_TRUE(log.HasPart("the saved country 77 is unknown"));
    EXPECT_EQ(game.mgr().PlayerGold(), 0);
    // The raw look-up does not fall back as StoredCountry does: it returns null and logs.
    EXPECT_EQ(game.mgr().GetCountryByID(77), nullptr);
    EXPECT_TRUE(log.Has("没有 CountryItem"));
}

} // namespace
