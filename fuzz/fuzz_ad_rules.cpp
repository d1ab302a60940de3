// Random rule files through the ad centre, then random loads, plays, closes and frames on the simulated
// network.
//
// Input: a rule file, a 0 byte, then one byte per step: the low two bits pick Load, Play, Close or a frame,
// the rest a rule id (0-7) or the frame's length. Nothing may crash, and once the steps are done and every
// rule closed, long enough for any load to answer or be given up, no rule may still play or load.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ads/ADCenter.h"
#include "ads/ADCenterConfig.h"
#include "ads/ADMgr.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/DesktopNativeAdManager.h"
#include "logging/XDebug.h"
#include "sdk/union/SimulatedNetwork.h"

using namespace NXBasic::AD;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::Init();
    engine::AssetDatabase::SetRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "assets");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t fileSize = end ? static_cast<size_t>(end - data) : size;
    const std::string file(reinterpret_cast<const char*>(data), fileSize);
    std::vector<uint8_t> steps(end ? end + 1 : data + size, data + size);

    engine::Engine engine({.clock = engine::ClockMode::Manual});
    engine::Random::InitState(static_cast<uint32_t>(size));
    engine::DesktopNativeAdManager::Reset();
    ADMgr::ResetClasses();
    auto& net = ByteDance::Union::SimulatedNetwork::Instance();
    net.settings().errorMessages = {"", "no ad fill"};
    net.settings().showFailRate = 0.1;

    std::vector<int> ruleIds;
    {
        ADCenter center({}, nullptr);
        std::vector<std::string> problems;
        if (auto cfg = ADCenterConfig::Parse(file, problems)) {
            for (const auto& r : cfg->RuleInfo)
                ruleIds.push_back(r.Id);
            center.LoadCfg(*cfg);
        }
        auto frame = [&](double seconds) {
            engine.clock().Advance(seconds);
            engine.RunFrame();
            center.OnUpdate();
        };
        for (uint8_t b : steps) {
            const int arg = b >> 2;
            const int rule =
                ruleIds.empty() || arg % 2 ? arg % 8 : ruleIds[static_cast<size_t>(arg) % ruleIds.size()];
            switch (b & 3) {
                case 0:
                    center.Load(rule);
                    break;
                case 1:
                    center.Play(rule);
                    break;
                case 2:
                    center.Close(rule);
                    break;
                default:
                    frame(arg * 0.25);
                    break;
            }
        }
        for (int id : ruleIds)
            center.Close(id);
        engine::DesktopNativeAdManager::CloseBanner();
        for (int i = 0; i < 62; ++i)
            frame(10.0);
        for (int id : ruleIds)
            if (auto* r = center.GetRule(id)) {
                fuzzsupport::Check(!r->isPlaying, "no rule stays playing");
                fuzzsupport::Check(r->loaded, "no rule stays loading");
            }
        fuzzsupport::Check(!center.configWaiting(), "a waiting rule file is applied once no rule plays");
    }
    NXBasic::Common::XDebug::Reset();
    return 0;
}
