/*
 * Builds colour tweens on Tweens::To: a colour tween passes its getter and setter straight on,
 * while a fade wraps them to tween a single float.
 */
#include "engine/tween/ColorTweens.h"

#include "engine/tween/Tweens.h"

namespace engine {

Tween ColorTweens::DOColor(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                           float duration) {
    return Tweens::To(std::move(getter), std::move(setter), endValue, duration);
}

Tween ColorTweens::DOFade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                          float duration) {
    auto get = [getter] { return getter().a; };
    auto set = [getter, setter](float alpha) {
        // Read afresh at each step, so a change made to red, green or blue meanwhile is not
        // overwritten.
        Color c = getter();
        c.a = alpha;
        setter(c);
    };
    return Tweens::To(std::function<float()>(get), std::function<void(float)>(set), endAlpha, duration);
}

}  // namespace engine
