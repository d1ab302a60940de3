/*
 * Checks three parts of the shell's data: service addresses built from the engine's settings, the
 * key and value store with its change events, and the parsing and orientation mapping of game
 * settings. The first test works on process-wide state (the settings and a static address list),
 * so it resets both before and after its checks. The other tests build their own objects and share
 * nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/platform/Settings.h"
#include "shell/DataCenter.h"
#include "shell/GameInfo.h"
#include "shell/GameSetting.h"

using namespace Halvard;
using Core::DataCenter;

TEST(GameInfo, EndpointsComeFromTheSettingsAndTheAdListIsFormattedOnce) {
    engine::Settings::Clear();
    engine::Settings::Set("StatisticsServiceUrl", "http://stats.test");
    engine::Settings::Set("AdConfigServiceUrl", "http://ads.test");
    // The list is static, so one formatted earlier in the same process would otherwise hide the
    // settings made here.
    Main::GameInfo::ResetADCfgUrl();
    Main::GameInfo info;
    EXPECT_EQ(info.DataServerUrl, "http://stats.test/GameStatic.asmx/GameStaticData");
    EXPECT_EQ(info.RankDataUrl, "http://stats.test/gamestatic.asmx/GameStaticData");
    EXPECT_EQ(info.GameKind, 8);
    EXPECT_EQ(info.Platfrom, 1);
    EXPECT_EQ(info.RootGame, "Tetherorb");
    std::vector<std::string>& first = Main::GameInfo::ADCfgUrl();
    ASSERT_EQ(first.size(), 1u);
    // The 8 and the 1 in the path match the GameKind and Platfrom values checked above.
    EXPECT_EQ(first[0], "http://ads.test/Config/8/1/ADRuleCfg_Android.json");
    engine::Settings::Set("AdConfigServiceUrl", "http://changed.test");
    std::vector<std::string>& second = Main::GameInfo::ADCfgUrl();
    // The same vector comes back, so a later change of the setting stays unseen until
    // ResetADCfgUrl.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second[0], "http://ads.test/Config/8/1/ADRuleCfg_Android.json") << "formatted only once";
    Main::GameInfo::ResetADCfgUrl();
    engine::Settings::Clear();
}

TEST(DataCenter, EventsFollowObjectIdentity) {
    DataCenter center;
    std::vector<std::pair<std::string, DataCenter::ChangeType>> events;
    center.Set("silent", std::make_shared<int>(0));  // no subscriber yet: nothing to tell
    auto token = center.AddOnChange([&](const std::string& key, const DataCenter::Value&, DataCenter::ChangeType t) {
        events.emplace_back(key, t);
    });
    auto value = std::make_shared<int>(1);
    center.Set("k", value);
    center.Set("k", value);                      // the same object: no event
    center.Set("k", std::make_shared<int>(1));   // equal but another object: Change
    center.Remove("absent");                     // nothing to remove: no event
    center.Remove("k");
    using CT = DataCenter::ChangeType;
    // Five calls after subscribing give three events: Add, nothing, Change, nothing, Remove.
    EXPECT_EQ(events, (std::vector<std::pair<std::string, CT>>{{"k", CT::Add}, {"k", CT::Change}, {"k", CT::Remove}}));
    EXPECT_EQ(*center.Get<int>("silent"), 0);
    EXPECT_EQ(center.Get<float>("silent"), nullptr) << "another type reads as none";
    EXPECT_EQ(center.Get<int>("missing"), nullptr);
    center.Clear();
    center.Set("after", value);
    EXPECT_EQ(events.size(), 3u) << "Clear drops the subscribers";
    // Clear already dropped this subscription, so its token matches nothing and the removal
    // reports false.
    EXPECT_FALSE(center.RemoveOnChange(token));
}

TEST(GameSetting, OrientationMapping) {
    using SO = Core::GameSetting::ScreenOrientationEx;
    struct Case {
        int value;
        engine::ScreenOrientation expected;
    } cases[] = {{1, engine::ScreenOrientation::Portrait},
                 {3, engine::ScreenOrientation::LandscapeLeft},
                 {2, engine::ScreenOrientation::Unknown},
                 {0, engine::ScreenOrientation::Unknown}};
    for (const Case& c : cases) {
        Core::GameSetting setting;
        // The cast lets raw numbers through; 2 and 0 must map to Unknown.
        setting.ScreenOrientation = static_cast<SO>(c.value);
        EXPECT_EQ(setting.GetScreenOrientation(), c.expected) << c.value;
    }
}

TEST(GameSetting, ParseRejectsWhatIsNotASetting) {
    std::string error;
    for (const char* bad : {"", "[]", "{\"GameName\": 3}", "{\"ScreenOrientation\": \"up\"}",
                            "{\"LoadingImge\": 5}", "{not json"}) {
        EXPECT_FALSE(Core::GameSetting::Parse(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    auto ok = Core::GameSetting::Parse(R"({"GameName":"X","ScreenOrientation":3})", error);
    // An assertion that stops the test, because the next lines dereference the result.
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->GameName, "X");
    // A missing picture is accepted and reads as empty, while the number 5 above is rejected.
    EXPECT_FALSE(ok->LoadingImge);
}
