// A colour that changes along a line: keys at times 0 to 1, linear in between, clamped outside.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Gradient {
public:
    struct Key {
        float time;
        Color color;
    };
    Gradient() = default;
    // Two keys: `start` at 0 and `end` at 1.
    Gradient(Color start, Color end) : keys_{{0.0f, start}, {1.0f, end}} {}
    // Keys in any order; they are kept sorted by time.
    explicit Gradient(std::vector<Key> keys);

    Color Evaluate(float time) const;
    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_{{0.0f, Color::white()}, {1.0f, Color::white()}};
};

} // namespace engine
