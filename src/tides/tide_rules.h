#pragma once
// The pure formulas of a Tides run: tide levels, spawn strength, elite
// chances, gold and interest, Pearl payouts, depth rewards and time texts.
// GameManager feeds them its run state; nothing here touches the scene.
// Single precision throughout, each operation in the order the rules give.
#include <string>

#include "tides/swell.h"

namespace qv {

class TideRules {
public:
    static constexpr int StartLives = 20;
    static constexpr int WavesStartGold = 120;
    static constexpr int EndlessStartGold = 150;
    static constexpr float LossRewardShare = 0.75f;
    static constexpr float LevelSeconds = 25.0f;
    static constexpr float RagingLevelSeconds = 20.0f;
    static constexpr int BossEvery = 5;
    static constexpr int DepthRewardCount = 6;
    static constexpr float DailyBonusSeconds = 30.0f;

    // Tide modes: floor(elapsed / levelSeconds) + 1.
    static int TideLevel(float elapsed, float levelSeconds);

    // The Endless spawner at tide p + 1.
    static float EndlessHealthScale(int p);
    static float EndlessSpeedScale(int p);
    static float EndlessGap(int p);
    // Wave Defense.
    static int WaveCount(int wave) { return 2 * wave + 5; }
    static float WaveHealthScale(int wave);
    static float WaveGap(int wave);
    static int WaveBonusGold(int wave) { return 5 * wave + 20; }
    // Boss table rows (0..2) for a tide level and the run's boss order, and for a wave.
    static int TideBossRow(int level, int bossOrder);
    static int WaveBossRow(int wave);

    static float EliteChance(int level, Swell swellOfLevel, bool eliteSeas);
    static float GoldMultiplier(int plunderStacks, bool richWaters, bool eliteOrBoss, bool bountyHunter);
    static int KillGold(float multiplier, int reward);
    // One Treasure Vault payment, capped at 10 x run level + 30.
    static int Interest(int gold, int stacks, int runLevel);
    static int SunkenTreasureGold(int runLevel) { return 30 * runLevel + 80; }
    static int UpgradePrice(int upgradeCost, bool masterBuilder);

    // base = Endless Pearls + 2 per boss sunk; the loss share, the relic and
    // Pearl Diver factor and the daily bonus, rounded half to even.
    static int RunPearls(int base, bool lost, float relicFactor, int pearlDiverStacks, bool dailyBonus);

    // The stored depth-reward count made safe to index with: a negative or
    // absurd stored value never reaches the tables.
    static int SafeDepth(int storedDepth);

    // "m:ss" of whole seconds; negative or non-finite reads 0:00.
    static std::string FormatTime(float seconds);
};

}  // namespace qv
