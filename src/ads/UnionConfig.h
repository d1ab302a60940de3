// The Union network's configuration asset ("UnionConfig_Android" among the built-in resources): the app's
// id at the network and the code ids of each kind. JSON keys are the field names; each list holds objects
// with "adUnitId". The network has no native list.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ADConfig.h"

namespace NXBasic::AD {

class UnionConfig : public ADConfig {
public:
    std::string AppId;
    std::vector<ADStruct> RewardedVideoInfo;
    std::vector<ADStruct> InterstitialInfo;
    std::vector<ADStruct> InterstitialVideoInfo;
    std::vector<ADStruct> BannerInfo;

    std::vector<ADStruct>* GetADInfo(ADType type) override;

    // None (with the reason) for a text that is not a JSON object of these fields.
    static std::unique_ptr<UnionConfig> Parse(const std::string& text, std::string& error);
};

} // namespace NXBasic::AD
