// A native ad shown in the game's own window: stays on screen until Close(), reports success each time it is
// shown, and refreshes itself every minSwithDur seconds of real time while playing.
#pragma once

#include "ads/internal/ADShownAd.h"

namespace NXBasic::AD {

class ADNative : public internal::ADShownAd {};

} // namespace NXBasic::AD
