/*
 * Turns the configuration text into lists of ad ids and hands out the list for a kind. Parse
 * accepts absent parts but gives up at the first malformed list, so a returned config never holds
 * half-read lists. GetADInfo returns pointers into the object itself, so they last no longer than
 * the config.
 */
#include "ads/UnionConfig.h"

#include <nlohmann/json.hpp>

namespace NXBasic::AD {

std::vector<ADConfig::ADStruct>* UnionConfig::GetADInfo(ADType type) {
    switch (type) {
        case ADType::RewardedVideo:
            return &RewardedVideoInfo;
        case ADType::InterstitialVideo:
            return &InterstitialVideoInfo;
        case ADType::Interstitial:
            return &InterstitialInfo;
        case ADType::Banner:
            return &BannerInfo;
        default:
            return nullptr;
    }
}

std::unique_ptr<UnionConfig> UnionConfig::Parse(const std::string& text, std::string& error) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto config = std::make_unique<UnionConfig>();
    // A missing or non-text id leaves AppId empty without an error.
    if (auto it = j.find("AppId"); it != j.end() && it->is_string()) config->AppId = it->get<std::string>();
    auto list = [&](const char* key, std::vector<ADStruct>& out) {
        auto it = j.find(key);
        // An absent or null list counts as empty, not as a mistake.
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_array()) return false;
        for (const auto& e : *it) {
            // Only an object is searched; for anything else the end iterator stands in, and the
            // next test refuses the entry before using it.
            auto id = e.is_object() ? e.find("adUnitId") : e.end();
            if (!e.is_object() || id == e.end() || !id->is_string() || id->get<std::string>().empty())
                return false;
            out.push_back({id->get<std::string>(), false});
        }
        return true;
    };
    for (auto [key, out] : {std::pair{"RewardedVideoInfo", &config->RewardedVideoInfo},
                            {"InterstitialInfo", &config->InterstitialInfo},
                            {"InterstitialVideoInfo", &config->InterstitialVideoInfo},
                            {"BannerInfo", &config->BannerInfo}})
        if (!list(key, *out)) {
            error = std::string("\"") + key + "\" is not a list of {\"adUnitId\": text}";
            return nullptr;
        }
    return config;
}

} // namespace NXBasic::AD
