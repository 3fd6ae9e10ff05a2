/*
 * Converts points between world, screen and viewport space and keeps the list of existing cameras.
 * World and screen are linked by PixelsPerUnit, and the world-viewport conversions go by way of
 * screen pixels, so a change to the scale reaches them all. Cameras enter the list when
 * constructed and leave it when destroyed.
 */
#include "platform/camera.h"

#include "platform/game_object.h"
#include "platform/screen.h"

namespace qv {

Camera::Camera() { all_.push_back(this); }

// Few cameras exist; the list is kept tight at once.
Camera::~Camera() { std::erase(all_, this); }

float Camera::Aspect() const { return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()); }

float Camera::PixelsPerUnit() const {
    // Keeps the divisions here and in ScreenToWorldPoint finite at size 0. Size 5 on a 1080 pixel
    // high screen gives 108 pixels per unit.
    const float size = orthographicSize != 0.0f ? orthographicSize : 1e-6f;
    return static_cast<float>(Screen::Height()) / (2.0f * size);
}

Rect Camera::WorldRect() const {
    const Vec3 c = transform.Position();
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * Aspect();
    return {c.x - halfW, c.y - halfH, 2.0f * halfW, 2.0f * halfH};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 c = transform.Position();
    const float ppu = PixelsPerUnit();
    // The camera's own position lands mid-screen: at 108 pixels per unit and width 1920, a point
    // one unit to its right gets x = 1068.
    return {(world.x - c.x) * ppu + Screen::Width() * 0.5f, (world.y - c.y) * ppu + Screen::Height() * 0.5f, world.z - c.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec3 c = transform.Position();
    const float ppu = PixelsPerUnit();
    return {(screen.x - Screen::Width() * 0.5f) / ppu + c.x, (screen.y - Screen::Height() * 0.5f) / ppu + c.y, screen.z + c.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
    return {screen.x / static_cast<float>(Screen::Width()), screen.y / static_cast<float>(Screen::Height()), screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    return {viewport.x * static_cast<float>(Screen::Width()), viewport.y * static_cast<float>(Screen::Height()), viewport.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const { return ScreenToViewportPoint(WorldToScreenPoint(world)); }

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const { return ScreenToWorldPoint(ViewportToScreenPoint(viewport)); }

Camera* Camera::Main() {
    // With several matches the one constructed first wins.
    for (Camera* c : all_) {
        if (c->IsActiveAndEnabled() && c->gameObject.CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

}  // namespace qv
