#include "battle/surrender_flag.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "world/city_data.h"
#include "world/world_data.h"

namespace qv {

void SurrenderFlag::Start() { sr_ = GetComponent<SpriteRenderer>(); }

void SurrenderFlag::Update() {
    SpriteRenderer* sr = sr_.Get();
    if (!sr || !city) return;
    const bool shielded = WorldData::Now() < city->shieldUntil;
    sr->SetEnabled(shielded);
    if (shielded) transform.SetLocalRotation(4.0f * std::sin(2.5f * Time::GameTime()));
}

}  // namespace qv
