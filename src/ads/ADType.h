// The ad kinds and the ad networks the framework knows. A network's name builds class and asset names.
#pragma once

#include <cstdint>
#include <string_view>

namespace NXBasic::AD {

enum class ADType : int32_t {
    None = 0,
    RewardedVideo = 1,
    InterstitialVideo = 2,
    Interstitial = 3,
    Native = 4,
    Banner = 5
};

enum class ADMgrType : int32_t { ADMOB = 0, AudienceNetwork = 1, Mintegral = 2, Union = 3, ADNX = 4 };

// The value's identifier ("Union"); "" for a value outside the enumeration.
std::string_view ADMgrTypeName(ADMgrType type);
// "ADRewardedVideo", ... for the five kinds; "" for any other value.
std::string_view ADTypeClassName(ADType type);

} // namespace NXBasic::AD
