/*
 * Works out from the type alone which towers count as monsters or turn their turret, and which
 * picture names they use.
 */
#include "battle/tower_def.h"

namespace qv {

bool TowerDef::IsMonster() const {
    return type == TowerType::Leviathan || type == TowerType::Colossus || type == TowerType::Wyrm || type == TowerType::Maw;
}

bool TowerDef::TurretTurns() const {
    return type == TowerType::Cannon || type == TowerType::Harpoon || type == TowerType::Fortress;
}

std::string TowerDef::TurretArt() const {
    if (IsMonster()) return "turret_bell";
    return "turret_" + std::string(LowerName(type));
}

// The listed types borrow the shot picture of Cannon, Bell or Harpoon; a Lighthouse reaches the
// default and gives "shot_lighthouse".
std::string TowerDef::ShotArt() const {
    switch (type) {
        case TowerType::Fortress:
        case TowerType::Mortar:
        case TowerType::Colossus:
            return "shot_cannon";
        case TowerType::Leviathan:
        case TowerType::Wyrm:
            return "shot_bell";
        case TowerType::Maw:
            return "shot_harpoon";
        default:
            return "shot_" + std::string(LowerName(type));
    }
}

}  // namespace qv
