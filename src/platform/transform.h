#pragma once
// Position, rotation (degrees about z) and scale of a game object, local to its
// parent and in the world. World units, y up. Part of every GameObject
// (`object->transform`, `component.transform`).
#include <bit>
#include <cstdint>

#include "platform/affine.h"
#include "platform/vec.h"

namespace qv {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& Owner() const { return owner_; }

    // Relative to the parent.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position) { localPosition_ = position; }
    float LocalRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) {
        // The turn's cosine and sine are kept with it: world positions are read far
        // more often than rotations change. Same bits, same turn: nothing to redo.
        if (std::bit_cast<std::uint32_t>(degrees) == std::bit_cast<std::uint32_t>(localRotation_)) return;
        localRotation_ = degrees;
        CacheTurn();
    }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale) { localScale_ = scale; }

    // In the world.
    Vec3 Position() const;
    void SetPosition(Vec3 position);
    float Rotation() const;
    void SetRotation(float degrees);
    // Product of the scales up the chain (no skew correction).
    Vec3 LossyScale() const;
    void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }

    Affine2 LocalMatrix() const;
    Affine2 LocalToWorld() const;
    Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

private:
    void CacheTurn();

    GameObject& owner_;
    Vec3 localPosition_;
    float localRotation_ = 0.0f;
    // Cosine and sine of localRotation_, as Affine2::Rotation gives them.
    float turnCos_ = 1.0f;
    float turnSin_ = 0.0f;
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
};

}  // namespace qv
