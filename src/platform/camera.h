#pragma once
// Orthographic 2D camera looking down the z axis from its object's position.
// Screen points are pixels with the origin at the bottom-left (y up); their z
// is the distance in front of the camera. Viewport points run 0..1.
#include "platform/color.h"
#include "platform/component.h"
#include "platform/rect.h"
#include "platform/vec.h"

#include <vector>

namespace qv {

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    // Half the visible height in world units.
    float orthographicSize = 5.0f;
    Color backgroundColor = Color::Black();

    // Screen width / height.
    float Aspect() const;
    // Screen pixels per world unit.
    float PixelsPerUnit() const;
    // The visible world rect (x, y = bottom-left).
    Rect WorldRect() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* Main();
    static const std::vector<Camera*>& All() { return all_; }

private:
    static inline std::vector<Camera*> all_;
};

}  // namespace qv
