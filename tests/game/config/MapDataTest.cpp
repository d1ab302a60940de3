/*
 * Feeds map data as JSON text through MapData::FromJson and checks what comes back: the asset on
 * disk loads, unusable data yields a false result and an error text, and good data survives ToJson
 * and FromJson. Several tests start from the valid set built by Small() and change it before
 * writing it out, so ToJson has to write invalid data too. Totals() and FindGroup() are then
 * checked on loaded data, by group id and not by list position.
 */
#include "game/config/MapData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "support/LogCapture.h"

namespace {


// Six difficulties of one group each, ids 0..5, two pillars a group.
MapData Small() {
    MapData data;
    // Seven bounds for six difficulties: difficulty d owns the ids from diffIndex[d - 1] up to,
    // but not including, diffIndex[d]. Here difficulty 3 owns id 2 alone.
    data.diffIndex = {0, 1, 2, 3, 4, 5, 6};
    for (int id = 0; id < 6; ++id)
        data.mapGropData.push_back({id, 2, {18, 19}, {-18, -19}});
    return data;
}

std::string ShippedText() {
    std::ifstream in(std::string(TETHERORB_ASSETS_DIR) + "/Tetherorb/MapData.asset");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(MapData, TheShippedDataHoldsTheGamesPillarCountsAndStaysPassable) {
    std::string error;
    auto data = MapData::FromJson(ShippedText(), &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->mapGropData.size(), 65u);
    EXPECT_EQ(data->Totals(), (MapData::PillarCounts{116, 119, 80, 64, 211, 160}));
    double previousOpening = 1e9;
    for (int d = 1; d <= 6; ++d) {
        double sum = 0, narrowest = 1e9;
        int n = 0;
        for (int id = data->diffIndex[d - 1]; id < data->diffIndex[d]; ++id) {
            // Not checked for null: FromJson refuses data in which a difficulty uses an id without
            // a group, as the "missing id" case below shows.
            const MapStruct* g = data->FindGroup(id);
            EXPECT_GE(g->count, 2); // the authoring tool saves groups of two or more
            for (int i = 0; i < g->count; ++i) {
                EXPECT_LE(g->upy[i], 21.0f);
                EXPECT_GE(g->downy[i], -21.0f);
                // Heights are block centres, so each block reaches 15 towards the gap. With 18 and
                // -18 the edges lie at 3 and -3, and 18 + 18 - 30 = 6 is left open.
                double opening = g->upy[i] - g->downy[i] - 30; // blocks are 30 tall
                sum += opening;
                narrowest = std::min(narrowest, opening);
                ++n;
            }
        }
        EXPECT_LT(sum / n, previousOpening) << "difficulty " << d << " is not tighter";
        EXPECT_GE(narrowest, 4.0) << "difficulty " << d;
        previousOpening = sum / n;
    }
}

TEST(MapData, DataTheMapCannotUseIsRefusedNamingTheGroupOrDifficulty) {
    struct Case {
        const char* name;
        std::function<void(MapData&)> spoil;
        const char* error;
    };
    // Each spoil breaks one rule of the valid set. Setting diffIndex[3] to 2 makes difficulty 3
    // run from 2 to 2, an empty range; renaming group 5 to 9 leaves difficulty 6 without its one
    // id.
    const Case cases[] = {
        {"no groups", [](MapData& m) { m.mapGropData.clear(); }, "the map data has no groups"},
        {"empty group", [](MapData& m) { m.mapGropData[3].count = 0; }, "group 3 has count 0"},
        {"short upy", [](MapData& m) { m.mapGropData[4].upy.pop_back(); },
         "group 4 has count 2 but only 1 heights in upy"},
        {"short downy", [](MapData& m) { m.mapGropData[1].downy.clear(); },
         "group 1 has count 2 but only 0 heights in downy"},
        {"falling diffIndex", [](MapData& m) { m.diffIndex[3] = 2; }, "difficulty 3 has no group ids"},
        {"missing id", [](MapData& m) { m.mapGropData[5].groupID = 9; },
         "difficulty 6 uses group ids 5 .. 5, but no group has id 5"},
        {"negative start", [](MapData& m) { m.diffIndex[0] = -1; }, "diffIndex starts at -1"},
    };
    NXBasic::Common::LogHelper::Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapData data = Small();
        c.spoil(data);
        test_support::LogCapture log;
        std::string error;
        EXPECT_FALSE(MapData::FromJson(data.ToJson(), &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(log.Has("[pxx]MapData refused: " + error));
    }
    EXPECT_TRUE(MapData::FromJson(Small().ToJson()));
    // The pillars of one pass against the pillars the map places on screen.
    std::string error;
    EXPECT_TRUE(MapData::FromJson(Small().ToJson(), &error, 12)) << error;
    // Six groups of two make 12 pillars, so a minimum of 12 passes and 13 is the first to fail.
    EXPECT_FALSE(MapData::FromJson(Small().ToJson(), &error, 13));
    EXPECT_EQ(error, "groups 0 .. 5 hold 12 pillars, fewer than the 13 the map places on screen");
    // Reached even after a failed check, because the EXPECT macros do not end the test.
    NXBasic::Common::XDebug::Reset();
}

TEST(MapData, TextThatIsNotMapDataIsRefusedAndGoodDataReadsBackAsWritten) {
    for (const char* text : {"", "[]", R"({"mapGropData": 3})", R"({"mapGropData": [{"groupID": 0}]})",
                             R"({"diffIndex": [0, 1], "mapGropData": []})",
                             R"({"mapGropData": [{"groupID": 0, "count": 1.5}]})"}) {
        std::string error;
        EXPECT_FALSE(MapData::FromJson(text, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
    MapData data = Small();
    // Both values are whole eighths, which a float holds exactly, so the vectors can be compared
    // without a tolerance.
    data.mapGropData[2].upy = {20.625f, 17.125f};
    auto back = MapData::FromJson(data.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mapGropData[2].upy, data.mapGropData[2].upy);
    EXPECT_EQ(back->diffIndex, data.diffIndex);
}

TEST(MapData, TotalsCountEachDifficultysIdsOnceWhateverTheirListPositionsAndSizes) {
    MapData data = Small();
    data.mapGropData[2] = {2, 3, {1, 2, 3}, {-1, -2, -3}};
    // Ids 0 and 5 trade list positions; a total taken by position would still need the right id to
    // find its group.
    std::swap(data.mapGropData[0], data.mapGropData[5]);
    // Totals expects 2 for difficulty 2, not 11 or 9: the first group with id 1 counts and this
    // later one is passed over.
    data.mapGropData.push_back({1, 9, std::vector<float>(9, 18), std::vector<float>(9, -18)}); // a second id 1
    data.mapGropData.push_back({7, 4, std::vector<float>(4, 18), std::vector<float>(4, -18)}); // no difficulty's
    std::string error;
    auto back = MapData::FromJson(data.ToJson(), &error);
    ASSERT_TRUE(back) << error; // a group of another size no longer makes the data unloadable
    EXPECT_EQ(back->Totals(), (MapData::PillarCounts{2, 2, 3, 2, 2, 2}));
}
