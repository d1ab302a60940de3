// The tool and the game meet through the map data file: what the tool saves is what the game's next launch
// plays.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/AssetDatabase.h"
#include "game/maptool/MapToolHarness.h"
#include "support/GameHarness.h"
#include "support/TempFolder.h"

using engine::KeyCode;
using maptool_test::MapToolHarness;
using maptool_test::ShippedMap;

TEST(MapToolRoundTrip, AGroupAuthoredAndSavedByTheToolIsInTheGamesSequenceAtItsNextLaunch) {
    // An assets folder of the game's own: its tables and the map data the tool edits.
    test_support::TempFolder assets("maptool-assets");
    const auto game = assets.Path() / "Tetherorb";
    std::filesystem::create_directories(game);
    std::filesystem::copy(std::filesystem::path(TETHERORB_ASSETS_DIR) / "Tetherorb" / "Config", game / "Config",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(maptool_test::ShippedMapFile(), game / "MapData.asset");

    const int oldCount = ShippedMap().FindGroup(12)->count;
    std::vector<float> upy, downy;
    {
        // Group 12 (difficulty 2) replaced by four new pillars: L removes it, C places them, Q saves them.
        MapToolHarness tool(ShippedMap(), game / "MapData.asset", 7);
        tool.Set(tool.tool().removeData, "12");
        tool.Press(KeyCode::L);
        for (int i = 0; i < 4; ++i)
            tool.Press(KeyCode::C);
        tool.Set(tool.tool().gropId, "12");
        tool.Press(KeyCode::Q);
        ASSERT_FALSE(tool.tool().modified) << tool.tool().status;
        for (const auto& p : tool.Pillars()) {
            upy.push_back(p.up);
            downy.push_back(p.down);
        }
    }

    engine::AssetDatabase::SetRoot(assets.Path());
    auto loader = engine::AssetBundleLoader::Create("Tetherorb");
    GameContent content = LoadGameContent(*loader);
    loader->Destroy();
    engine::AssetDatabase::SetRoot(TETHERORB_ASSETS_DIR);
    ASSERT_EQ(content.map.FindGroup(12)->upy, upy);

    test_support::GameHarness harness({}, content);
    MapControl& map = harness.map();
    EXPECT_EQ(harness.mgr().levelMapCount[1], 119 - oldCount + 4);
    EXPECT_EQ(map.allPillCount, 116 + 119 + 80 + 64 + 211 + 160 - oldCount + 4);
    // Where group 12 stands in the sequence, its four heights follow one another.
    auto at = std::find(map.mapConfig.begin(), map.mapConfig.end(), 12);
    ASSERT_NE(at, map.mapConfig.end());
    size_t first = 0;
    for (auto it = map.mapConfig.begin(); it != at; ++it)
        first += static_cast<size_t>(map.GetMaoGropByID(*it)->count);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(map.upyLists[first + i], upy[i]);
        EXPECT_FLOAT_EQ(map.downyLists[first + i], downy[i]);
    }
}
