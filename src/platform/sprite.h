#pragma once
// A sprite: a rect of a texture (texture pixels, origin bottom-left), its
// pivot (0..1 within the rect, (0.5, 0.5) the centre) and how many texture
// pixels make one world unit. Immutable once made; shared as shared_ptr<const Sprite>.
#include <memory>

#include "platform/rect.h"
#include "platform/texture.h"
#include "platform/vec.h"

namespace qv {

struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    static std::shared_ptr<const Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                                float pixelsPerUnit = 100.0f);
    // Size in world units.
    Vec2 WorldSize() const;
};

}  // namespace qv
