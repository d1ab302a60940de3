// The SDK's listener interfaces. Listeners are held weakly: a listener that is gone when its callback is due
// is skipped. Every callback runs on the main thread, from the SDK's own per-frame update.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/AndroidJavaObject.h"

namespace ByteDance::Union {

class RewardVideoAd;
class FullScreenVideoAd;
class NativeAd;

class IRewardVideoAdListener {
public:
    virtual ~IRewardVideoAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) = 0;
    virtual void OnRewardVideoCached() {}
};

class IRewardAdInteractionListener {
public:
    virtual ~IRewardAdInteractionListener() = default;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoBarClick() {}
    virtual void OnAdClose() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnVideoError() = 0;
    virtual void OnRewardVerify(bool verified, int amount, const std::string& name) {
        (void)verified, (void)amount, (void)name;
    }
};

class IFullScreenVideoAdListener {
public:
    virtual ~IFullScreenVideoAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnFullScreenVideoAdLoad(std::shared_ptr<FullScreenVideoAd> ad) = 0;
    virtual void OnFullScreenVideoCached() {}
};

class IFullScreenVideoAdInteractionListener {
public:
    virtual ~IFullScreenVideoAdInteractionListener() = default;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoBarClick() {}
    virtual void OnAdClose() = 0;
    virtual void OnVideoComplete() {}
    virtual void OnSkippedVideo() {}
    virtual void OnVideoError() = 0;
};

class INativeAdListener {
public:
    virtual ~INativeAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    // `ads` is an Android list ("size", "get") of native ad objects; `wrapper` the SDK's own holder.
    // Both by reference: the browser build's compiler (Emscripten 3.1.6 with -mtail-call) passes two
    // objects taken by value through the this-adjusting thunk of a second base as empty ones.
    virtual void OnNativeAdLoad(const engine::AndroidJavaObject& ads, const std::shared_ptr<NativeAd>& wrapper) = 0;
};

} // namespace ByteDance::Union
