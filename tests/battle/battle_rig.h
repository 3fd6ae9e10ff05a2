#pragma once
// A headless engine on the virtual clock for the battle tests, and helpers
// that put towers and ships on a sea field the way the screens do.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/sprite_factory.h"
#include "battle/defs.h"
#include "battle/enemy.h"
#include "battle/sea_field.h"
#include "battle/tower.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/time.h"
#include "world/world_data.h"

namespace qv::test {

class BattleTest : public ::testing::Test {
protected:
    static constexpr double FrameStep = 1.0 / 60.0;

    void SetUp() override {
        Clock::UseVirtual(1.7e9, FrameStep);
        Random::Seed(11);
        WorldData::Reset();
        // No pictures: every sprite is its fallback shape in its own colour.
        SpriteFactory::Reset((std::filesystem::temp_directory_path() / "qv_battle_no_art").string());
        engine_ = std::make_unique<Engine>();
        // The first frame has no time; later frames last FrameStep each.
        engine_->Step();
    }
    void TearDown() override {
        engine_.reset();
        WorldData::Reset();
        SpriteFactory::Reset();
        Time::SetTimeScale(1.0f);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Step();
    }

    // Owner's order: object at the tile's centre, Init, SetLevel, on the board.
    static Tower* AddTower(SeaField& field, TowerType type, Cell tile, int team, int level = 1, bool mine = false) {
        GameObject* object = GameObject::Create(std::string(Defs::Tower(type).name), field.UnitsRoot());
        object->transform.SetPosition(field.CellCenter(tile));
        Tower* tower = object->AddComponent<Tower>();
        tower->Init(Defs::Tower(type), &field, tile, team, mine);
        tower->SetLevel(level);
        field.Towers.emplace_back(tower);
        field.Blocked.Set(tile, true);
        if (tower->Def.isWall) field.Reef.Set(tile, true);
        return tower;
    }

    static Enemy* AddShip(SeaField& field, UnitType type, Cell first, Vec3 spawn, int targetTeam, int route,
                          int attackerTeam = -1, bool elite = false, float speedScale = 1.0f) {
        GameObject* object = GameObject::Create(std::string(Defs::Enemy(type).name), field.UnitsRoot());
        Enemy* ship = object->AddComponent<Enemy>();
        ship->Init(Defs::Enemy(type), &field, 1.0f, speedScale, elite, spawn, first, targetTeam, route, false, attackerTeam);
        field.AddEnemy(ship);
        return ship;
    }

    std::unique_ptr<Engine> engine_;
};

}  // namespace qv::test
