/*
 * Keeps a registry of renderers and works out where a sprite's rect lands in the world. Each
 * renderer knows its own slot, so its destructor just nulls the entry, and Compact later closes
 * the gaps.
 */
#include "platform/sprite_renderer.h"

#include <algorithm>
#include <limits>

#include "platform/game_object.h"

namespace qv {

SpriteRenderer::SpriteRenderer() {
    index_ = all_.size();
    all_.push_back(this);
}

SpriteRenderer::~SpriteRenderer() {
    if (index_ < all_.size() && all_[index_] == this) all_[index_] = nullptr;
    anyFreed_ = true;
}

void SpriteRenderer::Compact() {
    if (!anyFreed_) return;
    anyFreed_ = false;
    std::erase(all_, nullptr);
    // Erasing shifts the survivors down; a stale index would make a destructor miss its own slot.
    for (std::size_t i = 0; i < all_.size(); ++i) all_[i]->index_ = i;
}

bool SpriteRenderer::WorldCorners(Vec2 corners[4]) const {
    if (!sprite) return false;
    const Vec2 size = sprite->WorldSize();
    // The pivot is the local origin, so negating both edges mirrors about it: width 2 with pivot
    // 0.25 spans -0.5 to 1.5, flipped 0.5 to -1.5.
    float left = -sprite->pivot.x * size.x, right = left + size.x;
    float bottom = -sprite->pivot.y * size.y, top = bottom + size.y;
    if (flipX) {
        left = -left;
        right = -right;
    }
    if (flipY) {
        bottom = -bottom;
        top = -top;
    }
    const Affine2 m = transform.LocalToWorld();
    corners[0] = m.Apply({left, bottom});
    corners[1] = m.Apply({right, bottom});
    corners[2] = m.Apply({right, top});
    corners[3] = m.Apply({left, top});
    return true;
}

Rect SpriteRenderer::WorldBounds() const {
    Vec2 c[4];
    if (!WorldCorners(c)) return {};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace qv
