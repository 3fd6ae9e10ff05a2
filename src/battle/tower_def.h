#pragma once
// One tower type: a plain value record, copied on every lookup (Defs::Tower).
// The derived properties are computed from type and damage, never stored.
#include <string>
#include <string_view>

#include "battle/tower_type.h"

namespace qv {

struct TowerDef {
    TowerType type = TowerType::Cannon;
    std::string_view name{};
    int cost = 0;            // base price; a city slot or harbour piece costs three times it
    float range = 0.0f;      // reach in world units at level 1
    float fireRate = 0.0f;   // shots per second at level 1
    float damage = 0.0f;     // damage of one shot at level 1
    bool isWall = false;     // a reef: blocks surface ships, never acts
    std::string_view blurb{};
    float boost = 0.0f;      // damage bonus given to nearby towers (0.3 = +30 %)
    float slow = 0.0f;       // share of speed taken from ships in range
    float splash = 0.0f;     // area radius of a shot in world units, 0 = single target
    float heal = 0.0f;       // share of maximum hit points one pulse restores

    bool Shoots() const { return damage > 0.0f; }
    bool IsMonster() const;
    bool TurretTurns() const;
    std::string TurretArt() const;
    std::string ShotArt() const;
};

}  // namespace qv
