#pragma once
// Keeps the sea alive on every screen: 40 small white wave crests that fade
// in and out, drift slowly right and respawn at random places in the
// camera's view. The screen shown declares its open sea (Area) so crests
// appear only on water; with none declared they appear anywhere in view.
// Crests follow the one camera and live on scaled time, so they freeze while
// the game's time scale is 0.
#include <array>
#include <memory>
#include <optional>

#include "platform/component.h"
#include "platform/rect.h"
#include "platform/scene_object.h"
#include "platform/vec.h"

namespace qv {

class Camera;
class GameObject;
class SpriteRenderer;
struct Sprite;

class SeaShimmer : public Component {
public:
    static constexpr int Count = 40;

    // The sea of the screen shown (world units, x and y the lower-left corner).
    static inline std::optional<Rect> Area;
    static inline SeaShimmer* I = nullptr;

    struct Crest {
        Handle<SpriteRenderer> renderer;
        float age = 0.0f;   // seconds
        float life = 1.0f;  // seconds
        float size = 1.0f;  // factor
        Vec2 drift;         // world units per second before the zoom factor
    };

    Handle<Camera> cam;
    Handle<GameObject> root;
    std::array<Crest, Count> crests;

    // Adds the component to host with the camera; once, at start-up.
    static void Create(GameObject* host, Camera* camera);
    // The crest picture: 64 x 16 pixels, 64 per world unit, pivot at the centre.
    static std::shared_ptr<const Sprite> CrestSprite();
    // Whether the crests exist (they are made when the component first runs).
    bool Ready() const { return ready_; }

    void Start() override;
    void Update() override;
    ~SeaShimmer() override;

private:
    void Respawn(Crest& c) const;
    bool ready_ = false;
};

}  // namespace qv
