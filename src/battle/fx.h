#pragma once
// A self-removing effect sprite that moves, grows or shrinks and fades out
// over its life: shot hits, sinking ships, healing pulses, upgrades, ships
// reaching their target. Runs on scaled time, so it freezes at time scale 0.
#include <string_view>

#include "app/shape.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/vec.h"

namespace qv {

class GameObject;
class SpriteRenderer;

class Fx final : public Component {
public:
    // art empty: a plain shape in colour; else the picture tinted with colour,
    // the shape in colour when the picture is missing.
    static Fx* Spawn(Vec3 pos, std::string_view art, Shape shape, Color color, float scale, float life, Vec3 velocity,
                     float growth, GameObject* parent, int order);
    // A shot's hit.
    static void Splash(Vec3 pos, Color color, GameObject* parent);
    // A ship reaching a city or a target.
    static void HarborHit(Vec3 pos, GameObject* parent);
    // A sinking ship: ring, blob and droplets; big for elites and bosses.
    static void Sink(Vec3 pos, Color color, GameObject* parent, bool big);

    void Update() override;

private:
    float life_ = 0.0f;
    float age_ = 0.0f;
    float startScale_ = 1.0f;
    float growth_ = 0.0f;  // scale units per second
    Vec3 velocity_;        // units per second
    Handle<SpriteRenderer> sr_;
    Color baseColor_;
};

}  // namespace qv
