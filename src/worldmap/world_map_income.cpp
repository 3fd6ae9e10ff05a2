// The vault income, the clans' Catches with their recovery, and the player
// city's look while a vacation starts or ends.
#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/numbers.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "world/progress.h"
#include "world/vacation.h"
#include "worldmap/world_map.h"
#include "worldmap/world_map_sim.h"

namespace qv {

// Pays income into the vault from the time passed since lastIncome, lets the Catches heal, and
// redraws the player's city when a vacation begins or ends. Income moves its clock on only by the
// time that was paid for, so fractions of a coin carry over. Catches heal in the save even where
// no art exists, while UpdateShop acts only on a change of state.
void WorldMap::CollectIncome() {
    if (!WorldData::S) return;
    WorldSave& s = sim::Save();
    const double now = WorldData::Now();
    const double rate = static_cast<double>(WorldData::Income());
    const int earned = rate > 0.0 ? num::ClampToInt((now - s.lastIncome) * rate) : 0;
    if (earned > 0) {
        // Gold above the vault's capacity is lost.
        const long long filled = std::min<long long>(Progress::VaultMax(), static_cast<long long>(s.vault) + earned);
        // A vault already above capacity keeps its gold: with 900 held and room for 800 it stays
        // at 900.
        s.vault = static_cast<int>(std::max<long long>(s.vault, filled));
        // Ten gold at a rate of 4 moves the clock by 2.5 seconds.
        s.lastIncome += static_cast<double>(earned) / rate;
    }
    // Without income the clock would stand still and a later rate would be paid for the whole gap.
    if (now - s.lastIncome > 60.0) s.lastIncome = now;
}

void WorldMap::UpdateCatches(float dt) {
    if (!WorldData::S) return;
    const float t = Time::GameTime();
    std::vector<ClanData>& clans = sim::Save().clans;
    for (int k = 0; k < static_cast<int>(clans.size()); ++k) {
        ClanData& c = clans[static_cast<std::size_t>(k)];
        const bool recovering = c.Recovering();
        if (!recovering) {
            // Heals 0.2% of the maximum per second, so a full recovery takes 500 seconds.
            const float grown = c.catchHp + c.catchMax * 0.002f * dt;
            // A Catch whose recovery has ended comes back full at once.
            c.catchHp = c.catchHp <= 0.0f || grown > c.catchMax ? c.catchMax : grown;
        }
        if (k >= static_cast<int>(catchArt.size())) continue;
        GameObject* art = catchArt[static_cast<std::size_t>(k)].Get();
        if (!art) continue;
        const float scale = 1.0f + 0.03f * std::sin(2.0f * t + static_cast<float>(k));
        art->transform.SetLocalScale({scale, scale, 1.0f});
        if (GameObject* treasure = art->Child(1)) {
            if (SpriteRenderer* sr = treasure->GetComponent<SpriteRenderer>()) {
                sr->color = recovering ? Color{0.5f, 0.5f, 0.55f, 1.0f} : Color::White();
            }
        }
    }
}

void WorldMap::UpdateShop() {
    const bool away = Vacation::Active();
    // Rebuilding on every frame is avoided by comparing with the state last drawn.
    if (away == wasAway) return;
    wasAway = away;
    if (const CityData* me = WorldData::Player()) BuildCity(*me, true);
}

}  // namespace qv
