/*
 * Does the rotation, matrix, colour and rectangle work that is too long for the header. Euler
 * builds a rotation from AngleAxis turns and the quaternion product, and eulerAngles takes it
 * apart again in the same axis order. TRS turns position, rotation and scale into a matrix, which
 * inverseAffine undoes. Everything works on values with no shared state, so calls need no order.
 * The shortcuts for plain cases (a turn about z, no turn at all) must agree with the general
 * formulas to the bit, so change both together.
 */
#include "engine/core/Math.h"

#include "engine/core/Format.h"

#include <cstring>

namespace engine {

std::string Vector2::ToString() const {
    return Format("({0:F2}, {1:F2})", x, y);
}
std::string Vector3::ToString() const {
    return Format("({0:F2}, {1:F2}, {2:F2})", x, y, z);
}

// Steps at most maxDelta along the straight line and lands exactly on the target once it is within
// reach: from 0 to 10 on x with maxDelta 3 gives 3, 6, 9, 10. A negative maxDelta moves away, and
// the test for m == 0 then prevents a division by zero.
Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}

// Needs a unit quaternion. A quarter turn about z on (1, 0, 0): u is (0, 0, 0.707), t is (0,
// 1.414, 0), and the sum is (1, 0, 0) + (0, 1, 0) + (-1, 0, 0) = (0, 1, 0).
Vector3 operator*(Quaternion q, Vector3 v) {
    // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

// The axis may have any length above 1e-5; below that normalized() gives zero and the result is no
// unit quaternion. Half the angle is used because the rotation formula applies the quaternion
// twice.
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    // A turn about z alone (the plane's rotations): the first two factors are then exactly {+0, +0, +0, 1}
    // and so is their product; only the last one is worked out. The result is the same to the bit.
    if (x == 0.0f && y == 0.0f && !std::signbit(x) && !std::signbit(y))
        return Quaternion{0.0f, 0.0f, 0.0f, 1.0f} * AngleAxis(z, Vector3::forward());
    // The rightmost factor reaches a vector first, so the product is written y, x, z to turn about
    // z first. eulerAngles depends on this order.
    return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) * AngleAxis(z, Vector3::forward());
}

