/*
 * Builds and combines the 2x3 matrices; products apply the right-hand matrix first, and TRS and
 * RotationAbout rely on that order.
 */
#include "platform/affine.h"

#include <cmath>
#include <numbers>

namespace qv {

Affine2 Affine2::Translation(Vec2 t) { return {1.0f, 0.0f, t.x, 0.0f, 1.0f, t.y}; }

Affine2 Affine2::Rotation(float degrees) {
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    return {c, -s, 0.0f, s, c, 0.0f};
}

Affine2 Affine2::Scale(Vec2 s) { return {s.x, 0.0f, 0.0f, 0.0f, s.y, 0.0f}; }

Affine2 Affine2::TRS(Vec2 t, float degrees, Vec2 s) {
    Affine2 m = Rotation(degrees);
    // Scaling the rotation's columns equals multiplying by Scale on the right, without a full
    // matrix product.
    m.m00 *= s.x;
    m.m10 *= s.x;
    m.m01 *= s.y;
    m.m11 *= s.y;
    m.m02 = t.x;
    m.m12 = t.y;
    return m;
}

Affine2 Affine2::RotationAbout(Vec2 pivot, float degrees) {
    // Read from right to left: move the pivot to the origin, rotate, move it back.
    return Translation(pivot) * Rotation(degrees) * Translation({-pivot.x, -pivot.y});
}

Affine2 Affine2::operator*(const Affine2& o) const {
    return {m00 * o.m00 + m01 * o.m10, m00 * o.m01 + m01 * o.m11, m00 * o.m02 + m01 * o.m12 + m02,
            m10 * o.m00 + m11 * o.m10, m10 * o.m01 + m11 * o.m11, m10 * o.m02 + m11 * o.m12 + m12};
}

Affine2 Affine2::Inverse() const {
    const float det = Determinant();
    if (det == 0.0f || !std::isfinite(det)) return {};
    const float inv = 1.0f / det;
    const float a = m11 * inv, b = -m01 * inv, c = -m10 * inv, d = m00 * inv;
    // The translation is the old one sent through the inverted 2x2 part and negated: scale 2 with
    // m02 = 6 gives scale 0.5 and m02 = -3.
    return {a, b, -(a * m02 + b * m12), c, d, -(c * m02 + d * m12)};
}

}  // namespace qv
