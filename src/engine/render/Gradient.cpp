/*
 * Sorts a list of colour keys once at construction, so that a lookup can stop at the first key at
 * or after the asked time.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

Gradient::Gradient(std::vector<Key> keys) : keys_(std::move(keys)) {
    // Evaluate reads front() and back(), so the list must hold at least one key.
    if (keys_.empty()) keys_ = {{0.0f, Color::white()}};
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float time) const {
    if (time <= keys_.front().time) return keys_.front().color;
    for (size_t i = 1; i < keys_.size(); ++i) {
        const Key& a = keys_[i - 1];
        const Key& b = keys_[i];
        if (time <= b.time) {
            float span = b.time - a.time;
            // Between keys at 0.2 and 0.6, time 0.3 gives 0.1 / 0.4, a quarter of the way.
            return Color::Lerp(a.color, b.color, span > 0.0f ? (time - a.time) / span : 1.0f);
        }
    }
    return keys_.back().color;
}

} // namespace engine
