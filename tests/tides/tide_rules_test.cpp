// Formulas of a Tides run. Expected values are worked out by hand from the
// rules in single precision (noted where a half is rounded to even).
#include "tides/tide_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

// Pins the run arithmetic of TideRules with fixed inputs and hand-worked results. Every call gets
// its inputs as arguments, so the tests share no state and can run in any order. Whole amounts are
// compared exactly because the rounding step is part of the rule, while scales and chances get a
// small float tolerance. Most rows sit on a tie, a cap or a boundary, where a small change to a
// formula shows first.
TEST(TideRules, RunPearlsRoundHalvesToEven) {
    // The loss penalty is applied and floored first, and the other factors multiply that whole
    // number. The lost daily row shows the order: 5 x 0.75 x 1.5 in one go would be 5.625, which
    // can't end as 4.
    struct Case {
        int base;
        bool lost;
        float relic;
        int diver;
        bool daily;
        int expected;
    };
    // The row with base 15 also pins single precision: 15 x 1.1f is 16.50000036 in double and
    // would round to 17, but the float product is exactly 16.5 and goes to the even 16.
    const Case cases[] = {
        {5, false, 1.0f, 0, false, 5},  // 95 s, 50 kills: 2 + 3
        {5, true, 1.0f, 0, false, 3},   // floor(3.75)
        {1, false, 1.0f, 0, true, 2},   // 1.5 -> 2
        {3, false, 1.0f, 0, true, 4},   // 4.5 -> 4
        {5, false, 1.0f, 0, true, 8},   // 7.5 -> 8
        {5, true, 1.0f, 0, true, 4},    // floor(3.75) = 3, x 1.5 = 4.5 -> 4
        {5, false, 1.1f, 0, false, 6},  // 5.5 in float -> 6
        {15, false, 1.1f, 0, false, 16},  // 16.5 in float -> 16
        {5, false, 1.0f, 2, false, 7},  // x 1.4
        {0, true, 1.1f, 2, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TideRules::RunPearls(c.base, c.lost, c.relic, c.diver, c.daily), c.expected)
            << c.base << " lost " << c.lost << " relic " << c.relic << " diver " << c.diver << " daily " << c.daily;
}

TEST(TideRules, GoldInterestAndPrices) {
    // Level 1 gives a factor of 1.25. The two ties go in opposite directions, so neither rounding
    // half up nor truncating passes both lines.
    EXPECT_EQ(TideRules::KillGold(TideRules::GoldMultiplier(1, false, false, false), 6), 8);    // 7.5 -> 8
    EXPECT_EQ(TideRules::KillGold(TideRules::GoldMultiplier(1, false, false, false), 10), 12);  // 12.5 -> 12
    EXPECT_FLOAT_EQ(TideRules::GoldMultiplier(2, true, true, true), 4.5f);
    EXPECT_FLOAT_EQ(TideRules::GoldMultiplier(0, false, true, false), 1.0f);
    EXPECT_FLOAT_EQ(TideRules::GoldMultiplier(0, false, false, true), 1.0f);

    // Interest is 4% a level with a cap: 1000 gold at level 2 offers 80, but the cap of 60 wins.
    // The next line stays under its cap and pays the full 40.
    EXPECT_EQ(TideRules::Interest(1000, 2, 3), 60);  // min(80, 60)
    EXPECT_EQ(TideRules::Interest(1000, 1, 10), 40);
    EXPECT_EQ(TideRules::Interest(62, 1, 1), 2);     // 2.48
    EXPECT_EQ(TideRules::Interest(0, 2, 1), 0);

    EXPECT_EQ(TideRules::UpgradePrice(50, false), 50);
    EXPECT_EQ(TideRules::UpgradePrice(50, true), 35);
    EXPECT_EQ(TideRules::UpgradePrice(62, true), 43);  // 43.4
    EXPECT_EQ(TideRules::UpgradePrice(88, true), 62);  // 61.6
    // 0.7f lies just under 0.7, so a product widened to double would be 3.49999994 and round to 3.
    EXPECT_EQ(TideRules::UpgradePrice(5, true), 4);    // 3.5 in float -> 4
    EXPECT_EQ(TideRules::SunkenTreasureGold(4), 200);
}

TEST(TideRules, EliteChanceByTideSwellAndTwist) {
    struct Case {
        int level;
        Swell swell;
        bool eliteSeas;
        float expected;
    };
    // EliteTide adds 0.25 to the 0.06 of level 3. With eliteSeas level 2 gets a chance too, but
    // level 1 stays at zero.
    const Case cases[] = {
        {1, Swell::Mixed, false, 0.0f},     {2, Swell::Mixed, false, 0.0f},
        {3, Swell::Mixed, false, 0.06f},    {10, Swell::Armada, false, 0.35f},
        {3, Swell::EliteTide, false, 0.31f}, {1, Swell::Mixed, true, 0.0f},
        {2, Swell::Mixed, true, 0.05f},     {3, Swell::Mixed, true, 0.17f},
        {10, Swell::EliteTide, true, 0.7f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TideRules::EliteChance(c.level, c.swell, c.eliteSeas), c.expected, 1e-6f) << c.level;
}

TEST(TideRules, LevelsScalesBossRowsAndTimes) {
    // The level is 1 plus the whole tide lengths passed, so 25.0 already belongs to level 2, and
    // 125.7 / 25 = 5.028 gives 6.
    EXPECT_EQ(TideRules::TideLevel(0.0f, 25.0f), 1);
    EXPECT_EQ(TideRules::TideLevel(24.99f, 25.0f), 1);
    EXPECT_EQ(TideRules::TideLevel(25.0f, 25.0f), 2);
    EXPECT_EQ(TideRules::TideLevel(125.7f, 25.0f), 6);
    EXPECT_EQ(TideRules::TideLevel(40.0f, 20.0f), 3);

    EXPECT_FLOAT_EQ(TideRules::EndlessHealthScale(4), 2.4414063f);
    // 0.04 a step gives 1.16 at 4. The same slope would reach 1.8 at 20, where 1.6 is expected.
    EXPECT_FLOAT_EQ(TideRules::EndlessSpeedScale(4), 1.16f);
    EXPECT_FLOAT_EQ(TideRules::EndlessSpeedScale(20), 1.6f);
    EXPECT_FLOAT_EQ(TideRules::EndlessGap(0), 1.15f);
    EXPECT_FLOAT_EQ(TideRules::EndlessGap(40), 0.2f);
    EXPECT_EQ(TideRules::WaveCount(1), 7);
    EXPECT_FLOAT_EQ(TideRules::WaveGap(1), 0.87f);
    EXPECT_FLOAT_EQ(TideRules::WaveGap(20), 0.35f);
    EXPECT_FLOAT_EQ(TideRules::WaveHealthScale(1), 1.0f);
    EXPECT_EQ(TideRules::WaveBonusGold(3), 35);

    // Each row holds the two arguments and the expected boss row. All five fit (level / 5 - 1 +
    // second) mod 3: for 10 and 2 that is 1 + 2 = 3, which wraps to 0.
    const int tideRows[][3] = {{5, 0, 0}, {10, 0, 1}, {10, 2, 0}, {15, 1, 0}, {5, 2, 2}};
    for (const auto& r : tideRows) EXPECT_EQ(TideRules::TideBossRow(r[0], r[1]), r[2]) << r[0] << " " << r[1];
    const int waveRows[][2] = {{5, 0}, {10, 1}, {15, 2}, {20, 0}};
    for (const auto& r : waveRows) EXPECT_EQ(TideRules::WaveBossRow(r[0]), r[1]) << r[0];

    EXPECT_EQ(TideRules::FormatTime(125.7f), "2:05");
    EXPECT_EQ(TideRules::FormatTime(59.99f), "0:59");
    EXPECT_EQ(TideRules::FormatTime(3600.0f), "60:00");
    EXPECT_EQ(TideRules::FormatTime(-3.0f), "0:00");
    // NaN fails every ordered comparison, so a plain test for negative time does not catch it, and
    // converting it to an integer is undefined.
    EXPECT_EQ(TideRules::FormatTime(std::numeric_limits<float>::quiet_NaN()), "0:00");
}

TEST(TideRules, StoredDepthIsClampedBeforeUse) {
    EXPECT_EQ(TideRules::SafeDepth(-5), 0);
    EXPECT_EQ(TideRules::SafeDepth(3), 3);
    EXPECT_EQ(TideRules::SafeDepth(99), 6);
}

}  // namespace
}  // namespace qv
