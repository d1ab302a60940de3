// Where content sits inside a rectangle: text in its label, children in a layout group.
#pragma once

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0, 0.5 or 1 across (left to right) and up (bottom to top).
inline float AnchorX(TextAnchor a) {
    return static_cast<int>(a) % 3 * 0.5f;
}
inline float AnchorY(TextAnchor a) {
    return 1.0f - static_cast<int>(a) / 3 * 0.5f;
}

} // namespace engine
