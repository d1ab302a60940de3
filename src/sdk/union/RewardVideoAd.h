// A loaded rewarded video of the SDK: set the interaction listener, show it once, release it.
#pragma once

#include <memory>
#include <string>

#include "sdk/union/AdListeners.h"

namespace ByteDance::Union {

class RewardVideoAd : public std::enable_shared_from_this<RewardVideoAd> {
public:
    explicit RewardVideoAd(std::string codeId = {}) : codeId_(std::move(codeId)) {}
    const std::string& codeId() const { return codeId_; }
    void SetRewardAdInteractionListener(std::weak_ptr<IRewardAdInteractionListener> listener) {
        listener_ = std::move(listener);
    }
    // The viewer's course comes from the simulated network; a second show does nothing.
    void ShowRewardVideoAd();
    // No callback of this ad runs after its release.
    void Dispose() { disposed_ = true; }
    bool disposed() const { return disposed_; }

private:
    std::string codeId_;
    std::weak_ptr<IRewardAdInteractionListener> listener_;
    bool shown_ = false;
    bool disposed_ = false;
};

} // namespace ByteDance::Union
