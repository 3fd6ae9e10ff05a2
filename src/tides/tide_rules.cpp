/*
 * Turns run state passed in as arguments into levels, strengths, chances, prices and payouts. The
 * functions keep no state, so equal arguments give equal results. Where a result becomes a whole
 * number, the place of the rounding matters, since moving it changes payouts.
 */
#include "tides/tide_rules.h"

#include <algorithm>
#include <cmath>

#include "platform/format.h"
#include "platform/numbers.h"

namespace qv {

int TideRules::TideLevel(float elapsed, float levelSeconds) {
    // Written as negated comparisons so that NaN also gives tide 1. With 25-second levels, 50
    // seconds elapsed gives 50 / 25 + 1 = tide 3.
    if (!(levelSeconds > 0.0f) || !(elapsed > 0.0f)) return 1;
    return num::FloorToInt(elapsed / levelSeconds) + 1;
}

float TideRules::EndlessHealthScale(int p) { return num::Pow(1.25f, static_cast<float>(p)); }

// Reaches its cap at p = 15.
float TideRules::EndlessSpeedScale(int p) { return std::min(1.0f + 0.04f * static_cast<float>(p), 1.6f); }

// The gap shrinks by a tenth per tide and rests on its 0.2 floor from p = 17.
float TideRules::EndlessGap(int p) { return std::max(0.2f, 1.15f * num::Pow(0.9f, static_cast<float>(p))); }

float TideRules::WaveHealthScale(int wave) { return num::Pow(1.15f, static_cast<float>(wave - 1)); }

float TideRules::WaveGap(int wave) { return std::max(0.35f, 0.9f - 0.03f * static_cast<float>(wave)); }

// Level 10 with boss order 2 gives 2 + 2 - 1 = 3, which wraps to row 0. The positive modulo keeps
// the row in range when the sum is negative, as for level 1 with order 0.
int TideRules::TideBossRow(int level, int bossOrder) { return num::PositiveMod(level / BossEvery + bossOrder - 1, 3); }

int TideRules::WaveBossRow(int wave) { return num::PositiveMod(wave / BossEvery - 1, 3); }

float TideRules::EliteChance(int level, Swell swellOfLevel, bool eliteSeas) {
    float c = level < 3 ? 0.0f : std::min(0.06f * static_cast<float>(level - 2), 0.35f);
    if (swellOfLevel == Swell::EliteTide) c += 0.25f;
    // The elite tide bonus is added before the doubling. At level 5 on an Elite Tide the chance is
    // 0.18 + 0.25 = 0.43; elite seas make it 0.91, cut to 0.7.
    if (eliteSeas) c = std::min(0.7f, 2.0f * c + (level >= 2 ? 0.05f : 0.0f));
    return c;
}

float TideRules::GoldMultiplier(int plunderStacks, bool richWaters, bool eliteOrBoss, bool bountyHunter) {
    float m = 1.0f + 0.25f * static_cast<float>(plunderStacks);
    if (richWaters) m *= 1.5f;
    if (eliteOrBoss && bountyHunter) m *= 2.0f;
    return m;
}

int TideRules::KillGold(float multiplier, int reward) { return num::RoundToInt(multiplier * static_cast<float>(reward)); }

int TideRules::Interest(int gold, int stacks, int runLevel) {
    // 600 gold with 2 stacks earns 48, but at run level 1 the cap pays 40.
    const int e = num::RoundToInt(static_cast<float>(gold) * 0.04f * static_cast<float>(stacks));
    return std::min(e, 10 * runLevel + 30);
}

int TideRules::UpgradePrice(int upgradeCost, bool masterBuilder) {
    if (!masterBuilder) return upgradeCost;
    return num::RoundToInt(static_cast<float>(upgradeCost) * 0.7f);
}

int TideRules::RunPearls(int base, bool lost, float relicFactor, int pearlDiverStacks, bool dailyBonus) {
    // The loss share is rounded down before the factors apply. A lost base of 11 becomes 8; with a
    // relic factor of 1 and one stack that is 9.6, paid as 10.
    if (lost) base = num::FloorToInt(LossRewardShare * static_cast<float>(base));
    float v = static_cast<float>(base) * (relicFactor * (1.0f + 0.2f * static_cast<float>(pearlDiverStacks)));
    if (dailyBonus) v *= 1.5f;
    return num::RoundToInt(v);
}

int TideRules::SafeDepth(int storedDepth) { return std::clamp(storedDepth, 0, DepthRewardCount); }

std::string TideRules::FormatTime(float seconds) {
    // Non-finite values must be caught before the conversion to int. 125.9 seconds reads 2:05.
    const int s = std::isfinite(seconds) && seconds > 0.0f ? num::FloorToInt(seconds) : 0;
    return std::to_string(s / 60) + ":" + fmt::Pad(s % 60, 2);
}

}  // namespace qv
