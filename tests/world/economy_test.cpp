// Expected values are the worked tables of the economy rules.
#include "world/economy.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// The wanted values follow 80 x level^1.6, rounded to the nearest integer: level 2 gives 242.5, so
// 243, and level 3 gives 463.96, so 464.
TEST(Economy, XpToNextTable) {
    const int want[] = {80, 243, 464, 735, 1051, 1406, 1800, 2229, 2691, 3185};
    for (int level = 1; level <= 10; ++level) EXPECT_EQ(Economy::XpToNext(level), want[level - 1]) << level;
}

// Gold grows as 300 x 2.4^level and Pearls as 6 x (level + 1)^2.4, both rounded: at level 3 they
// are 4147.2, so 4147, and 167.1, so 167.
TEST(Economy, ShipPricesTable) {
    const int gold[] = {300, 720, 1728, 4147, 9953, 23888, 57331, 137594, 330226, 792543};
    const int pearls[] = {6, 32, 84, 167, 286, 442, 640, 882, 1170, 1507};
    for (int level = 0; level < 10; ++level) {
        EXPECT_EQ(Economy::ShipGold(level), gold[level]) << level;
        EXPECT_EQ(Economy::ShipPearls(level), pearls[level]) << level;
    }
}

TEST(Economy, TradingDockPricesTable) {
    const int gold[] = {300, 840, 2352, 6586, 18440, 51631, 144567, 404788, 1133406, 3173536};
    const int pearls[] = {5, 26, 70, 139, 238, 369, 534, 735, 975, 1256};
    for (int level = 0; level < 10; ++level) {
        // The base price is an argument here, and each level multiplies it by 2.8: 300 x 2.8^3 =
        // 6585.6, so 6586.
        EXPECT_EQ(Economy::BuildingGold(300, level), gold[level]) << level;
        EXPECT_EQ(Economy::BuildingPearls(5, level), pearls[level]) << level;
    }
}

TEST(Economy, BossLevelFactorTable) {
    const float want[] = {1.0f, 1.35f, 1.7f, 2.05f, 2.4f, 2.75f, 3.1f, 3.45f, 3.8f, 4.15f};
    for (int level = 1; level <= 10; ++level) EXPECT_FLOAT_EQ(Economy::BossLevelFactor(level), want[level - 1]) << level;
    // From level 10 on the factor stays at 1 + 9 x 0.35 = 4.15 instead of growing further.
    EXPECT_EQ(Economy::BossLevelFactor(11), Economy::BossLevelFactor(10));
    EXPECT_EQ(Economy::BossLevelFactor(40), Economy::BossLevelFactor(10));
}

TEST(Economy, SmallFormulas) {
    EXPECT_FLOAT_EQ(Economy::BaseIncome(1), 1.05f);
    EXPECT_FLOAT_EQ(Economy::BaseIncome(2), 1.5f);
    EXPECT_FLOAT_EQ(Economy::BaseIncome(3), 1.95f);
    EXPECT_EQ(Economy::HqUpgradeCost(1), 2000);
    for (int level : {0, 2, 3, 7}) EXPECT_EQ(Economy::HqUpgradeCost(level), 8000) << level;
    EXPECT_EQ(Economy::EndlessPearls(89.9f, 24), 2);
    EXPECT_EQ(Economy::EndlessPearls(90.0f, 25), 4);
    // One Pearl, plus one per full 20 levels, up to 3: level 99 would reach 1 + 4 = 5 without the
    // cap.
    EXPECT_EQ(Economy::ChestPearls(1), 1);
    EXPECT_EQ(Economy::ChestPearls(19), 1);
    EXPECT_EQ(Economy::ChestPearls(20), 2);
    EXPECT_EQ(Economy::ChestPearls(40), 3);
    EXPECT_EQ(Economy::ChestPearls(99), 3);
    // Level + 5, held at 30 from level 25 on.
    EXPECT_EQ(Economy::LevelUpPearls(24), 29);
    EXPECT_EQ(Economy::LevelUpPearls(25), 30);
    EXPECT_EQ(Economy::LevelUpPearls(60), 30);
    EXPECT_EQ(Economy::IslandGold(3), 320);
}

}  // namespace
}  // namespace qv
