/*
 * Checks how config tables are read from JSON, validated and pooled. Each test writes small tables
 * through the fixture and loads them with DownConfig, which returns false for a refused table, or
 * with Get, which loads on demand and throws when there is nothing to return. A refused table
 * leaves a message in the log and no entry in the pool.
 */
#include "game/config/ConfigManager.h"

#include <gtest/gtest.h>

#include "ConfigFixture.h"

using ConfigManagerTest = ConfigFixture;

TEST_F(ConfigManagerTest, NumberKindsAreStrictAndTheErrorNamesTableRowAndKey) {
    struct Case {
        const char* table;
        const char* json;
        const char* error; // "" when the table loads
    };
    // A real must look like one: 2.0 and 2e0 load, a bare 2 does not. An integer may not be
    // written as 1.0, and 2147483648 is one above the largest 32-bit value. The second skin row
    // shows that rows are counted from 0.
    const Case cases[] = {
        {"SkillAddPointsConfig", R"([{"skillGrade": 0, "addPoints": 2.0}])", ""},
        {"SkillAddPointsConfig", R"([{"skillGrade": 0, "addPoints": 2e0}])", ""},
        {"SkillAddPointsConfig", R"([{"skillGrade": 0, "addPoints": 2}])",
         "[pxx]SkillAddPointsConfig: row 0: \"addPoints\" must be a real written with a fraction or an "
         "exponent "
         "(2.0, not 2), not 2"},
        {"SkinConfig", R"([{"skinId": 0, "getWay": 1, "maxCount": 1.0}])",
         "[pxx]SkinConfig: row 0: \"maxCount\" must be an integer within 32 bits, not 1.0"},
        {"SkinConfig", R"([{"skinId": 0}, {"skinId": 2147483648}])",
         "[pxx]SkinConfig: row 1: \"skinId\" must be an integer within 32 bits, not 2147483648"},
        {"CountryConfig", R"([{"ID": 0, "Continent": 5}])",
         "[pxx]CountryConfig: row 0: \"Continent\" must be a string, not 5"},
        {"PlayerGrade", R"({"grade": 0, "nextNeedExp": 10})",
         "[pxx]PlayerGrade: the table must be an array of rows, not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Write(c.table, c.json);
        // Several cases share a table name, so the table loaded before must leave the pool first.
        manager_.Clear();
        // Otherwise a message from an earlier case could satisfy this one.
        log_.Clear();
        // The row type is a template argument and cannot come from the string, so the name picks
        // the call. A name not listed here is read as PlayerGrade.
        bool loaded = std::string(c.table) == "SkillAddPointsConfig"
                          ? manager_.DownConfig<SkillAddPointsConfig>(c.table)
                      : std::string(c.table) == "SkinConfig"    ? manager_.DownConfig<SkinConfig>(c.table)
                      : std::string(c.table) == "CountryConfig" ? manager_.DownConfig<CountryConfig>(c.table)
                                                                : manager_.DownConfig<PlayerGrade>(c.table);
        EXPECT_EQ(loaded, *c.error == '\0');
        // A table is pooled exactly when it loaded.
        EXPECT_EQ(manager_.Has(c.table), loaded);
        if (*c.error) {
            EXPECT_TRUE(log_.Has(c.error)) << (log_.Texts().empty() ? "" : log_.Texts()[0]);
        }
    }
}

TEST_F(ConfigManagerTest, AbsentKeysKeepTheirDefaultsButRequiredOnesAreRefused) {
    Write("SkinConfig", R"([{"skinId": 3, "getWay": 1}])");
    auto skins = manager_.Get<SkinConfig>();
    ASSERT_EQ(skins->items.size(), 1u);
    EXPECT_EQ(skins->items[0].skinId, 3);
    // The row has no maxCount, so the field keeps its default.
    EXPECT_EQ(skins->items[0].maxCount, 0);

    // Each of these rows lacks the one value that has no usable default, even though its other
    // keys are fine.
    Write("SkillMaxValueConfig", R"([{"skillGrade": 0, "needGold": 10}])");
    Write("SkillSubPointsConfig", R"([{"skillGrade": 0}])");
    Write("PlayerGrade", R"([{"grade": 0}])");
    EXPECT_FALSE(manager_.DownConfig<SkillMaxValueConfig>("SkillMaxValueConfig"));
    EXPECT_FALSE(manager_.DownConfig<SkillSubPointsConfig>("SkillSubPointsConfig"));
    EXPECT_FALSE(manager_.DownConfig<PlayerGrade>("PlayerGrade"));
    EXPECT_TRUE(log_.Has("[pxx]SkillMaxValueConfig: row 0: \"maxSkillPoints\" is required"));
    EXPECT_TRUE(log_.Has("[pxx]SkillSubPointsConfig: row 0: \"subPoints\" is required"));
    EXPECT_TRUE(log_.Has("[pxx]PlayerGrade: row 0: \"nextNeedExp\" is required"));
}

TEST_F(ConfigManagerTest, ValuesThatWouldBreakTheGameAreRefusedAtLoad) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The capacity table needs at least one row, and its grades must be distinct and lie in 0 ..
    // rows - 1. A single row may therefore only be grade 0, which is why grade 1 is outside 0 ..
    // 0.
    const Case capacity[] = {
        {R"([])", "the table has no rows"},
        {R"([{"skillGrade": 0, "maxSkillPoints": 0}])", "\"maxSkillPoints\" must be above 0, not 0"},
        {R"([{"skillGrade": 0, "maxSkillPoints": 10, "needGold": -5}])",
         "\"needGold\" must be at least 0, not -5"},
        {R"([{"skillGrade": 0, "maxSkillPoints": 10}, {"skillGrade": 0, "maxSkillPoints": 10}])",
         "row 1: \"skillGrade\" 0 appears twice"},
        {R"([{"skillGrade": 1, "maxSkillPoints": 10}])", "row 0: \"skillGrade\" 1 is outside 0 .. 0"},
    };
    for (const Case& c : capacity) {
        SCOPED_TRACE(c.json);
        Write("SkillMaxValueConfig", c.json);
        log_.Clear();
        // No Clear is needed between these cases: each one is refused, so nothing enters the pool.
        EXPECT_FALSE(manager_.DownConfig<SkillMaxValueConfig>("SkillMaxValueConfig"));
        EXPECT_TRUE(log_.HasPart(c.error));
    }
    const Case others[] = {
        {R"([{"skinId": 0, "getWay": 2, "maxCount": 1}])",
         "\"getWay\" must be 0 (rewarded ads) or 1 (gold), not 2"},
        {R"([{"skinId": 0, "getWay": 1, "maxCount": -100}])", "\"maxCount\" must be at least 0, not -100"},
    };
    for (const Case& c : others) {
        Write("ScorItemConfig", c.json);
        log_.Clear();
        EXPECT_FALSE(manager_.DownConfig<ScorItemConfig>("ScorItemConfig"));
        EXPECT_TRUE(log_.HasPart(c.error)) << c.json;
    }
    // The bar subtracts this value, so a negative one would fill it instead of draining it.
    Write("SkillSubPointsConfig", R"([{"skillGrade": 0, "subPoints": -0.5}])");
    EXPECT_FALSE(manager_.DownConfig<SkillSubPointsConfig>("SkillSubPointsConfig"));
    // A need of 0 is refused too: a grade has to cost some experience.
    Write("PlayerGrade", R"([{"grade": 0, "nextNeedExp": 0}])");
    EXPECT_FALSE(manager_.DownConfig<PlayerGrade>("PlayerGrade"));
    Write("CountryConfig", R"([{"ID": 4}, {"ID": 4}])");
    EXPECT_FALSE(manager_.DownConfig<CountryConfig>("CountryConfig"));
    EXPECT_TRUE(log_.HasPart("row 1: \"ID\" 4 is already another country's"));
}

