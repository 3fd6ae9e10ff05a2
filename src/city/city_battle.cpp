#include "city/city_battle.h"

#include "app/sea_shimmer.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "world/city_data.h"

namespace qv {

void CityBattle::Init(Camera* camera, float originY) {
    cam = camera;
    Origin = Vec3{0.0f, originY, 0.0f};
    Hide();
}

void CityBattle::Open(const CityData& city) {
    targetId = city.id;
    mode = Mode::Attack;
    phase = Phase::Deploy;
    visible = true;
    SetEnabled(true);
}

void CityBattle::OpenEditor() {
    mode = Mode::Edit;
    phase = Phase::Deploy;
    visible = true;
    SetEnabled(true);
}

void CityBattle::Hide() {
    if (GameObject* r = root.Get()) r->Destroy();
    root.Reset();
    SetEnabled(false);
    if (visible) SeaShimmer::Area.reset();
}

void CityBattle::Watch(bool on) {
    if (!Enabled() || mode != Mode::Defend) return;
    visible = on;
    if (on) {
        SeaShimmer::Area = Rect{Origin.x, Origin.y, static_cast<float>(W), static_cast<float>(H)};
    } else {
        SeaShimmer::Area.reset();
    }
}

// Early version for the map's raids: the defence is counted but not yet fought.
void CityBattle::AddRaider(UnitType type, float hpScale) {
    if (!Defending()) {
        Hide();
        SetEnabled(true);
        visible = false;
        mode = Mode::Defend;
        phase = Phase::Fighting;
        raiders = 0;
        raidDelivered = false;
    }
    ++raiders;
}

void CityBattle::RaidDelivered() {
    if (Defending()) raidDelivered = true;
}

}  // namespace qv
