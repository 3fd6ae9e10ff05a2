// The harbour defence against pirate raids: the defence starts with the first
// raider, grows with every pirate the map hands over, fights whether or not
// it is watched, and ends after the raid's last delivery once nothing is
// queued or afloat.
#include <string>

#include "app/sea_shimmer.h"
#include "battle/defs.h"
#include "battle/enemy.h"
#include "battle/sea_field.h"
#include "city/city_battle.h"
#include "platform/format.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "world/event_action.h"
#include "world/events.h"
#include "world/world_data.h"

namespace qv {

void CityBattle::AddRaider(UnitType type, float hpScale) {
    if (!IsUnitType(static_cast<int>(type))) return;
    if (!Defending()) {
        // A watched defence still showing its results hands the screen to the
        // new one, so the player is never left on a harbour nobody draws.
        const bool watched = Enabled() && mode == Mode::Defend && visible;
        Hide();
        SetEnabled(true);
        visible = watched;
        mode = Mode::Defend;
        if (const CityData* me = WorldData::Player()) {
            SetTarget(*me);
        } else {
            targetId = -1;
            targetNpc = -1;
        }
        phase = Phase::Fighting;
        queue.clear();
        raiderHp.clear();
        raidDelivered = false;
        defStolen = defBounty = defSunk = defArrived = 0;
        resultText.clear();
        spawnTimer = 0.0f;
        BuildScene();
    }
    queue.push_back(type);
    raiderHp.push_back(hpScale);
}

void CityBattle::RaidDelivered() {
    if (Defending()) raidDelivered = true;
}

void CityBattle::Watch(bool on) {
    if (!Enabled() || mode != Mode::Defend) return;
    visible = on;
    if (on) {
        SeaShimmer::Area = Rect{Origin.x, Origin.y, static_cast<float>(W), static_cast<float>(H)};
    } else {
        SeaShimmer::Area.reset();
    }
    UpdateSilence();
}

void CityBattle::SpawnRaider(UnitType t, float hpScale) {
    if (!field) return;
    const std::size_t g = static_cast<std::size_t>(Random::Range(0, 4));
    GameObject* object = GameObject::Create(std::string(Defs::Enemy(t).name), field->UnitsRoot());
    Enemy* ship = object->AddComponent<Enemy>();
    ship->Init(Defs::Enemy(t), field.get(), hpScale, 1.0f, false, field->CellCenter(Harbor::Outside[g]),
               Harbor::Gates[g], HarborTeam, route, false, -1);
    field->AddEnemy(ship);
}

void CityBattle::FinishDefense() {
    phase = Phase::Done;
    if (defArrived > 0) {
        resultText = fmt::Sub(
            "Your harbor sank {0} of {1} pirates (+{2} gold), but {3} reached the Fortress and stole {4} gold. Build "
            "more reefs and towers!",
            {std::to_string(defSunk), std::to_string(defSunk + defArrived), std::to_string(defBounty),
             std::to_string(defArrived), std::to_string(defStolen)});
    } else {
        resultText = fmt::Sub("Your harbor held! All {0} pirates that got in were sunk (+{1} gold bounty).",
                              {std::to_string(defSunk), std::to_string(defBounty)});
        Events::Add(EventAction::PiratesRepelled,
                    Vec2{static_cast<float>(Screen::Width()) / 2.0f, 0.3f * static_cast<float>(Screen::Height())});
    }
    WorldData::Save();
    if (DefenseOver) DefenseOver(resultText);
    if (!visible) Hide();
}

}  // namespace qv
