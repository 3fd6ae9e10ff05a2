/*
 * Start() keeps the sprite's own alpha and Update() scales that stored value, so the pulse never
 * drifts.
 */
#include "battle/trove_aura.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"

namespace qv {

void TroveAura::Start() {
    SpriteRenderer* sr = GetComponent<SpriteRenderer>();
    sr_ = sr;
    if (sr) baseAlpha_ = sr->color.a;
}

void TroveAura::Update() {
    if (spin != 0.0f)
        transform.SetLocalRotation(std::fmod(transform.LocalRotation() + spin * Time::DeltaTime(), 360.0f));
    // The factor swings between 0.5 and 1.0: a base alpha of 0.8 moves between 0.4 and 0.8.
    if (SpriteRenderer* sr = sr_.Get())
        sr->color.a = baseAlpha_ * (0.75f + 0.25f * std::sin(2.0f * Time::GameTime()));
}

}  // namespace qv
