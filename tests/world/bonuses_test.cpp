// Bonus factors and the building and research tables; expected values from
// the rules' formulas and worked values.
#include "world/bonuses.h"

#include <gtest/gtest.h>

#include "world/events.h"
#include "world_fixture.h"

namespace qv {
namespace {

// Checks the factors that Bonuses derives from the current world, and the building and research
// tables behind them. Tests write levels, research flags and trophies straight into WorldData::S,
// past prices and requirements, and the next Bonuses call reflects them. Changes add up within a
// test, so later expectations include the earlier settings, and each fixture test starts again
// from NewWorld(). The last test uses no fixture and asks the same lookups after
// WorldData::Reset().
class BonusesTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // A week whose sea event leaves hideout loot alone.
        for (int week = 0; week < 8 && Events::HideoutLootMul() != 1.0f; ++week) Clock::Advance(604800.0);
        // The search gives up after eight weeks, so this stops the test with a clear cause instead
        // of letting every loot expectation fail. A fatal failure in SetUp() also skips the test
        // body.
        ASSERT_EQ(Events::HideoutLootMul(), 1.0f);
        // Created only after the clock has reached the chosen week, so the world does not start in
        // an earlier one.
        NewWorld();
    }
    // The enum value is the array index. No cap is applied here, so callers must pass a level the
    // rules allow.
    static void SetLevel(BuildingType t, int level) { WorldData::S->buildings[static_cast<int>(t)] = level; }
    static void Research(ResearchType t) { WorldData::S->research[static_cast<int>(t)] = 1; }
};

TEST_F(BonusesTest, NothingBuiltMeansNeutralFactors) {
    // Compared exactly: a neutral factor has to be 1 to the last bit, so that multiplying by it
    // changes nothing.
    for (float f : {Bonuses::IncomeMultiplier(), Bonuses::UpgradeEffect(), Bonuses::SupportMultiplier(),
                    Bonuses::SlowMultiplier(), Bonuses::FireRateMultiplier(), Bonuses::TroopHealth(),
                    Bonuses::TrainCostMultiplier(), Bonuses::CatchRewardMultiplier(), Bonuses::VaultMultiplier(),
                    Bonuses::TreasureMultiplier(), Bonuses::IslandMultiplier(), Bonuses::HideoutLootMultiplier(),
                    Bonuses::PirateRaidSize(), Bonuses::BossRewardMultiplier(), Bonuses::ShipHealth(UnitType::Boat),
                    Bonuses::ShipSpeed(UnitType::Siren), Bonuses::TowerDamageMultiplier(TowerType::Cannon)}) {
        EXPECT_EQ(f, 1.0f);
    }
    // Regeneration is an amount and not a factor, so its neutral value is 0.
    EXPECT_EQ(Bonuses::TroopRegen(), 0.0f);
    EXPECT_EQ(Bonuses::TeleportCost(), 400);
    EXPECT_EQ(Bonuses::CityTowers().size(), 4u);
}

