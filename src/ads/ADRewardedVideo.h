// A rewarded video: its close reports success only when the video was watched to the end.
#pragma once

#include "ads/ADBase.h"

namespace NXBasic::AD {

class ADRewardedVideo : public ADBase {
public:
    static constexpr const char* kNoPlayComplete = "no play complete";
    // Only while playing: reload in 0.5 s, then "" when completed, else "no play complete".
    void OnClose() override;

protected:
    void PlayResult(bool complete) { _complete = complete; }
    bool _complete = false;
};

} // namespace NXBasic::AD
