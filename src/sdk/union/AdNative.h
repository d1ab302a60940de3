// The SDK's ad loader: loads rewarded videos, full-screen videos and native ads for a slot, answering its
// listener later on the main thread (see SimulatedNetwork.h). Made once with CreateAdNative and shared.
#pragma once

#include <memory>

#include "sdk/union/AdListeners.h"
#include "sdk/union/AdSlot.h"

namespace ByteDance::Union {

// The SDK's holder of a native load's answer.
class NativeAd {};

class AdNative {
public:
    static std::shared_ptr<AdNative> CreateAdNative();

    void LoadRewardVideoAd(const AdSlot& slot, std::weak_ptr<IRewardVideoAdListener> listener);
    void LoadFullScreenVideoAd(const AdSlot& slot, std::weak_ptr<IFullScreenVideoAdListener> listener);
    // Native ads for the Android side: each answers "getViewerSeconds"() with the simulated viewer's time.
    void LoadNativeAd(const AdSlot& slot, std::weak_ptr<INativeAdListener> listener);

    int created() const { return id_; }

private:
    int id_ = 0;
};

} // namespace ByteDance::Union
