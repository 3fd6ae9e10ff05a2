#pragma once
// The sea shimmer overlay. Early version: the component and the sea area that
// the screens write; the crests come with the overlay itself.
#include <optional>

#include "platform/component.h"
#include "platform/rect.h"
#include "platform/scene_object.h"

namespace qv {

class Camera;
class GameObject;

class SeaShimmer : public Component {
public:
    // The sea of the screen shown (world units, x and y the lower-left corner); none: no shimmer.
    static inline std::optional<Rect> Area;
    static inline SeaShimmer* I = nullptr;

    Handle<Camera> cam;

    // Adds the component to host with the camera; once, at start-up.
    static void Create(GameObject* host, Camera* camera);
    ~SeaShimmer() override;
};

}  // namespace qv
