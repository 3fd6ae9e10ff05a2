/*
 * Turns the saved levels and research into the numbers the game plays with. Level, Has and
 * ShipLevel read the world record through Entry, and the factor methods build on those three,
 * multiplying in relic, event and shop factors where they apply. Since nothing is stored here, a
 * change to the record shows in the next call.
 */
#include "world/bonuses.h"

#include <algorithm>

#include "battle/defs.h"
#include "world/events.h"
#include "world/relics.h"
#include "world/shop.h"
#include "world/world_data.h"

namespace qv {

namespace {
// A stored entry, 0 when there is no record or the index is out of range.
int Entry(const std::vector<int>& values, int i) {
    // The lower bound is tested first, so the index is known to be in range before it is used. A
    // list shorter than its enum reads as level 0 for the missing entries.
    return i >= 0 && i < static_cast<int>(values.size()) ? values[i] : 0;
}
float Lv(BuildingType t) { return static_cast<float>(Bonuses::Level(t)); }
}  // namespace

int BuildingDef::GoldCost(int level) const { return Economy::BuildingGold(gold, level); }
int BuildingDef::PearlCost(int level) const { return Economy::BuildingPearls(pearls, level); }

BuildingDef Bonuses::Building(BuildingType t) {
    const int i = static_cast<int>(t);
    // An index outside the table yields a definition that carries only the type, with the other
    // fields at their defaults.
    return i >= 0 && i < BuildingTypeCount ? Buildings[i] : BuildingDef{.type = t};
}

ResearchDef Bonuses::ResearchOf(ResearchType t) {
    for (const ResearchDef& r : Research) {
        if (r.type == t) return r;
    }
    // Reached when no row has this type; the caller still gets a definition with the type set.
    return ResearchDef{.type = t};
}

int Bonuses::Level(BuildingType t) { return WorldData::S ? Entry(WorldData::S->buildings, static_cast<int>(t)) : 0; }

bool Bonuses::Has(ResearchType t) { return WorldData::S && Entry(WorldData::S->research, static_cast<int>(t)) > 0; }

int Bonuses::ShipLevel(UnitType t) { return WorldData::S ? Entry(WorldData::S->shipLevels, static_cast<int>(t)) : 0; }

int Bonuses::ShipLevelCap() { return std::min(Level(BuildingType::Shipyard), MaxShipLevel); }

int Bonuses::ShipUpgradeGold(int level) { return Economy::ShipGold(level); }
int Bonuses::ShipUpgradePearls(int level) { return Economy::ShipPearls(level); }

std::vector<TowerDef> Bonuses::CityTowers() {
    std::vector<TowerDef> list{Defs::Tower(TowerType::Cannon), Defs::Tower(TowerType::Harpoon),
                               Defs::Tower(TowerType::Bell), Defs::Tower(TowerType::Lighthouse)};
    // Researched towers are appended after the four basic ones in this fixed order, whatever order
    // they were researched in.
    if (Has(ResearchType::Whirlpool)) list.push_back(Defs::Tower(TowerType::Whirlpool));
    if (Has(ResearchType::Mortar)) list.push_back(Defs::Tower(TowerType::Mortar));
    if (Has(ResearchType::Spring)) list.push_back(Defs::Tower(TowerType::Spring));
    return list;
}

float Bonuses::IncomeMultiplier() {
    const int trophies = WorldData::S ? WorldData::S->trophies : 0;
    // Keeps the trophy share between zero and its ceiling, so a negative count cannot cut income.
    const float t = static_cast<float>(std::clamp(trophies, 0, Economy::MaxTrophies));
    // Dock and trophy shares are added together before the relic factor multiplies the sum.
    return Relics::Income() * (1.0f + Economy::DockPerLevel * Lv(BuildingType::Dock) + Economy::TrophyBonus * t);
}

float Bonuses::UpgradeEffect() { return 1.0f + 0.15f * Lv(BuildingType::Workshop); }
float Bonuses::SupportMultiplier() { return 1.0f + 0.15f * Lv(BuildingType::Beacon); }
float Bonuses::SlowMultiplier() { return 1.0f + 0.06f * Lv(BuildingType::SeaWall); }
float Bonuses::FireRateMultiplier() { return Has(ResearchType::RapidReload) ? 1.15f : 1.0f; }

float Bonuses::TroopHealth() {
    return (Has(ResearchType::IronHulls) ? 1.15f : 1.0f) *
           (Relics::ShipHealth() * (1.0f + 0.08f * Lv(BuildingType::Shipyard)));
}

// Falls by 4 points per Shipyard level: level 10 gives 0.6 before relics.
float Bonuses::TrainCostMultiplier() { return Relics::TrainCost() * (1.0f - 0.04f * Lv(BuildingType::Shipyard)); }
float Bonuses::TroopRegen() { return Has(ResearchType::SeaMedics) ? 0.02f : 0.0f; }
int Bonuses::TeleportCost() { return Has(ResearchType::TeleportBeacon) ? 200 : 400; }
float Bonuses::CatchRewardMultiplier() { return Has(ResearchType::TreasureMaps) ? 1.25f : 1.0f; }
float Bonuses::VaultMultiplier() { return 1.0f + Economy::TreasuryVaultPerLevel * Lv(BuildingType::Treasury); }
float Bonuses::TreasureMultiplier() { return 1.0f + Economy::TreasuryTreasurePerLevel * Lv(BuildingType::Treasury); }

float Bonuses::IslandMultiplier() {
    return Relics::IslandGold() * TreasureMultiplier() * (Has(ResearchType::GoldenNets) ? 1.3f : 1.0f);
}

float Bonuses::HideoutLootMultiplier() {
    return Relics::HideoutLoot() * Events::HideoutLootMul() * (Has(ResearchType::PirateCharts) ? 1.5f : 1.0f);
}

float Bonuses::PirateRaidSize() { return Has(ResearchType::PirateCharts) ? 0.75f : 1.0f; }

float Bonuses::BossRewardMultiplier() {
    return Relics::MonsterLoot() * (Has(ResearchType::MonsterHunters) ? 1.3f : 1.0f);
}

float Bonuses::ShipHealth(UnitType t) {
    // Stacks on the fleet-wide factor. With Iron Hulls, Shipyard 5 and ship level 2 it is 1.15 *
    // 1.4 * 1.2 = 1.932, times the relic factor.
    return TroopHealth() * (1.0f + 0.1f * static_cast<float>(ShipLevel(t)));
}

float Bonuses::ShipSpeed(UnitType t) {
    return Relics::ShipSpeed() * (1.0f + 0.03f * static_cast<float>(ShipLevel(t))) *
           (Has(ResearchType::SwiftSails) ? 1.1f : 1.0f) * Shop::TailwindSpeed();
}

float Bonuses::TowerDamageMultiplier(TowerType t) {
    switch (t) {
        case TowerType::Cannon:
        case TowerType::Harpoon:
        case TowerType::Bell:
        case TowerType::Mortar:
            // Armory level 5 gives these four towers 1.4; the Fortress follows the Sea Wall
            // instead, and other types stay at 1.
            return 1.0f + 0.08f * Lv(BuildingType::Armory);
        case TowerType::Fortress:
            return 1.0f + 0.12f * Lv(BuildingType::SeaWall);
        default:
            return 1.0f;
    }
}

int Bonuses::TrainCost(UnitType t) {
    // Rounds after multiplying and never goes below 1, so no discount makes a ship free.
    return std::max(1, num::RoundToInt(TrainCostMultiplier() * static_cast<float>(Defs::Enemy(t).trainCost)));
}

}  // namespace qv