namespace {

// An angle in degrees into [0, 360), with what rounds to 360 taken as 0.
float WrapDegrees(float a) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 in the next step. A
    // tiny negative angle plus 360 can round to 360 itself, which the last test turns into 0.
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 359.9999f) a = 0.0f;
    return a;
}

} // namespace

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    float sinX = 2.0f * (w * x - y * z);
    // Rounding can push the sine slightly past 1, where asin would give NaN.
    sinX = Mathf::Clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // With x near 90 or -90 degrees (beyond about 89.74) the y and z turns share one axis and
    // cannot be told apart. The whole turn is given to y, and z is reported as 0.
    if (std::fabs(sinX) > 0.99999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * Mathf::Rad2Deg;
        ey = -ey;
        ez = 0.0f;
    } else {
        ex = std::asin(sinX) * Mathf::Rad2Deg;
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * Mathf::Rad2Deg;
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * Mathf::Rad2Deg;
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

float Quaternion::eulerZ() const {
    // No turn at all: atan2 of a zero over a positive number is that zero, and the wrap keeps it.
    if (x == 0.0f && y == 0.0f && z == 0.0f) return 2.0f * (x * y + w * z) * Mathf::Rad2Deg;
    // Same clamp and same limit as in eulerAngles; a difference here would make the two disagree
    // near the poles.
    const float sinX = Mathf::Clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    if (std::fabs(sinX) > 0.99999f) return WrapDegrees(0.0f);
    return WrapDegrees(std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * Mathf::Rad2Deg);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so flipping b picks the shorter way round.
    if (dot < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa, wb;
    // For nearly equal rotations sin(theta) approaches 0 and the division loses its precision, so
    // plain linear weights are used. The scaling to unit length at the end makes up for the slight
    // shortening.
    if (dot > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        float theta = std::acos(dot);
        float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    Quaternion r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    return {r.x / n, r.y / n, r.z / n, r.w / n};
}

// The absolute value treats q and -q as one rotation, so the result is within 0 to 180. Identity
// against a quarter turn: dot 0.707, acos 45 degrees, doubled to 90.
float Quaternion::Angle(Quaternion a, Quaternion b) {
    float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(dot, 1.0f)) * Mathf::Rad2Deg;
}

// Writes out only on success, so a caller's default survives bad text. "#FF8000" gives 255, 128, 0
// and the preset alpha 255, hence (1, 0.502, 0, 1).
bool Color::TryParseHtml(const std::string& text, Color& out) {
    std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned values[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned v = 0;
        for (size_t j = 0; j < 2; ++j) {
            char c = hex[i * 2 + j];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
        }
        values[i] = v;
    }
    out = {values[0] / 255.0f, values[1] / 255.0f, values[2] / 255.0f, values[3] / 255.0f};
    return true;
}

// ---- Matrix4x4 ----

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    // Most objects are not turned: for the identity (zeros without sign) the products below are 1 and 0
    // exactly, so the columns are the scale's and zeros of its signs.
    constexpr Quaternion kIdentity{};
    // Compared by bytes, not with ==, because == takes -0 for 0 and the signs of the zeros would
    // then differ from the full formula.
    if (std::memcmp(&q, &kIdentity, sizeof q) == 0) {
        r.m[0][0] = s.x, r.m[0][1] = r.m[0][2] = 0.0f * s.x;
        r.m[1][1] = s.y, r.m[1][0] = r.m[1][2] = 0.0f * s.y;
        r.m[2][2] = s.z, r.m[2][0] = r.m[2][1] = 0.0f * s.z;
        r.m[3][0] = t.x, r.m[3][1] = t.y, r.m[3][2] = t.z;
        return r;
    }
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Each column is a rotated axis times that axis's scale, which is why scale acts before
    // rotation. The formula holds for a unit q; the last row stays 0 0 0 1 from the default
    // matrix.
    r.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[0][1] = (2 * (xy + wz)) * s.x;
    r.m[0][2] = (2 * (xz - wy)) * s.x;
    r.m[1][0] = (2 * (xy - wz)) * s.y;
    r.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
    r.m[1][2] = (2 * (yz + wx)) * s.y;
    r.m[2][0] = (2 * (xz + wy)) * s.z;
    r.m[2][1] = (2 * (yz - wx)) * s.z;
    r.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
    return TRS(v, Quaternion::identity(), Vector3::one());
}
Matrix4x4 Matrix4x4::Scale(Vector3 v) {
    return TRS(Vector3::zero(), Quaternion::identity(), v);
}

// Opposite bounds must differ, or the divisions are by zero. With left 0 and right 800, x = 0 maps
// to -1 and x = 800 to 2 / 800 * 800 - 1 = 1.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r;
    r.m[0][0] = 2 / (right - left);
    r.m[1][1] = 2 / (top - bottom);
    r.m[2][2] = -2 / (zFar - zNear);
    r.m[3][0] = -(right + left) / (right - left);
    r.m[3][1] = -(top + bottom) / (top - bottom);
    r.m[3][2] = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

// Column c of the result is a applied to column c of b, so the product applies b first and then a.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[c][row] = a.m[0][row] * b.m[c][0] + a.m[1][row] * b.m[c][1] + a.m[2][row] * b.m[c][2] +
                          a.m[3][row] * b.m[c][3];
    return r;
}

Matrix4x4 Matrix4x4::inverseAffine() const {
    // The 3x3 part by its adjugate, then the translation moved back through it.
    const float a = m[0][0], b = m[1][0], c = m[2][0];
    const float d = m[0][1], e = m[1][1], f = m[2][1];
    const float g = m[0][2], h = m[1][2], i = m[2][2];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    Matrix4x4 r;
    // Only an exact zero counts as singular. The other entries are already zero in a default
    // matrix, so clearing the diagonal is enough.
    if (det == 0.0f) {
        r.m[0][0] = r.m[1][1] = r.m[2][2] = r.m[3][3] = 0.0f;
        return r;
    }
    float inv = 1.0f / det;
    r.m[0][0] = A * inv;
    r.m[1][0] = -(b * i - c * h) * inv;
    r.m[2][0] = (b * f - c * e) * inv;
    r.m[0][1] = B * inv;
    r.m[1][1] = (a * i - c * g) * inv;
    r.m[2][1] = -(a * f - c * d) * inv;
    r.m[0][2] = C * inv;
    r.m[1][2] = -(a * h - b * g) * inv;
    r.m[2][2] = (a * e - b * d) * inv;
    // MultiplyVector reads just the 3x3 part, which must be filled in by now. Scale 2 with
    // translation x = 6 gives 0.5 and -3: the point 1 goes to 8, and 8 * 0.5 - 3 is 1 again.
    Vector3 t = r.MultiplyVector(position());
    r.m[3][0] = -t.x;
    r.m[3][1] = -t.y;
    r.m[3][2] = -t.z;
    return r;
}

// ---- Rect ----

Rect Rect::Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that only share an edge count as apart, and so does one with a negative size.
    if (x1 <= x0 || y1 <= y0) return {a.x, a.y, 0, 0};
    return MinMaxRect(x0, y0, x1, y1);
}

} // namespace engine
