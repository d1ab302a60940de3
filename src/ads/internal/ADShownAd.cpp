/*
 * Drives the self-refresh cycle: an expired timer starts a reload, and the end of that load sets
 * the timer again.
 */
#include "ads/internal/ADShownAd.h"

#include "engine/core/Time.h"

namespace NXBasic::AD::internal {

void ADShownAd::OnUpdate_() {
    ADBase::OnUpdate_();
    if (IsPlaying() && engine::Time::realtimeSinceStartup() > swithTimer) {
        // Parked at the maximum so later updates do not start a second load while this one runs.
        swithTimer = std::numeric_limits<float>::max();
        Load();
    }
}

void ADShownAd::OnLoadOver(const std::string& error) {
    // Read first, as the base handler may change the state.
    bool wasLoading = loadstate == LoadStateTypt::Loading;
    ADBase::OnLoadOver(error);
    if (!wasLoading || !IsPlaying()) return;
    swithTimer = engine::Time::realtimeSinceStartup() + minSwithDur;
    if (error.empty()) RefreshAD();
}

} // namespace NXBasic::AD::internal
