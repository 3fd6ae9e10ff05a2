/*
 * Sorts towers into those with a favoured ship type and those without, and turns that pairing into
 * a damage factor.
 */
#include "battle/balance.h"

namespace qv {

bool Balance::HasCounter(TowerType t) {
    switch (t) {
        case TowerType::Cannon:
        case TowerType::Harpoon:
        case TowerType::Bell:
        case TowerType::Colossus:
        case TowerType::Wyrm:
        case TowerType::Maw:
            return true;
        default:
            return false;
    }
}

UnitType Balance::StrongAgainst(TowerType t) {
    switch (t) {
        case TowerType::Cannon:
        case TowerType::Colossus:
            return UnitType::Boat;
        case TowerType::Harpoon:
        case TowerType::Maw:
            return UnitType::Kraken;
        default:
            return UnitType::Siren;
    }
}

float Balance::DamageMultiplier(TowerType tower, UnitType target) {
    // Must come first: StrongAgainst answers Siren for a Mortar, so without this test a Mortar
    // would deal 2.0 to Sirens instead of 1.0.
    if (!HasCounter(tower)) return 1.0f;
    return target == StrongAgainst(tower) ? 2.0f : 0.5f;
}

}  // namespace qv
