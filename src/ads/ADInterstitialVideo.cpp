#include "ads/ADInterstitialVideo.h"

namespace NXBasic::AD {

void ADInterstitialVideo::OnClose() {
    if (!IsPlaying()) return; // one result per play, however many closes the network sends
    ADBase::OnClose();
    SendResult_("");
}

} // namespace NXBasic::AD
