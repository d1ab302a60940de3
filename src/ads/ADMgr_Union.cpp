/*
 * Starts the Union network once its configuration is loaded and hands the units the objects they
 * need. OnInit runs the base step first, since that fills the configuration it then tests. The
 * loader, the activity and the native ad manager are fetched on first use and kept, so a start
 * through InitAD already fetches the last two.
 */
#include "ads/ADMgr_Union.h"

#include "base/CommonTool.h"
#include "engine/core/Application.h"
#include "engine/platform/SystemInfo.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace NXBasic::AD {

using NXBasic::Common::LogHelper;
using NXBasic::Common::XDebug;

void ADMgr_Union::OnInit() {
    ADMgr::OnInit();
    if (!m_config()) {
        XDebug::LogError("NO UnionConfig_Android: the Union network is not started", LogHelper::SYS);
        return;
    }
    InitAD(m_config()->AppId);
}

void ADMgr_Union::InitAD(const std::string& appId) {
    try {
        // Fetching the manager and the activity is inside the try as well; a Java exception is
        // logged and the manager object is still created.
        NativeAdManager().Call("initAD", appId, engine::SystemInfo::productName(), Activity());
    } catch (const engine::AndroidJavaException& e) {
        XDebug::LogError(std::string("initAD failed: ") + e.what(), LogHelper::SYS);
    }
}

const std::shared_ptr<ByteDance::Union::AdNative>& ADMgr_Union::AdNative() {
    if (!_adNative) _adNative = ByteDance::Union::AdNative::CreateAdNative();
    return _adNative;
}

engine::AndroidJavaObject& ADMgr_Union::Activity() {
    // A null result is not final: the next call fetches again.
    if (activity.IsNull())
        activity = engine::AndroidJavaClass(engine::AndroidBridge::kPlayerClass)
                       .GetStatic<engine::AndroidJavaObject>("currentActivity");
    return activity;
}

engine::AndroidJavaObject& ADMgr_Union::NativeAdManager() {
    if (mNativeAdManager.IsNull())
        mNativeAdManager = engine::AndroidJavaClass(kNativeAdManagerClass)
                               .CallStatic<engine::AndroidJavaObject>("getNativeAdManager");
    return mNativeAdManager;
}

ByteDance::Union::AdOrientation ADMgr_Union::ADOrientation() const {
    // Values 0 to 2 give Vertical, 3 and above Horizontal.
    return static_cast<int>(engine::Screen::orientation()) > 2 ? ByteDance::Union::AdOrientation::Horizontal
                                                               : ByteDance::Union::AdOrientation::Vertical;
}

std::string ADMgr_Union::UserId() {
    return NXBasic::Common::CommonTool::GetMachineID();
}

} // namespace NXBasic::AD
