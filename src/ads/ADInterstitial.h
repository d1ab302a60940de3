// An interstitial (picture) ad: its close reports success.
#pragma once

#include "ads/ADBase.h"

namespace NXBasic::AD {

class ADInterstitial : public ADBase {
public:
    void OnClose() override;
};

} // namespace NXBasic::AD
