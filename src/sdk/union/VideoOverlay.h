// The window's view of a shown video: a full-screen canvas above everything with a dark panel, the title
// "Ad" and the unit id, the seconds left and a close button. When the time is up it shows the end label
// ("reward" for a rewarded video) and waits for the close. Closing before the end skips the video; closing
// after it completes the video. A break-off ends it with the video's error. Presses on it stay in the UI.
//
// It opens when the engine draws ad views (DesktopNativeAdManager::ViewsDrawn); otherwise the simulated
// viewer answers on the game clock.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Button;
class Text;
} // namespace engine

namespace ByteDance::Union {

namespace internal {
struct VideoSteps;
}

class VideoOverlay : public engine::Component {
public:
    static constexpr const char* kObjectName = "UnionVideoOverlay";
    static constexpr int kSortingOrder = 32000;

    // Whether a shown video opens this overlay now.
    static bool Wanted();
    // Opens the overlay for `seconds` of video; `alive` and `steps` as the simulated viewer takes them.
    static VideoOverlay& Open(const std::string& unitId, double seconds, bool fails, std::string endLabel,
                              std::function<bool()> alive, std::function<internal::VideoSteps()> steps);
    // The one open overlay, or null.
    static VideoOverlay* Current();

    engine::Button& closeButton() const { return *close_; }
    engine::Text& countdown() const { return *countdown_; }
    engine::Text& endLabel() const { return *end_; }
    bool ended() const { return ended_; }

protected:
    void Update() override;

private:
    void Close();
    void Finish();

    std::function<bool()> alive_;
    std::function<internal::VideoSteps()> steps_;
    double endsAt_ = 0, failsAt_ = -1;
    bool ended_ = false, done_ = false;
    engine::Button* close_ = nullptr;
    engine::Text* countdown_ = nullptr;
    engine::Text* end_ = nullptr;
};

} // namespace ByteDance::Union
