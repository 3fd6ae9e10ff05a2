/*
 * Spawn creates a sprite object with an Fx component, and Update then ages it, moves it, resizes
 * it, fades it and finally destroys the object. The named effects are presets that go through
 * Spawn with fixed sizes, lives and growth rates. Start scale, growth and base colour stay as
 * Spawn set them, and size and alpha are worked out afresh from the age; only position and
 * velocity build on their previous values.
 */
#include "battle/fx.h"

#include <algorithm>
#include <cmath>

#include "app/sprite_factory.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"

namespace qv {

Fx* Fx::Spawn(Vec3 pos, std::string_view art, Shape shape, Color color, float scale, float life, Vec3 velocity,
              float growth, GameObject* parent, int order) {
    GameObject* object = GameObject::Create("Fx", parent);
    object->transform.SetPosition(pos);
    object->transform.SetLocalScale({scale, scale, scale});
    SpriteRenderer* sr = art.empty() ? SpriteFactory::AddRenderer(*object, shape, color, order)
                                     : SpriteFactory::AddArt(*object, art, shape, color, order, color);
    Fx* fx = object->AddComponent<Fx>();
    fx->life_ = life;
    fx->startScale_ = scale;
    fx->growth_ = growth;
    fx->velocity_ = velocity;
    fx->sr_ = sr;
    fx->baseColor_ = color;
    return fx;
}

void Fx::Splash(Vec3 pos, Color color, GameObject* parent) {
    // Moves a channel 40% of the way to white: 0.5 becomes 0.7, and 1 stays 1.
    const auto lighten = [](float c) { return c + (1.0f - c) * 0.4f; };
    Spawn(pos, "fx_ring", Shape::Circle, {lighten(color.r), lighten(color.g), lighten(color.b), 0.9f}, 0.15f, 0.3f,
          {}, 1.6f, parent, 25);
}

void Fx::HarborHit(Vec3 pos, GameObject* parent) {
    Spawn(pos, "fx_ring", Shape::Circle, {1.0f, 0.3f, 0.25f, 0.95f}, 0.4f, 0.6f, {}, 2.5f, parent, 25);
}

void Fx::Sink(Vec3 pos, Color color, GameObject* parent, bool big) {
    const float k = big ? 1.5f : 1.0f;
    Spawn(pos, "fx_ring", Shape::Circle, {1.0f, 1.0f, 1.0f, 0.9f}, 0.3f * k, 0.5f, {}, 2.2f * k, parent, 25);
    Spawn(pos, {}, Shape::Circle, {color.r, color.g, color.b, 0.6f}, 0.5f * k, 0.35f, {}, -0.8f, parent, 24);
    const int n = big ? 12 : 8;
    constexpr float TwoPi = 6.2831855f;
    for (int i = 0; i < n; ++i) {
        const float r = Random::Value();
        // One droplet per equal sector, shifted by at most half a sector. With n = 8 and r in
        // 0..1, droplet 0 lies at 0 to 22.5 degrees and droplet 1 at 45 to 67.5, so neighbours
        // never bunch up.
        const float angle = (r * 0.5f + static_cast<float>(i)) * TwoPi / static_cast<float>(n);
        const Vec3 velocity = Vec3{std::cos(angle), std::sin(angle), 0.0f} * (2.2f * k);
        const Color c = i % 2 == 0 ? Color{0.85f, 0.97f, 1.0f, 1.0f} : color;
        // The shrink must not outrun the life: 0.1 - 0.12 * 0.55 leaves 0.034, so the scale stays
        // above zero.
        Spawn(pos, {}, Shape::Circle, c, 0.1f * k, 0.55f, velocity, -0.12f, parent, 26);
    }
}

void Fx::Update() {
    const float dt = Time::DeltaTime();
    age_ += dt;
    // The negated test also catches a NaN life, and it comes before the division, so a zero life
    // ends the effect at once.
    if (!(life_ > 0.0f) || age_ / life_ >= 1.0f) {
        gameObject.Destroy();
        return;
    }
    transform.SetPosition(transform.Position() + velocity_ * dt);
    // The drag must only slow: a frame longer than a third of a second would
    // turn 1 - 3 dt negative and send droplets backwards.
    velocity_ = velocity_ * std::max(0.0f, 1.0f - 3.0f * dt);
    const float s = startScale_ + growth_ * age_;
    transform.SetLocalScale({s, s, s});
    // Fades from the base alpha, not the current one, so the fade is linear: 0.9 is 0.45 at half
    // life.
    if (SpriteRenderer* sr = sr_.Get()) sr->color = baseColor_.WithAlpha(baseColor_.a * (1.0f - age_ / life_));
}

}  // namespace qv
