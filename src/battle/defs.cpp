/*
 * Looks up rows of the constant ship and tower tables by enum value and picks each tower's display
 * colour, borrowing ship colours for the basic counter towers.
 */
#include "battle/defs.h"

#include "battle/balance.h"

namespace qv {

EnemyDef Defs::Enemy(UnitType t) {
    const int i = static_cast<int>(t);
    // The range test guards the array index; the fallback row keeps the odd number as its type,
    // with zero hp and speed.
    return IsUnitType(i) ? Enemies[i] : EnemyDef{.type = t};
}

TowerDef Defs::Tower(TowerType t) {
    const int i = static_cast<int>(t);
    return IsTowerType(i) ? Towers[i] : TowerDef{.type = t};
}

Color Defs::TowerColor(TowerType t) {
    switch (t) {
        case TowerType::Cannon:
        case TowerType::Harpoon:
        case TowerType::Bell:
            // A Cannon takes the Boat's brown, so the colour shows what it beats.
            return Enemy(Balance::StrongAgainst(t)).color.WithAlpha(1.0f);
        case TowerType::Reef: return ReefColor;
        case TowerType::Lighthouse: return {1.0f, 0.82f, 0.3f, 1.0f};
        case TowerType::Whirlpool: return {0.35f, 0.6f, 1.0f, 1.0f};
        case TowerType::Fortress: return {0.95f, 0.9f, 0.75f, 1.0f};
        case TowerType::Mortar: return {0.95f, 0.45f, 0.3f, 1.0f};
        case TowerType::Spring: return {0.45f, 0.95f, 0.55f, 1.0f};
        case TowerType::Leviathan: return {0.5f, 1.0f, 0.6f, 1.0f};
        case TowerType::Colossus: return {1.0f, 0.5f, 0.45f, 1.0f};
        case TowerType::Wyrm: return {0.7f, 0.92f, 1.0f, 1.0f};
        case TowerType::Maw: return {0.75f, 0.45f, 1.0f, 1.0f};
    }
    // Reached only by a number that names no tower type.
    return Color::White();
}

}  // namespace qv
