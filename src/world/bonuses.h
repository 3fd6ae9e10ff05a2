/*
 * Pairs constant tables of prices and texts with static methods that work out the current effect.
 * A building's effect text is a function of its level, so a caller can ask for the text of a level
 * the player has not reached. Several percentages are written twice, once in these texts and once
 * as a factor in bonuses.cpp, and both must be changed together: 8 * l for the Armory matches
 * 0.08f there. The Dock and Treasury texts take theirs from Economy, so they follow it by
 * themselves.
 */
#pragma once
// The city's buildings and research and every bonus factor of the game,
// computed anew from WorldData::S on each call; nothing is cached. Relic,
// event and spell factors multiply in. Without a world record every level
// reads 0 and nothing is researched.
#include <array>
#include <string>
#include <vector>

#include "battle/tower_def.h"
#include "battle/unit_type.h"
#include "platform/format.h"
#include "platform/numbers.h"
#include "world/building_def.h"
#include "world/economy.h"
#include "world/research_def.h"

namespace qv {

// Has no state and only static members, so no object of it is needed.
class Bonuses {
public:
    static constexpr int MaxBuildingLevel = 10;
    // Upper limit of ShipLevelCap; below it the Shipyard level decides.
    static constexpr int MaxShipLevel = 10;

    // Index = BuildingType.
    static constexpr std::array<BuildingDef, BuildingTypeCount> Buildings{{
        {.type = BuildingType::Dock, .name = "Trading Dock", .icon = "bld_dock", .gold = 300, .pearls = 5,
         .effect = [](int l) {
             // Rounded rather than cut off, because a float product can land just under a whole
             // number and would then show one percent too little.
             return fmt::Sub("+{0}% gold", {std::to_string(num::RoundToInt(Economy::DockPerLevel * static_cast<float>(l) * 100.0f))});
         }},
        {.type = BuildingType::Armory, .name = "Armory", .icon = "bld_armory", .gold = 400, .pearls = 10,
         .effect = [](int l) { return fmt::Sub("+{0}% attack tower damage", {std::to_string(8 * l)}); }},
        {.type = BuildingType::SeaWall, .name = "Sea Wall", .icon = "bld_seawall", .gold = 400, .pearls = 10,
         .effect = [](int l) {
             // Level 3 reads "+36% Fortress damage, +18% slowing", in line with
             // TowerDamageMultiplier and SlowMultiplier.
             return fmt::Sub("+{0}% Fortress damage, +{1}% slowing", {std::to_string(12 * l), std::to_string(6 * l)});
         }},
        {.type = BuildingType::Beacon, .name = "Beacon", .icon = "bld_beacon", .gold = 350, .pearls = 10,
         .effect = [](int l) { return fmt::Sub("+{0}% Lighthouse and Spring power", {std::to_string(15 * l)}); }},
        {.type = BuildingType::Workshop, .name = "Workshop", .icon = "bld_workshop", .gold = 500, .pearls = 15,
         .effect = [](int l) { return fmt::Sub("+{0}% from every tower upgrade", {std::to_string(15 * l)}); }},
        {.type = BuildingType::Shipyard, .name = "Shipyard", .icon = "bld_shipyard", .gold = 450, .pearls = 10,
         .effect = [](int l) {
             // Level 5 reads "+40% ship health, -20% training cost"; relics and research come on
             // top and are not part of the text.
             return fmt::Sub("+{0}% ship health, -{1}% training cost", {std::to_string(8 * l), std::to_string(4 * l)});
         }},
        {.type = BuildingType::Admiralty, .name = "Admiralty", .icon = "bld_admiralty", .gold = 600, .pearls = 20,
         .effect = [](int l) {
             // Level 0 has no research level to name, so it tells what building the Admiralty
             // brings.
             return l == 0 ? std::string("unlocks research") : fmt::Sub("research level {0}", {std::to_string(l)});
         }},
        {.type = BuildingType::Treasury, .name = "Treasury", .icon = "bld_treasury", .gold = 350, .pearls = 5,
         .effect = [](int l) {
             const float lf = static_cast<float>(l);
             return fmt::Sub("+{0}% vault size, +{1}% treasure",
                             {std::to_string(num::RoundToInt(Economy::TreasuryVaultPerLevel * lf * 100.0f)),
                              std::to_string(num::RoundToInt(Economy::TreasuryTreasurePerLevel * lf * 100.0f))});
         }},
    }};

