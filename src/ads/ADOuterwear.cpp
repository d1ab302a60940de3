/*
 * Creates entries by ad kind, closes them and releases their units; closing or unloading an entry
 * without a unit does nothing.
 */
#include "ads/ADOuterwear.h"

#include "ads/ADBanner.h"
#include "ads/ADNative.h"

namespace NXBasic::AD {

namespace {
// ADId returns a reference, so the text for a missing unit must outlive the call.
const std::string kNoUnit;
} // namespace

const std::string& ADOuterwear::ADId() const {
    return ADPlayer ? ADPlayer->Id() : kNoUnit;
}

void ADOuterwear::OnUnload() {
    if (!ADPlayer) return;
    // The handlers go first, so the unit cannot call them during Unload.
    ADPlayer->OnLoadOverCall = nullptr;
    ADPlayer->OnResult = nullptr;
    ADPlayer->Unload();
    ADPlayer.reset();
}

void ADOuterwear_Banner::Close() {
    // A missing unit, or one that is not an ADBanner, gives null and nothing is closed.
    if (auto* banner = dynamic_cast<ADBanner*>(ADPlayer.get())) banner->Close();
}

void ADOuterwear_Native::Close() {
    if (ADPlayer) ADPlayer->OnClose();
}

std::shared_ptr<ADOuterwear> MakeOuterwear(ADType type) {
    switch (type) {
        case ADType::RewardedVideo:
            return std::make_shared<ADOuterwear_RewardedVideo>();
        case ADType::InterstitialVideo:
            return std::make_shared<ADOuterwear_InterstitialVideo>();
        case ADType::Interstitial:
            return std::make_shared<ADOuterwear_Interstitial>();
        case ADType::Native:
            return std::make_shared<ADOuterwear_Native>();
        case ADType::Banner:
            return std::make_shared<ADOuterwear_Banner>();
        default:
            return nullptr;
    }
}

} // namespace NXBasic::AD
