#include "ads/ADInterstitial.h"

namespace NXBasic::AD {

void ADInterstitial::OnClose() {
    if (!IsPlaying()) return; // one result per play, however many closes the network sends
    ADBase::OnClose();
    SendResult_("");
}

} // namespace NXBasic::AD
