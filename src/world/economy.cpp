/*
 * Computes prices, rewards and level steps from the arguments and the constants of Economy;
 * ClanSpoilsPearls alone draws a random number. Only the boss factor, the chest Pearls and the
 * level-up Pearls cap a high level.
 */
#include "world/economy.h"

#include <algorithm>

#include "platform/numbers.h"
#include "platform/random.h"

namespace qv {

float Economy::BaseIncome(int hq) { return 0.6f + 0.45f * static_cast<float>(hq); }

int Economy::HqUpgradeCost(int level) { return level == 1 ? 2000 : 8000; }

// Level 0 costs the plain base; a base of 100 at level 2 costs 2.8 * 2.8 * 100 = 784.
int Economy::BuildingGold(int baseGold, int level) {
    return num::RoundToInt(num::Pow(BuildingGoldGrowth, static_cast<float>(level)) * static_cast<float>(baseGold));
}

int Economy::BuildingPearls(int basePearls, int level) {
    return num::RoundToInt(num::Pow(static_cast<float>(level) + 1.0f, PearlCostPower) * static_cast<float>(basePearls));
}

int Economy::ShipGold(int level) { return num::RoundToInt(num::Pow(2.4f, static_cast<float>(level)) * 300.0f); }

int Economy::ShipPearls(int level) {
    return num::RoundToInt(num::Pow(static_cast<float>(level) + 1.0f, PearlCostPower) * 6.0f);
}

float Economy::BossLevelFactor(int level) {
    return 1.0f + 0.35f * static_cast<float>(std::min(level, BossMaxLevel) - 1);
}

int Economy::IslandGold(int level) { return 200 + 40 * level; }

// Integer division makes steps: 1 Pearl for levels 1 to 19, 2 from level 20, 3 from level 40 on.
int Economy::ChestPearls(int captainLevel) { return std::min(captainLevel, 40) / 20 + 1; }

int Economy::ClanSpoilsPearls() { return Random::Range(0, 3); }

int Economy::LevelUpPearls(int level) { return level < 25 ? level + 5 : 30; }

int Economy::XpToNext(int level) { return num::RoundToInt(80.0f * num::Pow(static_cast<float>(level), 1.6f)); }

// Kills and time are rounded down separately: 60 kills in 95 seconds give 2 + 3 = 5.
int Economy::EndlessPearls(float seconds, int kills) { return kills / 25 + num::FloorToInt(seconds / 30.0f); }

}  // namespace qv
