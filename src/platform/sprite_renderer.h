#pragma once
// Draws a sprite at its object's transform, tinted by colour, mirrored by the
// flips (about the pivot), in ascending sorting order (stable within one
// order). Drawn while the component is enabled and its object active.
#include <memory>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/sprite.h"

namespace qv {

class SpriteRenderer : public Component {
public:
    SpriteRenderer();
    ~SpriteRenderer() override;

    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;

    // The sprite's four corners in world units, flips applied: where the
    // rect's bottom-left, bottom-right, top-right and top-left land. False without a sprite.
    bool WorldCorners(Vec2 corners[4]) const;
    // Axis-aligned world bounds (x, y = bottom-left corner, y up); empty without a sprite.
    Rect WorldBounds() const;

    // Every sprite renderer alive, in creation order (the renderer collects from it).
    static const std::vector<SpriteRenderer*>& All() { return all_; }

private:
    friend class SceneRenderer;
    // Drops the entries of freed renderers (keeps creation order).
    static void Compact();
    static inline std::vector<SpriteRenderer*> all_;
    static inline bool anyFreed_ = false;
    std::size_t index_ = 0;
};

}  // namespace qv
