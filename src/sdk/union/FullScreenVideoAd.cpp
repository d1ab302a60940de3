/*
 * Shows the ad at most once by handing RunViewer a liveness test and a factory for the listener's
 * callbacks, both holding the ad weakly.
 */
#include "sdk/union/FullScreenVideoAd.h"

#include "sdk/union/internal/VideoViewer.h"

namespace ByteDance::Union {

void FullScreenVideoAd::ShowFullScreenVideoAd() {
    if (shown_ || disposed_) return;
    shown_ = true;
    std::weak_ptr<FullScreenVideoAd> self = weak_from_this();
    auto alive = [self] {
        auto ad = self.lock();
        return ad && !ad->disposed_ && !ad->listener_.expired();
    };
    // Call this only right after alive has returned true: neither lock is checked. The returned
    // steps hold the listener strongly.
    auto steps = [self] {
        auto listener = self.lock()->listener_.lock();
        internal::VideoSteps s;
        s.shown = [listener] { listener->OnAdShow(); };
        s.completed = [listener] { listener->OnVideoComplete(); };
        s.skipped = [listener] { listener->OnSkippedVideo(); };
        s.closed = [listener] { listener->OnAdClose(); };
        s.failed = [listener] { listener->OnVideoError(); };
        return s;
    };
    internal::RunViewer(alive, steps, codeId_, "");
}

} // namespace ByteDance::Union
