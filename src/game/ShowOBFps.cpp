#include "game/ShowOBFps.h"

#include <charconv>
#include <cmath>

#include "engine/core/Time.h"

void ShowOBFps::Awake() {
    if (fpstxt) fpstxt->gameObject().SetActive(isOpenFps);
}

void ShowOBFps::Update() {
    time += engine::Time::deltaTime();
    ++count;
    if (time < 0.5f) return;
    fps = static_cast<float>(count) / time;
    if (fpstxt) {
        // A plain number: whole when it is (to a hundredth), else with up to two decimals.
        char shown[32];
        const float rounded = std::round(fps * 100.0f) / 100.0f;
        auto end = std::to_chars(shown, shown + sizeof shown, rounded).ptr;
        fpstxt->SetText(std::string_view(shown, static_cast<size_t>(end - shown)));
    }
    time = 0;
    count = 0;
}
