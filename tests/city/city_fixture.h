#pragma once
// A city battle on a generated world in an in-memory store, stepped headless
// by the engine rig with the main camera. No pictures and no font: every
// sprite is its fallback shape and texts are laid out without glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "app/juice.h"
#include "app/sea_shimmer.h"
#include "battle/enemy.h"
#include "battle/sea_field.h"
#include "city/city_battle.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "support/engine_rig.h"
#include "support/gui_rig.h"
#include "support/screen_rig.h"
#include "world/world_data.h"

namespace qv::test {

class CityRig : public ScreenRig {
public:
    explicit CityRig(RigOptions options = {})
        : ScreenRig({.artFolder = "qv_city_no_art", .loadFont = false, .seed = 3, .rig = options}) {
        Juice::Create(host);
        battle = host->AddComponent<CityBattle>();
        battle->Init(camera, -100.0f);
        WorldData::Away.fill(0);
    }
    ~CityRig() {
        WorldData::Away.fill(0);
        SeaShimmer::Area.reset();
    }

    // A rival city of the generated world (in a clan, not the player's).
    static CityData& Rival() {
        for (CityData& c : WorldData::S->cities) {
            if (!c.isPlayer && c.clan >= 0) return c;
        }
        return WorldData::S->cities.back();
    }
    static void SetArmy(int boats, int krakens, int sirens) { WorldData::S->army = {boats, krakens, sirens}; }
    static std::array<int, 3> Army() { return {WorldData::S->army[0], WorldData::S->army[1], WorldData::S->army[2]}; }

    // The live ships on the battle's board.
    std::vector<Enemy*> Ships() const {
        std::vector<Enemy*> out;
        if (!battle->field) return out;
        for (const Handle<Enemy>& h : battle->field->Enemies()) {
            if (Enemy* e = h.Get()) out.push_back(e);
        }
        return out;
    }
    void SinkAll() {
        for (Enemy* e : Ships()) e->TakeDamage(1e6f);
    }
    void ArriveAll() {
        for (Enemy* e : Ships()) {
            battle->field->EnemyEscaped(*e);
            e->gameObject.Destroy();
        }
    }

    CityBattle* battle = nullptr;
};

}  // namespace qv::test
