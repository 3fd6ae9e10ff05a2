#pragma once
// One sea monster kind: looks, bite, health and reward multipliers and its
// weak and strong ship types.
#include <string_view>

#include "battle/tower_type.h"
#include "platform/color.h"
#include "world/relic_set.h"

namespace qv {

struct MonsterDef {
    std::string_view name{};
    std::string_view art{};    // picture of the living monster
    std::string_view icon{};   // GUI icon
    std::string_view power{};  // what it does, shown in its panel
    Color glow{};              // drawn under the living monster
    Color deadTint{};          // tint of its remains while slain
    TowerType attack = TowerType::Leviathan;  // definition of its bite
    float hpMul = 1.0f;        // over the Leviathan health curve
    float goldMul = 1.0f;
    float pearlMul = 1.0f;
    int weakTo = -1;           // UnitType whose siege damage is doubled, -1 none
    int resists = -1;          // UnitType whose siege damage is halved, -1 none
    std::string_view weakWhy{};
    RelicSet relics = RelicSet::Leviathan;  // the set a kill may drop
    bool trophy = false;       // a kill gives a trophy
    int tentacles = 0;         // above 0: bites from two more cells beside its centre
};

}  // namespace qv
