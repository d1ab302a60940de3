// Vectors, rotations and colours of the engine, with the helpers game code expects (Mathf).
// Rotations follow the usual game-engine conventions: Euler angles in degrees, applied Z, then X, then Y.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest normal float, not the rounding step near 1; too small to serve as a tolerance for
// ordinary values, for which Approximately exists.
inline constexpr float Epsilon = 1.17549435e-38f;
// lo must not be greater than hi: std::clamp is undefined otherwise.
inline float Clamp(float v, float lo, float hi) {
    return std::clamp(v, lo, hi);
}
inline int Clamp(int v, int lo, int hi) {
    return std::clamp(v, lo, hi);
}
inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
// A t outside 0 to 1 stops at the nearer end: Lerp(10, 20, 1.5) gives 20, where LerpUnclamped
// gives 25.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Where v lies between a and b, as 0 to 1. Equal ends would divide by zero and give 0 instead. The
// ends may run downwards: InverseLerp(20, 10, 15) is -5 / -10 = 0.5.
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
inline float MoveTowards(float current, float target, float maxDelta) {
    // Taking the target itself within the last step avoids overshooting and swinging around it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// The tolerance is one millionth of the larger value, but at least 1e-6 so that values near zero
// can still match. At 1000 it is 0.001.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// The cast alone would cut towards zero and turn -0.5 into 0; floor makes it -1. The value must
// fit an int, as in the two conversions below.
inline int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
// Rounds halves to even, as the original runtime did.
inline int RoundToInt(float v) {
    // nearbyint follows the current rounding mode; ties go to even under the default one: 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
// Wraps t into 0 to length, negative values too: Repeat(-1, 3) is -1 + 3 = 2. The clamp catches
// rounding at the ends. length must be above zero.
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Runs up to length and back down over a period of twice the length: with length 2, t = 2.5 gives
// 2 - 0.5 = 1.5.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
} // namespace Mathf

// A plain pair of floats, passed by value. Equality compares the components exactly, so computed
// results that differ by one rounding step are unequal.
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared; the limit must then be squared as
    // well.
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        float m = magnitude();
        // A vector too short to have a reliable direction gives zero, not a division by almost
        // nothing, so callers must expect a zero result.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    friend constexpr bool operator==(Vector2, Vector2) = default;
    std::string ToString() const;
};

// Also takes 2D points, with z = 0.
struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can be passed wherever a Vector3 is expected. The way back is
    // explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr explicit operator Vector2() const { return {x, y}; }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        // Same limit as Vector2; AngleAxis relies on this for its axis.
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters: right x up is (0, 0, 1), which is forward, and swapping the two flips the
    // sign.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Multiplies component by component; for one common factor use operator*.
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) {
        return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.magnitude();
    }
    // Clamps t and leaves the arithmetic to LerpUnclamped, which goes past either end when t is
    // outside 0 to 1.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    friend constexpr bool operator==(Vector3, Vector3) = default;
    std::string ToString() const;
};

// A rotation with vector part x, y, z and scalar part w; the default is no turn. Rotating vectors,
// Inverse and TRS expect unit length, which the members do not check. Of the operations here only
// Slerp scales its result back to unit length.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    static constexpr Quaternion identity() { return {}; }
    // Degrees, applied about z, then x, then y.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Negating the vector part gives the inverse only for a quaternion of unit length.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static float Angle(Quaternion a, Quaternion b);
    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    // eulerAngles().z alone, to the bit, without working out the other two.
    float eulerZ() const;
    // In the header: every world rotation of a transform is one of these products.
    friend Quaternion operator*(Quaternion a, Quaternion b) {
        // The product turns by b first and then by a, so the order matters. A parent's rotation
        // therefore stands on the left of the child's. The result is not rescaled, so rounding
        // errors can build up over long chains.
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vector3 operator*(Quaternion q, Vector3 v);
    // Compares components, so q and -q are unequal although they turn alike; Angle gives 0 or
    // nearly 0 for such a pair.
    friend constexpr bool operator==(Quaternion, Quaternion) = default;
};

// An affine or projective transform in column-major order (m[column][row]), as GL expects it.
struct Matrix4x4 {
    // Starts as the identity. TRS, Ortho and inverseAffine depend on that and leave entries they
    // do not need at these values. The translation sits in m[3][0] to m[3][2].
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static constexpr Matrix4x4 identity() { return {}; }
    // Translation, then rotation, then scale applied to a point: T * R * S.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 v);
    static Matrix4x4 Scale(Vector3 v);
    // Orthographic projection onto clip space, GL's convention (z from -near to -far maps to -1..1).
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    // Takes row first, as in written maths, and swaps the indices for storage: (0, 3) reads
    // m[3][0], the x translation.
    float operator()(int row, int column) const { return m[column][row]; }
    float& operator()(int row, int column) { return m[column][row]; }
    Vector3 GetColumn3(int column) const { return {m[column][0], m[column][1], m[column][2]}; }
    Vector3 position() const { return GetColumn3(3); }

    // The point with the translation applied; the direction (or vector) without it.
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        // Leaves out the last row and any division by w, so the result is right for affine
        // matrices but not for a perspective projection.
        return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
                m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
                m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
    }
    Vector3 MultiplyVector(Vector3 v) const;
    // The inverse of an affine matrix (last row 0 0 0 1); zeros for a singular one.
    Matrix4x4 inverseAffine() const;

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend bool operator==(const Matrix4x4&, const Matrix4x4&) = default;
};

// An axis-aligned rectangle: position of its minimum corner and size (may be negative while laid out).
struct Rect {
    // Size is stored, not the far corner, so moving x or y moves the whole rectangle. With a
    // negative width xMax() lies left of xMin(), and Contains is then false for every point.
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool Contains(Vector2 p) const {
        // The minimum edges belong to the rectangle and the maximum edges do not, so of two
        // neighbours at 0 to 10 and 10 to 20 only the second contains x = 10.
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    constexpr bool Overlaps(const Rect& o) const {
        // Strict comparisons: rectangles that merely touch do not overlap, in line with Intersect.
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    // The overlap of two rectangles (empty, at the first's corner, when they do not meet).
    static Rect Intersect(const Rect& a, const Rect& b);
    friend constexpr bool operator==(Rect, Rect) = default;
};

// Four float channels, normally 0 to 1 but not clamped here. The default is opaque white, and
// alpha is 1 when only three channels are given.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    // Not the pure mix: "#FFFF00" parses to (1, 1, 0) and so does not equal this colour.
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static Color Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Alpha is blended like the other channels. A t outside 0 to 1 can take channels out of range.
    static Color LerpUnclamped(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // "#RRGGBB" or "#RRGGBBAA" (the '#' is optional); none for anything else.
    static bool TryParseHtml(const std::string& text, Color& out);
    friend constexpr bool operator==(Color, Color) = default;
};

} // namespace engine
