// Colour and fade tweens for anything with a colour: through a getter and setter, or on any object with
// `Color color() const` and `SetColor(Color)` (pictures, sprites, texts). An object that also has LifeOf()
// becomes the tween's target, so its destruction ends the tween silently.
#pragma once

#include <concepts>
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace engine {

template <typename T>
concept Colored = requires(T& t, const T& ct, Color c) {
    { ct.color() } -> std::convertible_to<Color>;
    t.SetColor(c);
};

class ColorTweens {
public:
    // All four channels to the end colour.
    static Tween DOColor(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                         float duration);
    // Only the alpha channel; the other channels keep what they hold at each step.
    static Tween DOFade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                        float duration);

    template <Colored T> static Tween DOColor(T& target, Color endValue, float duration) {
        return Targeted(target, DOColor([&target] { return Color(target.color()); },
                                        [&target](Color c) { target.SetColor(c); }, endValue, duration));
    }
    template <Colored T> static Tween DOFade(T& target, float endAlpha, float duration) {
        // Small captures: the functions keep them in place, and a fade costs no allocation.
        auto get = [&target] { return Color(target.color()).a; };
        auto set = [&target](float alpha) {
            Color c = target.color();
            c.a = alpha;
            target.SetColor(c);
        };
        return Targeted(target, Tweens::To(std::function<float()>(get), std::function<void(float)>(set),
                                           endAlpha, duration));
    }

private:
    template <typename T> static Tween Targeted(T& target, Tween tween) {
        if constexpr (requires { target.LifeOf(); })
            return tween.SetTarget(target);
        else
            return tween.SetTarget(static_cast<const void*>(&target));
    }
};

} // namespace engine
