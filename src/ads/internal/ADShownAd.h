// What banners and native ads share: they stay on screen until closed, report success each time they are
// shown, and refresh themselves while playing: a reload once the refresh time has passed, and the fresh ad
// played over the old one. A failed reload tries again after minSwithDur.
#pragma once

#include <limits>

#include "ads/ADBase.h"

namespace NXBasic::AD::internal {

class ADShownAd : public ADBase {
public:
    float minSwithDur = 10.0f;
    // Takes the ad off the screen; no result is reported.
    void Close() { OnClose(); }
    void OnShow() override { SendResult_(""); }
    void OnLoadOver(const std::string& error) override;

protected:
    void OnUpdate_() override;
    bool LoadsWhilePlaying() const override { return true; }
    virtual void RefreshAD() { Play(); }

    float swithTimer = 0.0f;
};

} // namespace NXBasic::AD::internal
