// A keyed curve: values at key times joined by cubic Hermite segments with per-key tangents. Used as a
// custom easing (time and value normalized to [0, 1]) and by anything else that samples authored curves.
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // A curve that leaves (t0, v0) and arrives at (t1, v1) with zero slope.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    void AddKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

    // The value at time t; before the first key the first value, after the last the last one; 0 when empty.
    float Evaluate(float t) const;
    // The curve sampled over its key span with t in [0, 1] (a custom ease).
    float EvaluateNormalized(float t) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
