/*
 * Answers a rewarded play at its close, then clears the completion flag.
 */
#include "ads/ADRewardedVideo.h"

namespace NXBasic::AD {

void ADRewardedVideo::OnClose() {
    if (!IsPlaying()) return;
    ADBase::OnClose();
    SendResult_(_complete ? "" : kNoPlayComplete);
    _complete = false;
}

} // namespace NXBasic::AD