TEST_F(BonusesTest, LevelsAndResearchRaiseTheirFactors) {
    SetLevel(BuildingType::Dock, 3);
    WorldData::S->trophies = 12;  // counts as 10
    // The Dock's 3 x 0.12 and the trophies' 10 x 0.05 are added before they are applied, giving
    // 1.86. Multiplying them would give 1.36 x 1.5 = 2.04.
    EXPECT_FLOAT_EQ(Bonuses::IncomeMultiplier(), 1.0f + 0.36f + 0.5f);
    SetLevel(BuildingType::Workshop, 2);
    EXPECT_FLOAT_EQ(Bonuses::UpgradeEffect(), 1.3f);
    SetLevel(BuildingType::SeaWall, 5);
    EXPECT_FLOAT_EQ(Bonuses::SlowMultiplier(), 1.3f);
    // The same Sea Wall level feeds two factors at different rates: 5 x 0.06 for slowing and 5 x
    // 0.12 for the Fortress.
    EXPECT_FLOAT_EQ(Bonuses::TowerDamageMultiplier(TowerType::Fortress), 1.6f);
    SetLevel(BuildingType::Armory, 5);
    // 8% a level for these four. The Mortar gets its factor although its research has not been
    // done, so the factor does not depend on the tower being unlocked.
    for (TowerType t : {TowerType::Cannon, TowerType::Harpoon, TowerType::Bell, TowerType::Mortar}) {
        EXPECT_FLOAT_EQ(Bonuses::TowerDamageMultiplier(t), 1.4f);
    }
    // Exactly 1 even with the Sea Wall and Armory raised.
    for (TowerType t : {TowerType::Lighthouse, TowerType::Whirlpool, TowerType::Spring, TowerType::Reef}) {
        EXPECT_EQ(Bonuses::TowerDamageMultiplier(t), 1.0f);
    }
    SetLevel(BuildingType::Shipyard, 5);
    Research(ResearchType::IronHulls);
    // Index 1 is the Kraken. The Shipyard's 1.4 comes from 5 levels at 8%.
    WorldData::S->shipLevels[1] = 2;
    // 1.15 x (1 x 1.4) x 1.2
    EXPECT_FLOAT_EQ(Bonuses::ShipHealth(UnitType::Kraken), 1.15f * 1.4f * 1.2f);
    Research(ResearchType::SwiftSails);
    EXPECT_FLOAT_EQ(Bonuses::ShipSpeed(UnitType::Kraken), 1.06f * 1.1f);
    SetLevel(BuildingType::Treasury, 4);
    Research(ResearchType::GoldenNets);
    EXPECT_FLOAT_EQ(Bonuses::VaultMultiplier(), 1.6f);
    // Treasury level 4 supplies the 1.2 at 5% a level, and 1.3 multiplies it instead of being
    // added.
    EXPECT_FLOAT_EQ(Bonuses::IslandMultiplier(), 1.2f * 1.3f);
    Research(ResearchType::PirateCharts);
    EXPECT_FLOAT_EQ(Bonuses::PirateRaidSize(), 0.75f);
    // Holds only in a week whose sea event leaves loot alone, which SetUp() has arranged.
    EXPECT_FLOAT_EQ(Bonuses::HideoutLootMultiplier(), 1.5f);
    Research(ResearchType::SeaMedics);
    Research(ResearchType::TeleportBeacon);
    Research(ResearchType::TreasureMaps);
    Research(ResearchType::MonsterHunters);
    Research(ResearchType::RapidReload);
    EXPECT_FLOAT_EQ(Bonuses::TroopRegen(), 0.02f);
    EXPECT_EQ(Bonuses::TeleportCost(), 200);
    EXPECT_FLOAT_EQ(Bonuses::CatchRewardMultiplier(), 1.25f);
    EXPECT_FLOAT_EQ(Bonuses::BossRewardMultiplier(), 1.3f);
    EXPECT_FLOAT_EQ(Bonuses::FireRateMultiplier(), 1.15f);
}

TEST_F(BonusesTest, TrainingCostAndShipCap) {
    EXPECT_EQ(Bonuses::TrainCost(UnitType::Boat), 8);
    SetLevel(BuildingType::Shipyard, 10);
    // Truncating 4.8 would give 4, so this line also pins the rounding.
    EXPECT_EQ(Bonuses::TrainCost(UnitType::Boat), 5);  // 0.6 x 8 = 4.8
    EXPECT_EQ(Bonuses::ShipLevelCap(), 10);
    // The cap follows the building's present level, so lowering the level lowers the cap at once.
    SetLevel(BuildingType::Shipyard, 3);
    EXPECT_EQ(Bonuses::ShipLevelCap(), 3);
}

