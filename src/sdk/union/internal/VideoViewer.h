// The simulated viewer of a shown video: shown at once, then after the viewer's time either the end of the
// video and the close, a close without the end, or a break-off with an error. Each step finds the ad and
// its listener again, so a released ad or a listener that has gone stops the course. When the engine draws,
// the video shows in a VideoOverlay instead and the user's close decides between the end and the skip.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sdk/union/SimulatedNetwork.h"
#include "sdk/union/VideoOverlay.h"

namespace ByteDance::Union::internal {

struct VideoSteps {
    std::function<void()> shown, completed, skipped, closed, failed;
};

// `alive` answers whether the ad is still shown to a listener; the overlay shows `unitId` and, at the end,
// `endLabel`.
inline void RunViewer(std::function<bool()> alive, std::function<VideoSteps()> steps, std::string unitId,
                      std::string endLabel) {
    auto& net = SimulatedNetwork::Instance();
    ++net.showsStarted;
    ViewOutcome view = net.NextView();
    if (VideoOverlay::Wanted()) {
        net.After(0.0, [alive, steps, view, unitId, endLabel] {
            if (!alive()) return;
            steps().shown();
            if (alive()) VideoOverlay::Open(unitId, view.seconds, view.fails, endLabel, alive, steps);
        });
        return;
    }
    net.After(0.0, [alive, steps] {
        if (alive()) steps().shown();
    });
    net.After(view.fails ? view.seconds / 2 : view.seconds, [alive, steps, view] {
        if (!alive()) return;
        VideoSteps s = steps();
        if (view.fails) {
            s.failed();
            return;
        }
        if (view.watchToEnd)
            s.completed();
        else
            s.skipped();
        if (alive()) steps().closed();
    });
}

} // namespace ByteDance::Union::internal
