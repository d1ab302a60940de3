// The Union network's manager: starts the network through the app's native ad manager ("initAD") and
// gives its units the shared SDK loader, the current activity and the native ad manager, each fetched
// once. Without its configuration asset it logs the fault and does not start the network; every id is
// then unknown to it.
#pragma once

#include <memory>
#include <string>

#include "ads/ADMgr.h"
#include "ads/UnionConfig.h"
#include "engine/platform/AndroidJavaObject.h"
#include "sdk/union/AdNative.h"

namespace NXBasic::AD {

class ADMgr_Union : public ADMgr {
public:
    static constexpr const char* kNativeAdManagerClass = "com.bytedance.android.NativeAdManager";

    UnionConfig* m_config() const { return static_cast<UnionConfig*>(adconfig.get()); }
    const std::shared_ptr<ByteDance::Union::AdNative>& AdNative();
    engine::AndroidJavaObject& Activity();
    engine::AndroidJavaObject& NativeAdManager();
    ByteDance::Union::AdOrientation ADOrientation() const;
    // The player's id for rewarded slots: the machine id.
    static std::string UserId();

protected:
    void OnInit() override;

private:
    void InitAD(const std::string& appId);

    std::shared_ptr<ByteDance::Union::AdNative> _adNative;
    engine::AndroidJavaObject activity;
    engine::AndroidJavaObject mNativeAdManager;
};

} // namespace NXBasic::AD
