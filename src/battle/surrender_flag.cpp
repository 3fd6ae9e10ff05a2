/*
 * Looks up one city by id each frame and shows a swaying sprite while its shield lasts.
 */
#include "battle/surrender_flag.h"

#include <cmath>
#include <vector>

#include "platform/game_object.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "world/city_data.h"
#include "world/world_data.h"
#include "world/world_save.h"

namespace qv {

void SurrenderFlag::Start() { sr_ = GetComponent<SpriteRenderer>(); }

const CityData* SurrenderFlag::City() const {
    if (!WorldData::S || cityId < 0) return nullptr;
    const std::vector<CityData>& cities = WorldData::S->cities;
    // Ids are list indices when the city was added; search only if that moved.
    const auto at = static_cast<std::size_t>(cityId);
    if (at < cities.size() && cities[at].id == cityId) return &cities[at];
    for (const CityData& c : cities) {
        if (c.id == cityId) return &c;
    }
    return nullptr;
}

void SurrenderFlag::Update() {
    SpriteRenderer* sr = sr_.Get();
    const CityData* city = City();
    // Leaving here keeps the sprite as it was last set, shown or hidden.
    if (!sr || !city) return;
    const bool shielded = WorldData::Now() < city->shieldUntil;
    sr->SetEnabled(shielded);
    // Swings 4 degrees to either side, one full sway taking about 2.5 seconds.
    if (shielded) transform.SetLocalRotation(4.0f * std::sin(2.5f * Time::GameTime()));
}

}  // namespace qv
