// A loaded full-screen video of the SDK: set the interaction listener, show it once, release it.
#pragma once

#include <memory>
#include <string>

#include "sdk/union/AdListeners.h"

namespace ByteDance::Union {

class FullScreenVideoAd : public std::enable_shared_from_this<FullScreenVideoAd> {
public:
    explicit FullScreenVideoAd(std::string codeId = {}) : codeId_(std::move(codeId)) {}
    const std::string& codeId() const { return codeId_; }
    void SetFullScreenVideoAdInteractionListener(std::weak_ptr<IFullScreenVideoAdInteractionListener> l) {
        listener_ = std::move(l);
    }
    void ShowFullScreenVideoAd();
    void Dispose() { disposed_ = true; }
    bool disposed() const { return disposed_; }

private:
    std::string codeId_;
    std::weak_ptr<IFullScreenVideoAdInteractionListener> listener_;
    bool shown_ = false;
    bool disposed_ = false;
};

} // namespace ByteDance::Union
