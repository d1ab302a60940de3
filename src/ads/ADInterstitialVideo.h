// A full-screen video between screens: its close reports success.
#pragma once

#include "ads/ADBase.h"

namespace NXBasic::AD {

class ADInterstitialVideo : public ADBase {
public:
    void OnClose() override;
};

} // namespace NXBasic::AD
