// Prices, refusals and effects of the city actions, power and the newcomer
// rule; expected numbers are the worked values of the rules or hand
// calculations in single precision.
#include <gtest/gtest.h>

#include "battle/defs.h"
#include "world/bonuses.h"
#include "world/player_wallet.h"
#include "world_fixture.h"

namespace qv {
namespace {

// Runs the city actions of WorldData against a new world for each test. A test sets gold, Pearls
// and levels directly, calls an action, then checks its answer, the changed slots or levels and
// what was paid. Refused actions answer with a sentence that gives the reason, and the tests pin
// both the wording and which reason wins when several apply. Saved() tells whether anything was
// stored since it was last asked. The last two tests cover power, income and the newcomer rule,
// which build on the same city data.
class CityActions : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        NewWorld();
        // Comes after NewWorld(), so that a mark left by creating the world is not taken for a
        // save by the first action.
        Online::ClearProgressMark();
    }
    static CityData& Me() { return *WorldData::Player(); }
    // Returns a reference, so tests can assign the exact gold a case needs.
    static int& Gold() { return WorldData::S->gold; }
    // True when the action saved (the upload mark is set only by a save).
    static bool Saved() {
        // Reading also clears the mark, so each call covers only the time since the previous one.
        const bool saved = Online::ProgressMarked();
        Online::ClearProgressMark();
        return saved;
    }
};

TEST_F(CityActions, WorkedPricesForACannon) {
    const TowerDef cannon = Defs::Tower(TowerType::Cannon);
    // City prices are three times the tower's base price, here 3 x 40. The upgrades cost 1.25 and
    // 2 times the base, also times 3: 150 and 240.
    EXPECT_EQ(WorldData::BuildCost(cannon), 120);
    EXPECT_EQ(WorldData::SlotUpgradeCost(cannon, 1), 150);
    EXPECT_EQ(WorldData::SlotUpgradeCost(cannon, 2), 240);
    // In double, 0.7 x 170 floors to 118 and the level-3 value would be 354.
    const int sell[] = {84, 189, 357};
    // The refund is 70% of the base prices spent so far, floored before the tripling. Level 2 has
    // spent 40 + 50 = 90, so 63 x 3 = 189. Tripling first could give a different number.
    for (int level = 1; level <= 3; ++level) EXPECT_EQ(WorldData::SlotSellValue(cannon, level), sell[level - 1]);
    EXPECT_EQ(WorldData::HqUpgradeCost(1), 2000);
    EXPECT_EQ(WorldData::HqUpgradeCost(2), 8000);
    // Harpoon (50): 1.25 x 50 = 62.5 rounds to the even 62.
    const TowerDef harpoon = Defs::Tower(TowerType::Harpoon);
    // The rounding to 62 comes before the tripling. The other order would give 187.5, which is no
    // multiple of 3.
    EXPECT_EQ(WorldData::SlotUpgradeCost(harpoon, 1), 186);
    EXPECT_EQ(WorldData::SlotSellValue(harpoon, 2), 234);  // floor(0.7 x 112) = 78
}

TEST_F(CityActions, BuildUpgradeSellMove) {
    const TowerDef bell = Defs::Tower(TowerType::Bell);
    Gold() = 134;
    // One gold short is refused and nothing is saved. The exact price is then accepted and leaves
    // 0.
    EXPECT_EQ(WorldData::BuildTower(0, bell), "A Bell costs 135 gold.");
    EXPECT_FALSE(Saved());
    Gold() = 135;
    EXPECT_EQ(WorldData::BuildTower(0, bell), "");
    EXPECT_TRUE(Saved());
    EXPECT_EQ(Gold(), 0);
    // The slot stores the tower type's number, 2 for a Bell, and uses -1 with level 0 for an empty
    // place.
    EXPECT_EQ(Me().slotType[0], 2);
    EXPECT_EQ(Me().slotLevel[0], 1);

    // 1.25 x 45 = 56.25 -> 56, x 3.
    EXPECT_EQ(WorldData::UpgradeTower(0), "Upgrading costs 168 gold.");
    Gold() = 168;
    EXPECT_EQ(WorldData::UpgradeTower(0), "");
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(Me().slotLevel[0], 2);
    Gold() = 270;
    EXPECT_EQ(WorldData::UpgradeTower(0), "");
    // Gold is 0 again here, so the level check has to come before the price check to give this
    // answer.
    EXPECT_EQ(WorldData::UpgradeTower(0), "Already at the top level.");

    // Move onto an empty slot leaves the source empty; a swap exchanges.
    WorldData::MoveTower(0, 5);
    EXPECT_TRUE(Saved());
    EXPECT_EQ(Me().slotType[0], -1);
    EXPECT_EQ(Me().slotLevel[0], 0);
    EXPECT_EQ(Me().slotType[5], 2);
    EXPECT_EQ(Me().slotLevel[5], 3);
    // Slot 3 holds the starting Cannon, so this is a swap: the Bell keeps level 3 and the Cannon
    // arrives in slot 5 with its level 1.
    WorldData::MoveTower(5, 3);
    EXPECT_TRUE(Saved());
    EXPECT_EQ(Me().slotType[3], 2);
    EXPECT_EQ(Me().slotType[5], 0);
    EXPECT_EQ(Me().slotLevel[5], 1);
    // A move onto itself and slots outside 0 to 7 must not save.
    for (auto [from, to] : {std::pair{3, 3}, {-1, 2}, {2, -1}, {0, 8}}) {
        WorldData::MoveTower(from, to);
        EXPECT_FALSE(Saved()) << from << "->" << to;
    }

    // Sell the level-3 Bell: spent 45 + 56 + 90 = 191, floor(0.7 x 191) = 133, x 3.
    Gold() = 0;
    EXPECT_EQ(WorldData::SellTower(3), "");
    EXPECT_EQ(Gold(), 399);
    EXPECT_EQ(Me().slotType[3], -1);
    EXPECT_EQ(Me().slotLevel[3], 0);
}

