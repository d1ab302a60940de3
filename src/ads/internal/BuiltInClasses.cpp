/*
 * Supplies the starting contents of two registries: factories for the Union manager and its ad
 * units, keyed by dotted class name, and the reader for the Union configuration text. Both
 * functions build a new map at each call, so changing one result does not affect another.
 */
#include "ads/ADBanner_Union.h"
#include "ads/ADInterstitialVideo_Union.h"
#include "ads/ADInterstitial_Union.h"
#include "ads/ADMgr_Union.h"
#include "ads/ADRewardedVideo_Union.h"
#include "ads/internal/ClassRegistry.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace NXBasic::AD::internal {

namespace {
// Each call of the returned factory makes a separate unit, held through its base type.
template <typename T> ADMgr::UnitFactory Unit() {
    return [] { return std::shared_ptr<ADBase>(std::make_shared<T>()); };
}
} // namespace

std::map<std::string, ClassFactory, std::less<>> BuiltInClasses() {
    std::map<std::string, ClassFactory, std::less<>> classes;
    // Naming ManagerFactory settles which alternative of the variant is stored, which tells a
    // manager's entry from a unit's.
    classes["NXBasic.AD.ADMgr_Union"] =
        ADMgr::ManagerFactory([] { return std::shared_ptr<ADMgr>(std::make_shared<ADMgr_Union>()); });
    classes["NXBasic.AD.ADRewardedVideo_Union"] = Unit<ADRewardedVideo_Union>();
    classes["NXBasic.AD.ADInterstitialVideo_Union"] = Unit<ADInterstitialVideo_Union>();
    classes["NXBasic.AD.ADInterstitial_Union"] = Unit<ADInterstitial_Union>();
    classes["NXBasic.AD.ADBanner_Union"] = Unit<ADBanner_Union>();
    return classes;
}

std::map<std::string, ADConfig::Reader, std::less<>> BuiltInConfigReaders() {
    std::map<std::string, ADConfig::Reader, std::less<>> readers;
    // A refused text is logged here with its reason, and the caller gets only null.
    readers["UnionConfig"] = [](const std::string& text) -> std::unique_ptr<ADConfig> {
        std::string error;
        auto config = UnionConfig::Parse(text, error);
        if (!config)
            NXBasic::Common::XDebug::LogError("UnionConfig_Android: " + error,
                                              NXBasic::Common::LogHelper::SYS);
        return config;
    };
    return readers;
}

} // namespace NXBasic::AD::internal
