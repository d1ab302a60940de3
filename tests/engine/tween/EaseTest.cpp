/*
 * Checks the easing presets and the keyed curve as plain functions of time, with no engine or
 * manager running. One table lists presets for the endpoint check, and a second pins chosen points
 * to values worked out by hand. The remaining tests cover presets that leave the range 0 to 1,
 * then interpolation, clamping and key order in the curve.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

using namespace engine;

namespace {

// The endpoint test sees only the presets listed here, so a new preset goes unchecked there until
// it is added.
constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InSine,     Ease::OutSine,       Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,  Ease::InCubic,    Ease::OutCubic,      Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,      Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InCirc,     Ease::OutCirc,       Ease::InOutCirc,  Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,   Ease::OutBack,       Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

}  // namespace

TEST(Ease, EveryPresetStartsAtZeroAndEndsAtOne) {
    for (Ease ease : kAll) {
        // The plain form 2^(10(t - 1)) gives about 0.00098 at t = 0, which this tolerance rejects,
        // so InExpo has to land closer to 0 than that formula does.
        EXPECT_NEAR(EaseEvaluate(ease, 0.0f), 0.0f, 1e-5f) << EaseName(ease);
        EXPECT_NEAR(EaseEvaluate(ease, 1.0f), 1.0f, 1e-5f) << EaseName(ease);
    }
}

TEST(Ease, KnownMidValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // An Out value is 1 minus the In value at 1 - t: OutBounce 0.765625 and InBounce 0.234375 add
    // up to 1. The circular cases use inputs with exact roots, as in 1 - sqrt(1 - 0.36) = 0.2.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(3.14159265f / 4.0f)},
        {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4.0f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        // Back dips below 0 before rising: (s + 1) t^3 - s t^2 at t = 0.5 with s = 1.70158.
        {Ease::InBack, 0.5f, 2.70158f * 0.125f - 1.70158f * 0.25f},
        {Ease::OutBack, 0.5f, 1.0f - (2.70158f * 0.125f - 1.70158f * 0.25f)},
    };
    for (const Case& c : cases) EXPECT_NEAR(EaseEvaluate(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease);
}

TEST(Ease, OvershootingPresetsLeaveTheUnitRange) {
    // With s = 1.70158 this is 0.0216 - 0.0681, about -0.046; an overshoot of 3 gives 0.032 - 0.12
    // = -0.088.
    EXPECT_LT(EaseEvaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(EaseEvaluate(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_GT(EaseEvaluate(Ease::OutElastic, 0.1f), 1.0f);
    EXPECT_LT(EaseEvaluate(Ease::InElastic, 0.9f), 0.0f);
    // A larger overshoot dips further.
    EXPECT_LT(EaseEvaluate(Ease::InBack, 0.2f, {.overshoot = 3.0f}), EaseEvaluate(Ease::InBack, 0.2f));
}

TEST(AnimationCurve, EvaluatesKeysTangentsAndClampsOutside) {
    AnimationCurve line = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    EXPECT_NEAR(line.Evaluate(0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(-1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(line.Evaluate(3.0f), 4.0f, 1e-6f);
    // A quarter of the 2 s between the keys is time 0.5, where the slope of 2 gives 1.
    EXPECT_NEAR(line.EvaluateNormalized(0.25f), 1.0f, 1e-5f);

    AnimationCurve smooth = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-5f);
    EXPECT_LT(smooth.Evaluate(0.1f), 0.1f);  // flat start

    AnimationCurve bump;
    // The keys go in out of time order, and the curve has to sort them for the first key to be the
    // one at time 0.
    bump.AddKey({1.0f, 0.0f});
    bump.AddKey({0.0f, 0.0f});
    bump.AddKey({0.5f, 2.0f});
    EXPECT_NEAR(bump.Evaluate(0.5f), 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(bump.keys().front().time, 0.0f);
}
