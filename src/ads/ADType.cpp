/*
 * Turns network and ad kinds into the texts from which ADMgr builds class and asset names, so
 * changing one changes which class or configuration is found.
 */
#include "ads/ADType.h"

namespace NXBasic::AD {

std::string_view ADMgrTypeName(ADMgrType type) {
    switch (type) {
        case ADMgrType::ADMOB:
            return "ADMOB";
        case ADMgrType::AudienceNetwork:
            return "AudienceNetwork";
        case ADMgrType::Mintegral:
            return "Mintegral";
        case ADMgrType::Union:
            return "Union";
        case ADMgrType::ADNX:
            return "ADNX";
    }
    // Reached for a value outside the enum; ADMgr::Creat then makes no manager.
    return "";
}

std::string_view ADTypeClassName(ADType type) {
    switch (type) {
        case ADType::RewardedVideo:
            return "ADRewardedVideo";
        case ADType::InterstitialVideo:
            return "ADInterstitialVideo";
        case ADType::Interstitial:
            return "ADInterstitial";
        case ADType::Native:
            return "ADNative";
        case ADType::Banner:
            return "ADBanner";
        // None has no class, so ADMgr::OnCreatAD finds no factory for it.
        default:
            return "";
    }
}

} // namespace NXBasic::AD