TEST_F(CityActions, SlotStateIsCheckedBeforeActing) {
    // Enough gold for any of these calls, so the refusals come from the state of the slot and not
    // from the price.
    Gold() = 10000;
    const TowerDef cannon = Defs::Tower(TowerType::Cannon);
    EXPECT_EQ(WorldData::BuildTower(3, cannon), "Something is already built there.");  // the starting Cannon
    EXPECT_EQ(WorldData::BuildTower(8, cannon), "Towers can't go there.");
    EXPECT_EQ(WorldData::BuildTower(-1, cannon), "Towers can't go there.");
    EXPECT_EQ(WorldData::UpgradeTower(0), "There is no tower there.");
    EXPECT_EQ(WorldData::SellTower(0), "There is no tower there.");
    // Selling outside the range gives the same answer as an empty slot, unlike building, which has
    // its own text for it.
    EXPECT_EQ(WorldData::SellTower(12), "There is no tower there.");
    // One check covers all the calls above, because a save by any of them would have left the mark
    // set.
    EXPECT_FALSE(Saved());
    EXPECT_EQ(Gold(), 10000);
}

TEST_F(CityActions, SellingAtTheTopOfTheGoldRangeSaturates) {
    // A stored gold value at the edge of the int range: the sale cannot wrap it negative.
    Gold() = 2147483647 - 10;
    // The full sum would pass the int limit by 74, and signed overflow is undefined in C++, so the
    // limit has to be applied before the result is stored as an int.
    EXPECT_EQ(WorldData::SellTower(3), "");  // the starting Cannon, worth 84
    EXPECT_EQ(Gold(), 2147483647);
    // The tower is gone although only 10 of its 84 gold could be credited.
    EXPECT_EQ(Me().slotType[3], -1);
}

TEST_F(CityActions, Fortress) {
    Gold() = 1999;
    EXPECT_EQ(WorldData::UpgradeFortress(), "Upgrading the Fortress costs 2000 gold.");
    Gold() = 2000;
    EXPECT_EQ(WorldData::UpgradeFortress(), "");
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(Me().hq, 2);
    Gold() = 8000;
    EXPECT_EQ(WorldData::UpgradeFortress(), "");
    // Level 3 is the top. The 8000 gold is spent by now, so the level is again checked before the
    // price.
    EXPECT_EQ(WorldData::UpgradeFortress(), "Already at the top level.");
}

TEST_F(CityActions, BuildingsPayGoldAndPearls) {
    const int startPearls = PlayerWallet::Pearls();  // the new world's 25
    // Empties the wallet so that Pearls are the only thing missing: the 300 gold would be enough,
    // yet the upgrade is refused and the text names both prices.
    PlayerWallet::SpendPearls(startPearls);
    Gold() = 300;
    EXPECT_EQ(WorldData::UpgradeBuilding(BuildingType::Dock), "Needs 300 gold and 5 Pearls.");
    PlayerWallet::AddPearls(5);
    EXPECT_EQ(WorldData::UpgradeBuilding(BuildingType::Dock), "");
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(PlayerWallet::Pearls(), 0);
    EXPECT_EQ(Bonuses::Level(BuildingType::Dock), 1);
    WorldData::S->buildings[0] = 10;
    EXPECT_EQ(WorldData::UpgradeBuilding(BuildingType::Dock), "Already at the top level.");
}

