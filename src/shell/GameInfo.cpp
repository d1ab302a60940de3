/*
 * Builds the service endpoints from base URLs in the engine's settings. The two transport URLs are
 * fixed at construction, while the ad rule list is shared by the process and built on first use.
 */
#include "shell/GameInfo.h"

#include "engine/core/Format.h"
#include "engine/platform/Settings.h"

namespace Halvard::Main {

namespace {
constexpr int32_t kGameKind = 8;
constexpr int32_t kPlatfrom = 1;

std::vector<std::string>& ADCfgUrlStorage() {
    static std::vector<std::string> urls;
    return urls;
}
}  // namespace

GameInfo::GameInfo() {
    std::string base = engine::Settings::GetString("StatisticsServiceUrl");
    DataServerUrl = base + "/GameStatic.asmx/GameStaticData";
    RankDataUrl = base + "/gamestatic.asmx/GameStaticData";
}

std::vector<std::string>& GameInfo::ADCfgUrl() {
    auto& urls = ADCfgUrlStorage();
    if (!__ADCfgUrl__Inited) {
        urls = {engine::Settings::GetString("AdConfigServiceUrl") + "/Config/{0}/{1}/ADRuleCfg_{2}.json"};
        // Gives the base URL followed by "/Config/8/1/ADRuleCfg_Android.json".
        for (std::string& url : urls) url = engine::Format(url, kGameKind, kPlatfrom, "Android");
        __ADCfgUrl__Inited = true;
    }
    return urls;
}

void GameInfo::ResetADCfgUrl() {
    // Empties the shared list itself, so references handed out earlier see it empty too.
    ADCfgUrlStorage().clear();
    __ADCfgUrl__Inited = false;
}

}  // namespace Halvard::Main