TEST_F(BonusesTest, CityTowersKeepTheirOrder) {
    Research(ResearchType::Spring);
    std::vector<TowerDef> list = Bonuses::CityTowers();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[4].type, TowerType::Spring);
    // Spring was researched first but ends up last: the list has a fixed order of its own, and
    // Spring moves from index 4 to 6 as the others come in.
    Research(ResearchType::Whirlpool);
    Research(ResearchType::Mortar);
    list = Bonuses::CityTowers();
    const TowerType want[] = {TowerType::Cannon, TowerType::Harpoon, TowerType::Bell, TowerType::Lighthouse,
                              TowerType::Whirlpool, TowerType::Mortar, TowerType::Spring};
    // Must be fatal, since the loop below indexes want by the length of list.
    ASSERT_EQ(list.size(), std::size(want));
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].type, want[i]);
}

TEST_F(BonusesTest, TablesAndTexts) {
    // Building types double as indexes into this table and into the saved levels, so a reordered
    // row would give a building another one's prices.
    for (int i = 0; i < BuildingTypeCount; ++i) EXPECT_EQ(static_cast<int>(Bonuses::Buildings[i].type), i);
    EXPECT_EQ(Bonuses::Building(BuildingType::Dock).Effect(3), "+36% gold");
    EXPECT_EQ(Bonuses::Building(BuildingType::SeaWall).Effect(2), "+24% Fortress damage, +12% slowing");
    EXPECT_EQ(Bonuses::Building(BuildingType::Shipyard).Effect(10), "+80% ship health, -40% training cost");
    EXPECT_EQ(Bonuses::Building(BuildingType::Admiralty).Effect(0), "unlocks research");
    EXPECT_EQ(Bonuses::Building(BuildingType::Admiralty).Effect(2), "research level 2");
    EXPECT_EQ(Bonuses::Building(BuildingType::Treasury).Effect(7), "+105% vault size, +35% treasure");
    EXPECT_EQ(Bonuses::Building(BuildingType::Beacon).Effect(1), "+15% Lighthouse and Spring power");

    // Dock prices, levels 0 to 9, from the worked table.
    const int gold[] = {300, 840, 2352, 6586, 18440, 51631, 144567, 404788, 1133406, 3173536};
    const int pearls[] = {5, 26, 70, 139, 238, 369, 534, 735, 975, 1256};
    const BuildingDef dock = Bonuses::Building(BuildingType::Dock);
    // The argument is the level already reached, so 0 prices the first upgrade. Gold is 300 x
    // 2.8^l: level 3 gives 6585.6, rounded to 6586. Level 9 pins single precision, as the exact
    // 3173536.79 would round to 3173537. Pearls fit 5 x (l + 1)^2.4, so level 1 gives 26.39 and
    // costs 26.
    for (int l = 0; l < 10; ++l) {
        EXPECT_EQ(dock.GoldCost(l), gold[l]);
        EXPECT_EQ(dock.PearlCost(l), pearls[l]);
    }

    const ResearchDef mortar = Bonuses::ResearchOf(ResearchType::Mortar);
    EXPECT_EQ(mortar.name, "Storm Mortar");
    EXPECT_EQ(mortar.admiralty, 2);
    EXPECT_EQ(mortar.gold, 1500);
    EXPECT_EQ(Bonuses::Research[1].type, ResearchType::TeleportBeacon);  // display order
    // ResearchOf has to find an entry by its type, whatever its place in the display order.
    for (int t = 0; t < ResearchTypeCount; ++t) {
        EXPECT_EQ(static_cast<int>(Bonuses::ResearchOf(static_cast<ResearchType>(t)).type), t);
    }
}

TEST(BonusesWithoutWorld, ReadAsNothingBuilt) {
    // No NewWorld() follows, so the lookups must answer 0 and false without one.
    WorldData::Reset();
    EXPECT_EQ(Bonuses::Level(BuildingType::Dock), 0);
    EXPECT_FALSE(Bonuses::Has(ResearchType::Mortar));
    EXPECT_EQ(Bonuses::ShipLevel(UnitType::Boat), 0);
}

}  // namespace
}  // namespace qv
