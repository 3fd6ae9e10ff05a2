// The player's city actions with their prices and refusals, the income, the
// power score and the newcomer rule.
#include <algorithm>
#include <string>

#include "battle/defs.h"
#include "platform/format.h"
#include "platform/numbers.h"
#include "world/bonuses.h"
#include "world/counter.h"
#include "world/economy.h"
#include "world/player_wallet.h"
#include "world/world_data.h"

namespace qv {

namespace {

// Changes the player's city and fleet in return for gold and Pearls, and scores how strong a city
// is. Each paid action follows the same order: find the target, check its limits, work out the
// price, check the funds, and only then pay, change the record and save. This order is what lets a
// refusal leave everything as it was. Income feeds the power score, and the power score feeds the
// newcomer rule.
constexpr const char* kTopLevel = "Already at the top level.";
constexpr const char* kNoTower = "There is no tower there.";
constexpr const char* kNoCity = "There is no city to improve.";

std::string Num(int value) { return std::to_string(value); }

bool ValidSlot(int slot) { return slot >= 0 && slot < CityData::SlotCount; }

// A negative type marks an empty slot. The range check must come first, as it guards the access.
bool HasTower(const CityData& c, int slot) { return ValidSlot(slot) && c.slotType[slot] >= 0; }

std::string NeedsGoldAndPearls(int gold, int pearls) {
    return fmt::Sub("Needs {0} gold and {1} Pearls.", {Num(gold), Num(pearls)});
}

// Reads S directly, so callers must have ruled out a null record first.
bool CanPay(int gold, int pearls) { return WorldData::S->gold >= gold && PlayerWallet::Pearls() >= pearls; }

// Takes the amounts without checking them; call it only after CanPay accepted the same two
// amounts, or the gold could go below zero.
void Pay(int gold, int pearls) {
    WorldData::S->gold -= gold;
    PlayerWallet::SpendPearls(pearls);
}

}  // namespace

int WorldData::BuildCost(const TowerDef& def) { return def.cost * 3; }

int WorldData::SlotUpgradeCost(const TowerDef& def, int level) {
    const float cost = static_cast<float>(def.cost);
    // The factor 3 is applied after rounding, so prices are multiples of 3. For a tower of cost
    // 100, the step from level 1 is 125 * 3 = 375 and the step from level 2 is 200 * 3 = 600.
    return num::RoundToInt(level == 1 ? 1.25f * cost : 2.0f * cost) * 3;
}

int WorldData::SlotSellValue(const TowerDef& def, int level) {
    // Adds up the build cost and the upgrades already made, using the same factors as
    // SlotUpgradeCost; the two must be changed together. At cost 100 and level 3 this is 100 + 125
    // + 200 = 425; 70% rounded down is 297, times 3 gives 891 of the 1275 gold spent.
    int spent = def.cost;
    if (level >= 2) spent += num::RoundToInt(1.25f * static_cast<float>(def.cost));
    if (level >= 3) spent += 2 * def.cost;
    return num::FloorToInt(0.7f * static_cast<float>(spent)) * 3;
}

int WorldData::HqUpgradeCost(int level) { return Economy::HqUpgradeCost(level); }

std::string WorldData::BuildTower(int slot, const TowerDef& def) {
    // A city found here also proves that S is set, so the slot actions use S without another
    // check.
    CityData* city = Player();
    if (!city) return kNoCity;
    if (!ValidSlot(slot)) return "Towers can't go there.";
    if (city->slotType[slot] >= 0) return "Something is already built there.";
    const int price = BuildCost(def);
    if (S->gold < price) return fmt::Sub("A {0} costs {1} gold.", {def.name, Num(price)});
    S->gold -= price;
    city->slotType[slot] = static_cast<int>(def.type);
    city->slotLevel[slot] = 1;
    Save();
    return "";
}

std::string WorldData::UpgradeTower(int slot) {
    CityData* city = Player();
    if (!city) return kNoCity;
    if (!HasTower(*city, slot)) return kNoTower;
    const int level = city->slotLevel[slot];
    if (level >= 3) return kTopLevel;
    // The price depends on the level before the upgrade, so it is worked out before the level
    // changes.
    const int price = SlotUpgradeCost(Defs::Tower(static_cast<TowerType>(city->slotType[slot])), level);
    if (S->gold < price) return fmt::Sub("Upgrading costs {0} gold.", {Num(price)});
    S->gold -= price;
    city->slotLevel[slot] = level + 1;
    Save();
    return "";
}

std::string WorldData::SellTower(int slot) {
    CityData* city = Player();
    if (!city) return kNoCity;
    if (!HasTower(*city, slot)) return kNoTower;
    // Stored gold may already sit at the top of the int range.
    S->gold = counter::Add(S->gold, SlotSellValue(Defs::Tower(static_cast<TowerType>(city->slotType[slot])), city->slotLevel[slot]));
    // Cleared after the refund, which still needs the type and level. Both are reset, so the slot
    // reads as empty and BuildTower accepts it again.
    city->slotType[slot] = -1;
    city->slotLevel[slot] = 0;
    Save();
    return "";
}

void WorldData::MoveTower(int from, int to) {
    CityData* city = Player();
    if (!city || !ValidSlot(from) || !ValidSlot(to) || from == to) return;
    // Type and level are swapped together so a tower keeps its level. An empty slot may take part,
    // which makes this a plain move; two towers change places.
    std::swap(city->slotType[from], city->slotType[to]);
    std::swap(city->slotLevel[from], city->slotLevel[to]);
    Save();
}

std::string WorldData::UpgradeFortress() {
    CityData* city = Player();
    if (!city) return kNoCity;
    if (city->hq >= 3) return kTopLevel;
    const int price = HqUpgradeCost(city->hq);
    if (S->gold < price) return fmt::Sub("Upgrading the Fortress costs {0} gold.", {Num(price)});
    S->gold -= price;
    city->hq += 1;
    Save();
    return "";
}

std::string WorldData::UpgradeBuilding(BuildingType t) {
    const int i = static_cast<int>(t);
    // The size check also covers a stored list that is shorter than the enum.
    if (!S || i < 0 || i >= static_cast<int>(S->buildings.size())) return kNoCity;
    const int level = S->buildings[i];
    if (level >= Economy::MaxBuildingLevel) return kTopLevel;
    const BuildingDef def = Bonuses::Building(t);
    const int gold = def.GoldCost(level);
    const int pearls = def.PearlCost(level);
    if (!CanPay(gold, pearls)) return NeedsGoldAndPearls(gold, pearls);
    Pay(gold, pearls);
    S->buildings[i] = level + 1;
    Save();
    return "";
}

std::string WorldData::UpgradeShip(UnitType t) {
    const int i = static_cast<int>(t);
    if (!S || i < 0 || i >= static_cast<int>(S->shipLevels.size())) return kNoCity;
    const int level = S->shipLevels[i];
    if (level >= Economy::MaxShipLevel) return kTopLevel;
    // The cap is checked after the absolute top level, so a finished ship is not told to upgrade
    // the Shipyard. A ship at level 4 under a cap of 4 is asked for Shipyard level 5.
    if (level >= Bonuses::ShipLevelCap()) return fmt::Sub("Upgrade the Shipyard to level {0} first.", {Num(level + 1)});
    const int gold = Bonuses::ShipUpgradeGold(level);
    const int pearls = Bonuses::ShipUpgradePearls(level);
    if (!CanPay(gold, pearls)) return NeedsGoldAndPearls(gold, pearls);
    Pay(gold, pearls);
    S->shipLevels[i] = level + 1;
    Save();
    return "";
}

std::string WorldData::DoResearch(ResearchType t) {
    const int i = static_cast<int>(t);
    if (!S || i < 0 || i >= static_cast<int>(S->research.size())) return kNoCity;
    // Checked before the Admiralty level and the price, so finished research is not reported as
    // locked or too expensive.
    if (Bonuses::Has(t)) return "Already researched.";
    const ResearchDef def = Bonuses::ResearchOf(t);
    if (Bonuses::Level(BuildingType::Admiralty) < def.admiralty) {
        return fmt::Sub("Needs Admiralty level {0}.", {Num(def.admiralty)});
    }
    if (!CanPay(def.gold, def.pearls)) return NeedsGoldAndPearls(def.gold, def.pearls);
    Pay(def.gold, def.pearls);
    // Stored as 1 rather than counted up; PowerOf multiplies this value by 80.
    S->research[i] = 1;
    Save();
    return "";
}

float WorldData::Income() {
    const CityData* city = Player();
    if (!city) return 0.0f;
    // Only the Fortress level and the bonuses count; towers add nothing to the income.
    return Economy::BaseIncome(city->hq) * Bonuses::IncomeMultiplier();
}

int WorldData::PowerOf(const CityData& c) {
    float p = 150.0f * static_cast<float>(c.hq);
    // Uses the shorter of the two lists, so a difference in length cannot lead past the end of
    // either.
    const size_t slots = std::min(c.slotType.size(), c.slotLevel.size());
    for (size_t i = 0; i < slots; ++i) {
        // Fortress level 2 with towers at levels 1 and 3 gives 300 + 60 + 180 = 540 before the
        // income part.
        if (c.slotType[i] >= 0) p += 60.0f * static_cast<float>(c.slotLevel[i]);
    }
    // Buildings, research, ships and trophies are stored once for the player, not per city, so
    // other cities are scored by their Fortress, towers and base income without bonuses.
    if (c.isPlayer && S) {
        p += 20.0f * Income();
        for (int level : S->buildings) p += 40.0f * static_cast<float>(level);
        for (int done : S->research) p += 80.0f * static_cast<float>(done);
        for (int level : S->shipLevels) p += 30.0f * static_cast<float>(level);
        p += 60.0f * static_cast<float>(S->trophies);
    } else {
        p += 20.0f * Economy::BaseIncome(c.hq);
    }
    return num::RoundToInt(p);
}

bool WorldData::IsNewcomer(const CityData& c) { return Now() < c.newUntil; }

bool WorldData::TooStrongFor(const CityData& attacker, const CityData& target) {
    // Protects only newcomers, and only from a clearly stronger attacker: for a target of power
    // 1000 the limit is 1200, so an attacker at 1200 is still allowed and one at 1201 is too
    // strong.
    return IsNewcomer(target) &&
           static_cast<float>(PowerOf(target)) * NewcomerMargin < static_cast<float>(PowerOf(attacker));
}

}  // namespace qv
