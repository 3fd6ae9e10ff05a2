#pragma once
// The counter rules between towers and ships: a tower with a counter deals
// double damage to the ship type it beats and half to the other two.
#include "battle/tower_type.h"
#include "battle/unit_type.h"

namespace qv {

class Balance {
public:
    static bool HasCounter(TowerType t);
    // Meaningful only where HasCounter holds.
    static UnitType StrongAgainst(TowerType t);
    static float DamageMultiplier(TowerType tower, UnitType target);
};

}  // namespace qv
