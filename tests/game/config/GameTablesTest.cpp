/*
 * Loads the game's config tables from JSON and checks the shipped data as well as what the
 * look-ups answer when a row or a whole table is absent. A test writes its files through the
 * fixture first, then calls Load with the fixture's manager, and only then asks for rows. Load can
 * fail for some tables and keep the others, so several tests go on using an object whose Load
 * returned false. The captured log is the second result under test.
 */
#include "game/config/GameTables.h"

#include <gtest/gtest.h>

#include "ConfigFixture.h"

using GameTablesTest = ConfigFixture;

TEST_F(GameTablesTest, TheShippedTablesLoadAndFitTheScene) {
    WriteShipped();
    GameTables tables;
    // The three numbers are what the scene can show. Ids count from 0, so 8 ball skins admit
    // skinId 0 to 7.
    ASSERT_TRUE(tables.Load(manager_, {.ballSkins = 8, .scoreSkins = 6, .flags = 57})) << log_.Texts().size();
    EXPECT_EQ(tables.skins->items.size(), 8u);
    EXPECT_EQ(tables.scoreItems->items.size(), 6u);
    EXPECT_EQ(tables.countries->items.size(), 57u);
    for (const char* continent : {"Asia", "Europe", "Africa", "America", "Oceania"}) {
        size_t n = tables.GetCountryByContinent(continent).size();
        EXPECT_GE(n, 4u) << continent;
        EXPECT_LE(n, 20u) << continent; // one tab of the country screen
    }
    // Prices and needs rise with the grade, so the player has something to climb toward.
    for (size_t g = 1; g + 1 < tables.skillMax->items.size(); ++g)
        EXPECT_GT(tables.skillMax->items[g].needGold, tables.skillMax->items[g - 1].needGold);
    // Unlike the loop above, this one takes in the last row too, so the final grade must also need
    // more than the one before it.
    for (size_t g = 1; g < tables.grades->items.size(); ++g)
        EXPECT_GT(tables.grades->items[g].nextNeedExp, tables.grades->items[g - 1].nextNeedExp);
    EXPECT_TRUE(log_.Errors().empty());
}

TEST_F(GameTablesTest, LookUpsFallBackToTheLastRowAndCountriesHaveNoFallback) {
    Write("SkinConfig", R"([{"skinId": 0, "getWay": 1}, {"skinId": 1, "getWay": 0, "maxCount": 3}])");
    Write("SkillMaxValueConfig", R"([{"skillGrade": 0, "maxSkillPoints": 100, "needGold": 50},
                                     {"skillGrade": 1, "maxSkillPoints": 120, "needGold": 90}])");
    Write("CountryConfig", R"([{"ID": 0, "Continent": "Asia", "EnglishNameAll": "China"},
                               {"ID": 7, "Continent": "Europe", "EnglishNameAll": "France"},
                               {"ID": 3, "Continent": "Asia", "EnglishNameAll": "Japan"}])");
    GameTables tables;
    EXPECT_FALSE(tables.Load(manager_));
    // Three of the seven tables were written, which leaves four failures.
    EXPECT_EQ(tables.failed().size(), 4u);

    EXPECT_EQ(tables.GetSkinConfigById(1)->maxCount, 3);
    // Comparing addresses shows that the answer is the table's own last row and not a copy of it.
    EXPECT_EQ(tables.GetSkinConfigById(99), &tables.skins->items.back());
    EXPECT_EQ(tables.GetSkillMaxConfigByGrade(0)->maxSkillPoints, 100);
    EXPECT_EQ(tables.GetSkillMaxConfigByGrade(2)->maxSkillPoints, 120); // one past the last row
    EXPECT_EQ(tables.GetCountryByID(7)->EnglishNameAll, "France");

    // The error list is compared whole below, so whatever Load logged has to go first.
    log_.Clear();
    EXPECT_EQ(tables.GetCountryByID(5), nullptr);
    EXPECT_EQ(log_.Errors(), std::vector<std::string>{"没有 CountryItem"});

    // The result keeps the order of the rows: China with ID 0, then Japan with ID 3, with France
    // between them skipped.
    auto asia = tables.GetCountryByContinent("Asia");
    ASSERT_EQ(asia.size(), 2u);
    EXPECT_EQ(asia[0]->EnglishNameAll, "China");
    EXPECT_EQ(asia[1]->EnglishNameAll, "Japan");
    EXPECT_TRUE(tables.GetCountryByContinent("asia").empty());
}

TEST_F(GameTablesTest, ATableThatDidNotLoadAnswersNoneWithItsError) {
    GameTables tables;
    EXPECT_FALSE(tables.Load(manager_));
    // The order matters here, as vectors compare element by element: failures are listed in this
    // sequence of tables.
    EXPECT_EQ(tables.failed(),
              (std::vector<std::string>{"SkinConfig", "ScorItemConfig", "SkillMaxValueConfig",
                                        "SkillSubPointsConfig", "SkillAddPointsConfig", "PlayerGrade",
                                        "CountryConfig"}));
    log_.Clear();
    EXPECT_EQ(tables.GetSkinConfigById(0), nullptr);
    EXPECT_EQ(tables.GetScoreItemById(0), nullptr);
    EXPECT_EQ(tables.GetSkillMaxConfigByGrade(0), nullptr);
    EXPECT_EQ(tables.GetSkillAddCofigByGrade(0), nullptr);
    EXPECT_EQ(tables.GetSkillSubCofigByGrade(0), nullptr);
    EXPECT_EQ(tables.GetGradeItemByGrade(0), nullptr);
    EXPECT_EQ(log_.Errors(),
              (std::vector<std::string>{"没有 SkinItem", "没有 ScoreItem", "没有 MaxValueItem",
                                        "没有 AddPointsItem", "没有 SubPointsItem", "没有 GradeItem"}));
    EXPECT_EQ(tables.SkillMaxRowCount(), 0u);
}

TEST_F(GameTablesTest, RowsPointingPastTheScenesSkinsOrFlagsRefuseTheirTable) {
    WriteShipped();
    GameTables tables;
    // One skin and 17 flags fewer than the data uses, while the score skins still suffice.
    EXPECT_FALSE(tables.Load(manager_, {.ballSkins = 7, .scoreSkins = 6, .flags = 40}));
    EXPECT_EQ(tables.failed(), (std::vector<std::string>{"SkinConfig", "CountryConfig"}));
    EXPECT_TRUE(log_.Has("[pxx]SkinConfig: row 7: \"skinId\" 7 has no ball skin (the game has 7)"));
    EXPECT_TRUE(log_.Has("[pxx]CountryConfig: row 40: \"ID\" 40 has no flag (the game has 40)"));
    // A single bad row costs the whole table, yet its neighbours stay loaded.
    EXPECT_EQ(tables.skins, nullptr);
    EXPECT_NE(tables.scoreItems, nullptr);
}
