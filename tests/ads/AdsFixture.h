// An engine on a manual clock with the simulated ad network, an ad centre on a rule file given as text,
// and every answer the centre gives recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/ADCenter.h"
#include "ads/ADMgr.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/platform/DesktopNativeAdManager.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "sdk/union/SimulatedNetwork.h"
#include "support/LogCapture.h"

namespace ads_test {

using Answer = std::pair<int, std::string>;

// Scripts a load that succeeds. It sets only the latency and the native flag and takes
// LoadOutcome's own default for the fill; Fail is the helper that clears it.
inline ByteDance::Union::LoadOutcome Fill(double latency, bool emptyNative = false) {
    ByteDance::Union::LoadOutcome o;
    o.latency = latency;
    o.emptyNative = emptyNative;
    return o;
}
inline ByteDance::Union::LoadOutcome Fail(std::string message, double latency, int code = 20001) {
    ByteDance::Union::LoadOutcome o;
    o.fill = false;
    o.errorMessage = std::move(message);
    o.latency = latency;
    o.errorCode = code;
    return o;
}
inline ByteDance::Union::ViewOutcome View(double seconds, bool watchToEnd = true) {
    ByteDance::Union::ViewOutcome v;
    v.seconds = seconds;
    v.watchToEnd = watchToEnd;
    return v;
}

// Keeps the centre's statistic events in the order they were sent. Make hands the centre a pointer
// to the fixture's sink, so the sink has to outlive the centre.
struct EventSink : NXBasic::AD::IADEventSink {
    std::vector<std::string> events;
    void SendADEvent(const std::string& e) override { events.push_back(e); }
};

// Ads by the built-in UnionConfig_Android: 945000001/2 rewarded, 945000011 full-screen video,
// 945000021 interstitial, 945000031 banner.
inline std::string Rules(const std::string& rules, const std::string& ads = R"(
    {"Id": 1, "ADMgrType": 3, "ADId": "945000001"}, {"Id": 2, "ADMgrType": 3, "ADId": "945000002"},
    {"Id": 3, "ADMgrType": 3, "ADId": "945000011"}, {"Id": 4, "ADMgrType": 3, "ADId": "945000021"},
    {"Id": 5, "ADMgrType": 3, "ADId": "945000031"})") {
    // Both arguments are the comma-separated elements of a JSON array without its brackets.
    // Passing {"Id": 0, "Ads": [1]} as the rules yields "RuleInfo": [{"Id": 0, "Ads": [1]}], after
    // the default ads.
    return R"({"ADInfo": [)" + ads + R"(], "RuleInfo": [)" + rules + "]}";
}

class AdsTest : public ::testing::Test {
protected:
    explicit AdsTest(engine::EngineBackends backends = {})
        : engine_({.clock = engine::ClockMode::Manual}, std::move(backends)) {
        engine::AssetDatabase::SetRoot(TETHERORB_ASSETS_DIR);
        NXBasic::Common::LogHelper::Init();
        engine::DesktopNativeAdManager::Reset();
        NXBasic::AD::ADMgr::ResetClasses();
        // A network that fills every load in 0.3 s and a viewer who watches 15 s to the end, unless a
        // test scripts otherwise.
        auto& s = net().settings();
        s.fillRate = 1.0;
        // Equal bounds make every unscripted load take the same time, about six of Step's 0.05 s
        // frames.
        s.latencyMin = s.latencyMax = 0.3;
        s.watchToEndRate = 1.0;
        s.showFailRate = 0.0;
    }
    ~AdsTest() override {
        // The centre's handlers write into loads and results, which are declared after it and so
        // would be destroyed before it. Dropping it here keeps them alive for as long as it can
        // call them.
        center.reset();
        NXBasic::Common::XDebug::Reset();
    }

    ByteDance::Union::SimulatedNetwork& net() { return ByteDance::Union::SimulatedNetwork::Instance(); }

    void Make(const std::string& file, std::vector<std::string> urls = {}) {
        center = std::make_unique<NXBasic::AD::ADCenter>(std::move(urls), &sink);
        center->OnLoadResult.Add([this](int id, const std::string& e) { loads.emplace_back(id, e); });
        center->OnResult.Add([this](int id, const std::string& e) { results.emplace_back(id, e); });
        if (!file.empty()) Apply(file);
    }
    void Apply(const std::string& file) {
        std::vector<std::string> problems;
        auto cfg = NXBasic::AD::ADCenterConfig::Parse(file, problems);
        ASSERT_TRUE(cfg) << file;
        center->LoadCfg(*cfg);
    }
    // Game time runs at `speed` times real time from now on, so that a test can tell the clocks apart (the
    // simulated network answers on game time, cooldowns count real time).
    void SetGameSpeed(float speed) { engine_.clock().SetTimeScale(speed); }
    // One frame after `seconds` of real time (and of game time at the game speed).
    void Step(double seconds = 0.05) {
        engine_.clock().Advance(seconds);
        engine_.RunFrame();
        center->OnUpdate();
    }
    void RunFor(double seconds) {
        for (double t = 0; t < seconds; t += 0.05)
            Step(0.05);
    }

    engine::Engine engine_;
    test_support::LogCapture log;
    EventSink sink;
    std::unique_ptr<NXBasic::AD::ADCenter> center;
    std::vector<Answer> loads, results;
};

} // namespace ads_test
