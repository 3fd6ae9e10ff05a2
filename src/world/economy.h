/*
 * Gathers the numbers that tune the economy and declares the static formulas built on them.
 * Progress takes its level steps, vault size and chest rewards from here and clamps the captain
 * level before it asks for them. The results are worked out on demand, so a changed constant acts
 * on existing worlds too.
 */
#pragma once
// Balance constants and pure formulas of the economy. Reads no state.
// Rounded results round the single-precision value half to even; powers are
// single-precision powers.
#include <array>

namespace qv {

class Economy {
public:
    static constexpr float DockPerLevel = 0.12f;
    static constexpr float TrophyBonus = 0.05f;
    static constexpr int MaxTrophies = 10;
    // Progress::VaultMax turns this into seconds: at 1 gold a second the vault holds 2 * 3600 =
    // 7200 before bonuses.
    static constexpr float VaultHours = 2.0f;
    static constexpr float TreasuryVaultPerLevel = 0.15f;
    static constexpr float TreasuryTreasurePerLevel = 0.05f;
    static constexpr int MaxBuildingLevel = 10;
    static constexpr int MaxShipLevel = 10;
    static constexpr float BuildingGoldGrowth = 2.8f;
    // Exponent shared by BuildingPearls and ShipPearls, so a change moves both price curves.
    static constexpr float PearlCostPower = 2.4f;
    static constexpr float BossRespawn = 43200.0f;
    // BossLevelFactor stops growing here: 1 + 0.35 * 9 = 4.15 for level 10 and above.
    static constexpr int BossMaxLevel = 10;
    static constexpr float BossGold = 1500.0f;
    static constexpr float BossLeadGold = 300.0f;
    static constexpr float BossPearls = 6.0f;
    static constexpr float BossLeadPearls = 2.0f;
    static constexpr float BossClanGold = 150.0f;
    static constexpr float BossClanPearls = 1.0f;
    static constexpr float IslandRestock = 7200.0f;
    static constexpr int IslandPearls = 2;
    static constexpr double HideoutRebuild = 21600.0;
    static constexpr int HideoutPearlsPerHq = 1;
    static constexpr double CityShield = 14400.0;
    static constexpr int CityPearlsPerHq = 3;
    // Sets the wait after an opened chest and also the longest wait Progress::Repair lets a record
    // keep, 20 * 60 = 1200 seconds.
    static constexpr float ChestMinutes = 20.0f;
    static constexpr int CatchRewardGold = 3000;
    static constexpr int CatchRewardPearls = 40;
    static constexpr int CatchLeadPearls = 10;
    static constexpr int TideBossPearls = 2;
    static constexpr float DailyTideBonus = 1.5f;

    // Tide depths that pay a one-time reward, and its Pearls (same index).
    static constexpr std::array<int, 6> TideDepthLevels{5, 10, 15, 20, 25, 30};
    static constexpr std::array<int, 6> TideDepthPearls{10, 20, 30, 40, 60, 80};

    static float BaseIncome(int hq);
    static int HqUpgradeCost(int level);
    static int BuildingGold(int baseGold, int level);
    static int BuildingPearls(int basePearls, int level);
    static int ShipGold(int level);
    static int ShipPearls(int level);
    static float BossLevelFactor(int level);
    static int IslandGold(int level);
    static int ChestPearls(int captainLevel);
    // 0, 1 or 2 from the engine's unseeded generator.
    static int ClanSpoilsPearls();
    // Progress::AddXp passes the level just reached, so the step from 1 to 2 pays 2 + 5 = 7.
    static int LevelUpPearls(int level);
    static int XpToNext(int level);
    static int EndlessPearls(float seconds, int kills);
};

}  // namespace qv
