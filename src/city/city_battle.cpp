// The city battle's lifecycle and its frame: opening, hiding, the target
// record, and the per-frame update that spawns ships and ends battles.
#include "city/city_battle.h"

#include <algorithm>

#include "app/juice.h"
#include "app/sea_shimmer.h"
#include "audio/sound.h"
#include "battle/enemy.h"
#include "battle/fx.h"
#include "battle/sea_field.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "world/progress.h"
#include "world/stat.h"
#include "world/world_data.h"

namespace qv {

CityBattle::CityBattle() = default;
CityBattle::~CityBattle() = default;

void CityBattle::Init(Camera* camera, float originY) {
    cam = camera;
    Origin = Vec3{0.0f, originY, 0.0f};
    Hide();
}

// The match is by address, not by id, so a city that merely equals a stored one still counts as a
// copy. For a city in the world record only an id or place index is kept, and Target() looks it up
// afresh instead of holding a pointer into a vector that may change.
void CityBattle::SetTarget(const CityData& city) {
    targetId = city.id;
    targetNpc = -1;
    targetCopy_.reset();
    WorldSave* s = WorldData::S.get();
    if (s) {
        for (const CityData& c : s->cities) {
            if (&c == &city) return;
        }
        for (std::size_t i = 0; i < s->npcs.size(); ++i) {
            if (s->npcs[i].fort && &*s->npcs[i].fort == &city) {
                targetNpc = static_cast<int>(i);
                return;
            }
        }
    }
    // Not part of the world record: the battle works on its own copy.
    targetCopy_ = city;
}

// The copy comes first, then the fort index, then the city id. A place or fort may have gone since
// SetTarget(), so callers must expect nullptr.
CityData* CityBattle::Target() {
    if (targetCopy_) return &*targetCopy_;
    WorldSave* s = WorldData::S.get();
    if (!s) return nullptr;
    if (targetNpc >= 0) {
        if (targetNpc >= static_cast<int>(s->npcs.size())) return nullptr;
        std::optional<CityData>& fort = s->npcs[static_cast<std::size_t>(targetNpc)].fort;
        return fort ? &*fort : nullptr;
    }
    for (CityData& c : s->cities) {
        if (c.id == targetId) return &c;
    }
    return nullptr;
}

const CityData* CityBattle::Target() const { return const_cast<CityBattle*>(this)->Target(); }

void CityBattle::Open(const CityData& city) {
    // Must run before mode and phase are overwritten: Hide() reads the old values to decide
    // whether ships still at sea need settling. It also disables the component, hence the
    // SetEnabled(true) after it.
    Hide();
    SetEnabled(true);
    visible = true;
    mode = Mode::Attack;
    SetTarget(city);
    resultText.clear();
    phase = Phase::Deploy;
    lootGold = lootPearls = 0;
    queue.clear();
    returned.fill(0);
    lost.fill(0);
    const WorldSave* s = WorldData::S.get();
    for (int t = 0; t < UnitTypeCount; ++t) {
        const std::size_t i = static_cast<std::size_t>(t);
        // The whole home army is proposed at first; a gate of -1 lets SpawnAttacker() deal the
        // ships out in turn.
        send[i] = s && i < s->army.size() ? std::max(0, s->army[i]) : 0;
        gateFor[i] = -1;
    }
    BuildScene();
}

void CityBattle::Hide() {
    // Ships out on an attack that is switched away from go home, never lost at sea.
    if (mode == Mode::Attack && phase == Phase::Fighting) {
        SettleShips();
        // Leaving the fighting phase keeps a second Hide() from crediting the same ships again.
        phase = Phase::Done;
        WorldData::Save();
    }
    if (GameObject* r = root.Get()) r->Destroy();
    root.Reset();
    field.reset();
    SetEnabled(false);
    // The shimmer area is shared, so a defence that nobody watches must not clear the one in use
    // on screen.
    if (visible) SeaShimmer::Area.reset();
}

void CityBattle::UpdateSilence() {
    if (GameObject* r = root.Get()) Sound::SetSilent(r, !visible);
}

// Closes the books of one attack and may run only once per launch, because the totals are added to
// the army without being cleared. Of 5 boats sent, with 2 sunk, 1 arrived and 2 queued or afloat,
// returned becomes 3: the army gains 3 and Away drops by 5.
void CityBattle::SettleShips() {
    for (UnitType t : queue) returned[static_cast<std::size_t>(t)] += 1;
    queue.clear();
    raiderHp.clear();
    if (field) {
        for (const Handle<Enemy>& h : field->Enemies()) {
            Enemy* ship = h.Get();
            if (!ship) continue;
            const int t = static_cast<int>(ship->Def.type);
            if (IsUnitType(t)) returned[static_cast<std::size_t>(t)] += 1;
            ship->gameObject.Destroy();
        }
        field->ClearEnemies();
    }
    WorldSave* s = WorldData::S.get();
    for (std::size_t t = 0; t < static_cast<std::size_t>(UnitTypeCount); ++t) {
        if (s && t < s->army.size()) s->army[t] += returned[t];
        WorldData::Away[t] -= returned[t] + lost[t];
    }
}

void CityBattle::Update() {
    if (visible) FitCamera();
    if (mode == Mode::Edit) {
        if (visible) HandleEditTap();
        return;
    }
    if (phase != Phase::Fighting || !field) return;

    spawnTimer -= Time::DeltaTime();
    // One ship enters per frame at most. The timer keeps falling while the queue is empty, so a
    // raider handed over after a pause enters at the next update.
    if (!queue.empty() && spawnTimer <= 0.0f) {
        spawnTimer = SpawnGap;
        SpawnNext();
    }

    if (mode == Mode::Attack) {
        // Checked before the empty field, so the last ship still wins if its hit brings the
        // Fortress down.
        if (hqHp <= 0.0f) {
            Finish(true);
        } else if (queue.empty() && field && field->Enemies().empty()) {
            Finish(false);
        }
    } else if (mode == Mode::Defend) {
        // An empty sea is not enough here: more pirates may follow until the map reports the raid
        // as delivered.
        if (raidDelivered && queue.empty() && field && field->Enemies().empty()) FinishDefense();
    }
}

// The queue must not be empty. In a defence the front of raiderHp is removed with the front of
// queue, which keeps each factor with its ship.
void CityBattle::SpawnNext() {
    const UnitType t = queue.front();
    queue.erase(queue.begin());
    if (mode == Mode::Defend) {
        float hp = 1.0f;
        if (!raiderHp.empty()) {
            hp = raiderHp.front();
            raiderHp.erase(raiderHp.begin());
        }
        SpawnRaider(t, hp);
    } else {
        SpawnAttacker(t);
    }
}

void CityBattle::OnArrived(Enemy& ship) {
    if (field) Fx::HarborHit(field->CellCenter(Middle), field->UnitsRoot());
    if (visible) Sound::Play(Sfx::Hit, 0.6f);
    if (mode == Mode::Defend) {
        defArrived += 1;
        WorldSave* s = WorldData::S.get();
        const int had = s ? s->gold : 0;
        // With 40 gold a pirate takes 15, with 9 it takes 9, and at zero or below it takes
        // nothing.
        const int take = std::clamp(had, 0, StealPerShip);
        if (s) s->gold -= take;
        defStolen += take;
        if (visible && had > 0 && field) {
            Juice::FloatAtWorld("-" + std::to_string(take), field->CellCenter(Middle), Color{1.0f, 0.4f, 0.35f, 1.0f});
        }
        return;
    }
    // An attacker that gets through does its siege damage and then counts as returned, not lost.
    // Whether the battle is over is decided in Update().
    hqHp -= static_cast<float>(ship.Def.siege);
    const int t = static_cast<int>(ship.Def.type);
    if (IsUnitType(t)) returned[static_cast<std::size_t>(t)] += 1;
}

void CityBattle::OnSunk(Enemy& ship) {
    if (mode == Mode::Defend) {
        const int reward = ship.Reward();
        defSunk += 1;
        defBounty += reward;
        if (WorldSave* s = WorldData::S.get()) s->gold += reward;
        Progress::Record(Stat::ShipsSunk, 1);
        if (visible) {
            Juice::FloatAtWorld("+" + std::to_string(reward), ship.WorldPosition(), Color{1.0f, 0.86f, 0.35f, 1.0f});
        }
        return;
    }
    const int t = static_cast<int>(ship.Def.type);
    if (IsUnitType(t)) lost[static_cast<std::size_t>(t)] += 1;
}

}  // namespace qv
