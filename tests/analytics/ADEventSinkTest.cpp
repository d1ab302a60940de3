#include <filesystem>

#include "AnalyticsFixture.h"
#include "ads/ADCenter.h"
#include "ads/ADCenterConfig.h"
#include "sdk/union/SimulatedNetwork.h"

using namespace analytics_test;

namespace {

// The ad centre made with the analytics manager as its sink: each unit step is one event, sent to the
// maker's back end and to no other.
TEST_F(AnalyticsFixture, TheAdCentresStatisticEventsReachOnlyTheMakersBackEnd) {
    WriteConfigs(true, true);
    std::filesystem::copy_file(std::filesystem::path(TETHERORB_ASSETS_DIR) /
                                   "Resources/UnionConfig_Android.json",
                               folder_.Path() / "Resources/UnionConfig_Android.json");
    StartEngine();
    RecordInsteadOfSending();
    ICMgr* mgr = ICMgr::Creat();
    auto& net = ByteDance::Union::SimulatedNetwork::Instance();
    ByteDance::Union::LoadOutcome filled;
    filled.latency = 0.0;
    net.ScriptLoad(filled);

    NXBasic::AD::ADCenter center({}, mgr);
    std::vector<std::string> problems;
    auto cfg = NXBasic::AD::ADCenterConfig::Parse(
        R"({"ADInfo": [{"Id": 1, "ADMgrType": 3, "ADId": "945000001"}], "RuleInfo": [{"Id": 0, "Ads": [1]}]})",
        problems);
    ASSERT_TRUE(cfg);
    center.LoadCfg(*cfg);
    for (int i = 0; i < 5 && seen_.size() < 2; ++i) {
        engine_->RunFrame();
        center.OnUpdate();
    }
    EXPECT_EQ(seen_,
              (std::vector<std::string>{"WGR:A--D--S+3+1+945000001+0", "WGR:A--D--S+3+1+945000001+1"}));
}

} // namespace
