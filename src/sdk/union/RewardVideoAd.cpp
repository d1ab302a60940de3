/*
 * Plays a rewarded video at most once through RunViewer; finishing it reports completion and then
 * a verified reward of 1, while skipping triggers no callback of its own.
 */
#include "sdk/union/RewardVideoAd.h"

#include "sdk/union/internal/VideoViewer.h"

namespace ByteDance::Union {

void RewardVideoAd::ShowRewardVideoAd() {
    if (shown_ || disposed_) return;
    shown_ = true;
    std::weak_ptr<RewardVideoAd> self = weak_from_this();
    auto alive = [self] {
        auto ad = self.lock();
        return ad && !ad->disposed_ && !ad->listener_.expired();
    };
    // Needs alive to have just returned true, as both locks are used unchecked; the steps then own
    // the listener.
    auto steps = [self] {
        auto listener = self.lock()->listener_.lock();
        internal::VideoSteps s;
        s.shown = [listener] { listener->OnAdShow(); };
        s.completed = [listener] {
            listener->OnVideoComplete();
            listener->OnRewardVerify(true, 1, "reward");
        };
        s.skipped = [] {};
        s.closed = [listener] { listener->OnAdClose(); };
        s.failed = [listener] { listener->OnVideoError(); };
        return s;
    };
    internal::RunViewer(alive, steps, codeId_, "reward");
}

} // namespace ByteDance::Union
