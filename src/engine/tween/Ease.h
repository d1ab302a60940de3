// Easing presets: the Penner equations, each mapping normalized time [0, 1] to progress (0 at 0, 1 at 1;
// Back and Elastic overshoot in between).
//
// Ease::Unset stands for "the tween manager's default ease" and evaluates as OutQuad when asked directly.
#pragma once

#include <functional>

namespace engine {

enum class Ease {
    Unset,
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// A custom easing: normalized time to progress.
using EaseFunction = std::function<float(float)>;

// Parameters of the Back and Elastic families; the defaults are the classic ones.
struct EaseParams {
    float overshoot = 1.70158f;  // Back: how far the curve overshoots
    float amplitude = 1.0f;      // Elastic: peak height (values below 1 count as 1)
    float period = 0.0f;         // Elastic: oscillation period in normalized time; 0: 0.3 (0.45 for InOut)
};

// Progress at normalized time t (clamped to [0, 1]).
float EaseEvaluate(Ease ease, float t, const EaseParams& params = {});

// The name of a preset ("OutQuad"), for logs and tables.
const char* EaseName(Ease ease);

}  // namespace engine
