// Helpers of the Union units that show native ads through the app's native ad manager.
#pragma once

#include <string>

#include "ads/ADMgr_Union.h"
#include "engine/platform/AndroidJavaObject.h"
#include "sdk/union/AdSlot.h"

namespace NXBasic::AD::internal {

inline constexpr const char* kNoNativeAd = "no native ad";

// Element 0 of an Android list of native ads, or a null reference for an empty or null list.
engine::AndroidJavaObject FirstAd(engine::AndroidJavaObject& ads);
ByteDance::Union::AdSlot NativeSlot(const std::string& codeId, int width, int height,
                                    ByteDance::Union::AdSlotType type);
// Calls the native ad manager; a failure on the Android side is logged and answers false.
bool CallNativeManager(ADMgr_Union* mgr, const char* method, const engine::AndroidJavaObject* ad = nullptr);
// Asks the native ad manager a yes-or-no question; a failure counts as "no".
bool AskNativeManager(ADMgr_Union* mgr, const char* method);

} // namespace NXBasic::AD::internal
