/*
 * Converts between local and world placement by walking up the parents on each call. No world
 * value is stored here, so a moved parent shows in its children at the next query. Setters work
 * backwards, solving for the local value under the current parent.
 */
#include "platform/transform.h"

#include "platform/game_object.h"

namespace qv {
namespace {

// A transform's placement in the world in one walk up the chain: the xy
// matrix, and z as an offset plus a scale (rotation about z leaves z alone).
struct WorldFrame {
    Affine2 matrix;
    float z = 0.0f;
    float zScale = 1.0f;
};

// Recurses to the root first, then composes downwards. A parent at z 10 with zScale 2 puts a child
// of local z 3 at 16.
WorldFrame FrameOf(const GameObject* object) {
    if (!object) return {};
    const WorldFrame parent = FrameOf(object->Parent());
    const Transform& t = object->transform;
    const Vec3 p = t.LocalPosition();
    return {parent.matrix * t.LocalMatrix(), parent.z + p.z * parent.zScale, parent.zScale * t.LocalScale().z};
}

}  // namespace

// LocalMatrix reads only the kept pair, so this must run after a change to localRotation_ or the
// matrix keeps the old turn.
void Transform::CacheTurn() {
    const Affine2 r = Affine2::Rotation(localRotation_);
    turnCos_ = r.m00;
    turnSin_ = r.m10;
}

// Affine2::TRS with the kept cosine and sine, operation for operation.
Affine2 Transform::LocalMatrix() const {
    const float c = turnCos_;
    const float s = turnSin_;
    return {c * localScale_.x, -s * localScale_.y, localPosition_.x, s * localScale_.x, c * localScale_.y,
            localPosition_.y};
}

Affine2 Transform::LocalToWorld() const { return FrameOf(&owner_).matrix; }

Vec3 Transform::Position() const {
    const WorldFrame parent = FrameOf(owner_.Parent());
    const Vec2 xy = parent.matrix.Apply(localPosition_.XY());
    return {xy.x, xy.y, parent.z + localPosition_.z * parent.zScale};
}

void Transform::SetPosition(Vec3 position) {
    const WorldFrame parent = FrameOf(owner_.Parent());
    const Vec2 xy = parent.matrix.Inverse().Apply(position.XY());
    // A parent zScale of 0 flattens z, so no local z could reach the target and the old one is
    // kept.
    const float z = parent.zScale != 0.0f ? (position.z - parent.z) / parent.zScale : localPosition_.z;
    localPosition_ = {xy.x, xy.y, z};
}

float Transform::Rotation() const {
    const GameObject* parent = owner_.Parent();
    // Angles add up without wrapping: 270 under a parent at 180 gives 450.
    return parent ? parent->transform.Rotation() + localRotation_ : localRotation_;
}

void Transform::SetRotation(float degrees) {
    const GameObject* parent = owner_.Parent();
    SetLocalRotation(parent ? degrees - parent->transform.Rotation() : degrees);
}

// A product per axis that ignores rotation, so under a turned, unevenly scaled parent it differs
// from what the matrix does.
Vec3 Transform::LossyScale() const {
    const GameObject* parent = owner_.Parent();
    if (!parent) return localScale_;
    const Vec3 p = parent->transform.LossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const WorldFrame f = FrameOf(&owner_);
    const Vec2 xy = f.matrix.Apply(local.XY());
    return {xy.x, xy.y, f.z + local.z * f.zScale};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const WorldFrame f = FrameOf(&owner_);
    const Vec2 xy = f.matrix.Inverse().Apply(world.XY());
    // Under zScale 0 the local z cannot be recovered, so 0 is returned.
    const float z = f.zScale != 0.0f ? (world.z - f.z) / f.zScale : 0.0f;
    return {xy.x, xy.y, z};
}

}  // namespace qv
