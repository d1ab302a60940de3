/*
 * Wraps calls to Android's native ad objects so that a Java exception ends here as a logged error
 * and a null or false answer. NativeSlot describes the ad request, FirstAd picks the ad from a
 * list, and the two manager helpers send a command or a question by method name.
 */
#include "ads/internal/NativeAds.h"

#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace NXBasic::AD::internal {

using NXBasic::Common::LogHelper;
using NXBasic::Common::XDebug;

engine::AndroidJavaObject FirstAd(engine::AndroidJavaObject& ads) {
    if (ads.IsNull()) return {};
    try {
        // The size is checked first because get(0) on an empty Java list throws.
        if (ads.Call<int>("size") > 0) return ads.Call<engine::AndroidJavaObject>("get", 0);
    } catch (const engine::AndroidJavaException& e) {
        XDebug::LogError(std::string("native ad list: ") + e.what(), LogHelper::SYS);
    }
    return {};
}

// One ad is requested, which matches FirstAd reading only element 0.
ByteDance::Union::AdSlot NativeSlot(const std::string& codeId, int width, int height,
                                    ByteDance::Union::AdSlotType type) {
    return ByteDance::Union::AdSlot::Builder()
        .SetCodeId(codeId)
        .SetSupportDeepLink(true)
        .SetImageAcceptedSize(width, height)
        .SetNativeAdType(type)
        .SetAdCount(1)
        .Build();
}

// With an ad, the Java method receives the activity and the ad; without one it gets no arguments.
// A null manager answers false with no log entry.
bool CallNativeManager(ADMgr_Union* mgr, const char* method, const engine::AndroidJavaObject* ad) {
    if (!mgr) return false;
    try {
        if (ad)
            mgr->NativeAdManager().Call(method, mgr->Activity(), *ad);
        else
            mgr->NativeAdManager().Call(method);
        return true;
    } catch (const engine::AndroidJavaException& e) {
        XDebug::LogError(std::string(method) + " failed: " + e.what(), LogHelper::SYS);
        return false;
    }
}

bool AskNativeManager(ADMgr_Union* mgr, const char* method) {
    if (!mgr) return false;
    try {
        return mgr->NativeAdManager().Call<bool>(method);
    } catch (const engine::AndroidJavaException& e) {
        XDebug::LogError(std::string(method) + " failed: " + e.what(), LogHelper::SYS);
        return false;
    }
}

} // namespace NXBasic::AD::internal