TEST_F(ConfigManagerTest, MissingAndUnreadableTablesLogTheirErrorAndStayOutOfThePool) {
    // The failed load is logged first, then the lookup throws because the pool has no such table.
    EXPECT_THROW(manager_.Get<SkinConfig>(), std::out_of_range);
    EXPECT_TRUE(log_.Has("[pxx]Config path no exists:Assets/Tetherorb/Config/SkinConfig.json"));

    // The array is cut off, so the file is found but cannot be parsed. The message differs from
    // that for a missing file.
    Write("PlayerGrade", "[{\"grade\": 0,");
    EXPECT_THROW(manager_.Get<PlayerGrade>(), std::out_of_range);
    EXPECT_TRUE(log_.Has("[pxx]PlayerGradeconvert fail!"));
    EXPECT_FALSE(manager_.Has("PlayerGrade"));
}

TEST_F(ConfigManagerTest, ATableIsReadOnceAndAnotherTypeUnderItsNameIsATypeError) {
    Write("SkinConfig", R"([{"skinId": 0}])");
    auto first = manager_.Get<SkinConfig>("SkinConfig");
    // With the file gone, the second Get can succeed only from the pool, and it must return the
    // same object.
    std::filesystem::remove(folder_.Path() / "Tetherorb" / "Config" / "SkinConfig.json");
    EXPECT_EQ(manager_.Get<SkinConfig>("SkinConfig"), first);
    EXPECT_EQ(loader_->LoadedAssetCount(), 0u); // the text was released once read
    // The pool finds the entry by name, but it holds another type. The caller gets an exception,
    // not a wrongly typed table.
    EXPECT_THROW(manager_.Get<ScorItemConfig>("SkinConfig"), std::bad_cast);
    manager_.Clear();
    // After Clear the table has to be read again, and its file no longer exists.
    EXPECT_THROW(manager_.Get<SkinConfig>("SkinConfig"), std::out_of_range);
}