    // Display order; searched by type (ResearchOf).
    static constexpr std::array<ResearchDef, ResearchTypeCount> Research{{
        {ResearchType::Whirlpool, "Whirlpool", "turret_whirlpool", "New tower: slows ships", 1, 500, 15},
        {ResearchType::TeleportBeacon, "Teleport Beacon", "icon_teleport", "Teleports cost half", 1, 600, 10},
        {ResearchType::SwiftSails, "Swift Sails", "icon_rally", "Your ships sail 10% faster", 1, 700, 15},
        {ResearchType::IronHulls, "Iron Hulls", "icon_shield", "Your ships +15% health", 1, 800, 20},
        {ResearchType::RapidReload, "Rapid Reload", "icon_reload", "Your towers fire 15% faster", 2, 1200, 30},
        {ResearchType::GoldenNets, "Golden Nets", "icon_expedition", "+30% treasure island loot", 2, 1000, 25},
        {ResearchType::PirateCharts, "Pirate Charts", "icon_pirate", "Smaller pirate raids, +50% hideout loot", 2, 1400, 30},
        {ResearchType::Mortar, "Storm Mortar", "turret_mortar", "New tower: hits groups", 2, 1500, 40},
        {ResearchType::Spring, "Healing Spring", "turret_spring", "New tower: heals ships and the Catch", 3, 2000, 50},
        {ResearchType::SeaMedics, "Sea Medics", "icon_heal", "Your ships heal while sailing", 3, 2000, 50},
        {ResearchType::MonsterHunters, "Monster Hunters", "icon_boss", "+30% sea monster rewards", 3, 2500, 60},
        {ResearchType::TreasureMaps, "Treasure Maps", "icon_map", "+25% Catch rewards", 4, 3000, 80},
    }};

    // Table access.
    static BuildingDef Building(BuildingType t);
    // Searches by type because the rows above are in display order, so the enum value must not be
    // used as an index.
    static ResearchDef ResearchOf(ResearchType t);
    static int Level(BuildingType t);
    static bool Has(ResearchType t);
    static int ShipLevel(UnitType t);
    // Level 4 of the Shipyard allows ships up to level 4; without a Shipyard the cap is 0.
    static int ShipLevelCap();
    static int ShipUpgradeGold(int level);
    static int ShipUpgradePearls(int level);
    // Towers the player may build in city slots and the harbour, in fixed order.
    static std::vector<TowerDef> CityTowers();

    // Bonus factors.
    static float IncomeMultiplier();
    static float UpgradeEffect();
    static float SupportMultiplier();
    // Runs from 1 at Sea Wall level 0 to 1.6 at level 10.
    static float SlowMultiplier();
    static float FireRateMultiplier();
    // The part shared by all ship types. ShipHealth already contains it, so multiplying the two
    // would count the Shipyard and Iron Hulls twice.
    static float TroopHealth();
    static float TrainCostMultiplier();
    // A rate and not a multiplier: 0 means no healing, and Sea Medics makes it 0.02.
    static float TroopRegen();
    // A price, 400 or 200 once Teleport Beacon is researched, unlike the factors around it.
    static int TeleportCost();
    static float CatchRewardMultiplier();
    static float VaultMultiplier();
    static float TreasureMultiplier();
    // Already includes TreasureMultiplier, so do not apply that one again to island loot.
    static float IslandMultiplier();
    static float HideoutLootMultiplier();
    // Below 1 is the bonus here: Pirate Charts brings it to 0.75, and the same research raises
    // HideoutLootMultiplier by half.
    static float PirateRaidSize();
    static float BossRewardMultiplier();
    static float ShipHealth(UnitType t);
    // Multiplies the ship's own level, Swift Sails, relics and the shop's tailwind, so each one
    // raises the effect of the others.
    static float ShipSpeed(UnitType t);
    static float TowerDamageMultiplier(TowerType t);
    // The final price of one ship with TrainCostMultiplier already applied.
    static int TrainCost(UnitType t);
};

}  // namespace qv
