/*
 * Create swaps a scale of zero or less for 100, so WorldSize has a positive divisor: 50 pixels at
 * 100 per unit give 0.5.
 */
#include "platform/sprite.h"

namespace qv {

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return sprite;
}

Vec2 Sprite::WorldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }

}  // namespace qv