TEST_F(CityActions, ShipUpgradesNeedTheShipyard) {
    // Rich enough that only the Shipyard can stand in the way of the first two calls.
    Gold() = 1000000;
    PlayerWallet::AddPearls(100000);
    EXPECT_EQ(WorldData::UpgradeShip(UnitType::Boat), "Upgrade the Shipyard to level 1 first.");
    WorldData::S->buildings[static_cast<int>(BuildingType::Shipyard)] = 4;
    WorldData::S->shipLevels[1] = 4;
    // The next ship level may not exceed the Shipyard's level: going from 4 to 5 needs 5, while
    // going from 3 to 4 passes with the Shipyard at 4.
    EXPECT_EQ(WorldData::UpgradeShip(UnitType::Kraken), "Upgrade the Shipyard to level 5 first.");
    WorldData::S->shipLevels[1] = 3;
    const int pearls = PlayerWallet::Pearls();
    EXPECT_EQ(WorldData::UpgradeShip(UnitType::Kraken), "");
    EXPECT_EQ(Gold(), 1000000 - 4147);
    EXPECT_EQ(PlayerWallet::Pearls(), pearls - 167);
    EXPECT_EQ(WorldData::S->shipLevels[1], 4);
    // One gold below the price for level 5. The Shipyard goes to 10 first, because otherwise its
    // refusal would hide the price text.
    Gold() = 9952;
    WorldData::S->buildings[static_cast<int>(BuildingType::Shipyard)] = 10;
    EXPECT_EQ(WorldData::UpgradeShip(UnitType::Kraken), "Needs 9953 gold and 286 Pearls.");
    WorldData::S->shipLevels[2] = 10;
    // The Siren at level 10 gets the top-level answer even though the gold left would not pay for
    // an upgrade.
    EXPECT_EQ(WorldData::UpgradeShip(UnitType::Siren), "Already at the top level.");
}

TEST_F(CityActions, Research) {
    Gold() = 100000;
    PlayerWallet::AddPearls(1000);
    EXPECT_EQ(WorldData::DoResearch(ResearchType::Whirlpool), "Needs Admiralty level 1.");
    EXPECT_EQ(WorldData::DoResearch(ResearchType::TreasureMaps), "Needs Admiralty level 4.");
    // Level 2 is exactly what the Mortar needs and one short for Spring, so the two calls below
    // test both sides of the requirement.
    WorldData::S->buildings[static_cast<int>(BuildingType::Admiralty)] = 2;
    EXPECT_EQ(WorldData::DoResearch(ResearchType::Spring), "Needs Admiralty level 3.");
    const int pearls = PlayerWallet::Pearls();
    EXPECT_EQ(WorldData::DoResearch(ResearchType::Mortar), "");
    EXPECT_EQ(Gold(), 100000 - 1500);
    EXPECT_EQ(PlayerWallet::Pearls(), pearls - 40);
    EXPECT_EQ(WorldData::S->research[static_cast<int>(ResearchType::Mortar)], 1);
    // Already done answers before any price check.
    Gold() = 0;
    EXPECT_EQ(WorldData::DoResearch(ResearchType::Mortar), "Already researched.");
    // The Admiralty requirement is met here, so the refusal moves on to the price.
    EXPECT_EQ(WorldData::DoResearch(ResearchType::RapidReload), "Needs 1200 gold and 30 Pearls.");
}

TEST_F(CityActions, PowerAndIncome) {
    EXPECT_FLOAT_EQ(WorldData::Income(), 1.05f);
    // 150 for Fortress level 1, 60 for the level-1 Cannon and 20 x 1.05 = 21 for income.
    EXPECT_EQ(WorldData::PowerOf(Me()), 231);
    EXPECT_EQ(Me().Power(), 231);
    CityData clanless;
    clanless.slotType[0] = 0;
    clanless.slotLevel[0] = 1;
    clanless.slotType[5] = 1;
    clanless.slotLevel[5] = 1;
    // A default city has Fortress level 1, so two level-1 towers of different types give 150 + 120
    // + 21. The tower type does not change its share.
    EXPECT_EQ(WorldData::PowerOf(clanless), 291);

    // The player's extras: hq 2 (1.5 x 1.12 income), Dock 1, one research, ship level 2, trophy 1.
    Me().hq = 2;
    WorldData::S->buildings[0] = 1;
    WorldData::S->research[4] = 1;
    WorldData::S->shipLevels[2] = 2;
    WorldData::S->trophies = 1;
    // Income 1.5 x (1 + 0.12 + 0.05) = 1.755; power 300 + 60 + 35.1 + 40 + 80 + 60 + 60 = 635.1.
    EXPECT_NEAR(WorldData::Income(), 1.755f, 1e-6f);
    // The fraction of 635.1 is dropped from the whole-number result.
    EXPECT_EQ(WorldData::PowerOf(Me()), 635);
}

TEST_F(CityActions, NewcomerRule) {
    // A bare hq-1 city has power 150 + 21 = 171; the margin lets through up to 171 x 1.2 = 205.2.
    CityData target;
    // newUntil is a point on the game's clock and not a duration.
    target.newUntil = kStart + 10.0;
    CityData attacker;
    EXPECT_TRUE(WorldData::IsNewcomer(target));
    EXPECT_FALSE(WorldData::TooStrongFor(attacker, target));  // 171 against 171
    attacker.slotType[0] = 0;
    attacker.slotLevel[0] = 1;  // 231
    // The Cannon's 60 lifts the attacker past the margin of 205.2.
    EXPECT_TRUE(WorldData::TooStrongFor(attacker, target));
    // Lands exactly on newUntil, where protection has already ended. The attacker is as strong as
    // before but is no longer refused, so the margin applies to newcomers only.
    Clock::Advance(10.0);
    EXPECT_FALSE(WorldData::IsNewcomer(target));
    EXPECT_FALSE(WorldData::TooStrongFor(attacker, target));
}

}  // namespace
}  // namespace qv
