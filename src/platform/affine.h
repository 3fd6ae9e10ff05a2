#pragma once
// 2D affine transform (a 2x3 matrix): x' = m00 x + m01 y + m02, y' = m10 x + m11 y + m12.
// Used for scene transforms, draw items and the GUI matrix. Angles in degrees,
// counter-clockwise in a y-up space (clockwise on screen in a y-down space).
#include "platform/vec.h"

namespace qv {

struct Affine2 {
    float m00 = 1.0f, m01 = 0.0f, m02 = 0.0f;
    float m10 = 0.0f, m11 = 1.0f, m12 = 0.0f;

    constexpr bool operator==(const Affine2&) const = default;

    static constexpr Affine2 Identity() { return {}; }
    static Affine2 Translation(Vec2 t);
    static Affine2 Rotation(float degrees);
    static Affine2 Scale(Vec2 s);
    // Translation * Rotation * Scale, as a transform's local matrix.
    static Affine2 TRS(Vec2 t, float degrees, Vec2 s);
    // Rotation by degrees about pivot.
    static Affine2 RotationAbout(Vec2 pivot, float degrees);

    // this applied after other: (A * B)(p) = A(B(p)).
    Affine2 operator*(const Affine2& other) const;
    Vec2 Apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + m02, m10 * p.x + m11 * p.y + m12}; }
    Vec2 ApplyVector(Vec2 v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
    float Determinant() const { return m00 * m11 - m01 * m10; }
    // Identity when the matrix cannot be inverted (a zero scale).
    Affine2 Inverse() const;
    bool IsIdentity() const { return *this == Affine2{}; }
};

}  // namespace qv
