#pragma once
// One ship type: a plain value record, copied on every lookup (Defs::Enemy).
#include <string_view>

#include "app/shape.h"
#include "battle/unit_type.h"
#include "platform/color.h"

namespace qv {

struct EnemyDef {
    UnitType type = UnitType::Boat;
    std::string_view name{};
    float hp = 0.0f;     // hit points before any scaling
    float speed = 0.0f;  // cells (world units) per second
    int reward = 0;      // gold for sinking one
    Color color{};      // fallback body colour and sinking effect
    Shape shape = Shape::Square;
    float size = 0.0f;   // scale in world units
    std::string_view art{};
    bool divesUnderReefs = false;
    int siege = 0;       // damage dealt on reaching the goal
    int trainCost = 0;   // base gold of training one
};

}  // namespace qv
