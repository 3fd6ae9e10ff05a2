/*
 * Runs the shop rules on a one-city record under a virtual clock and compares balances, timers and
 * answers with worked-out numbers. A test puts points, spells or Pearls in place, calls Shop, then
 * reads Pearls from PlayerWallet and the rest from the record behind S(). Time moves only through
 * Clock::SetUtc and Clock::Advance, so the last second of a term and the first one after it can
 * both be checked. The starter offer also depends on the current run, so the fixture resets the
 * session before a test and the offer test resets it again to play a second run.
 */
#include "world/shop.h"

#include <string>

#include "app/tutorial.h"
#include "rules_fixture.h"
#include "world/bonuses.h"
#include "world/vacation.h"

namespace qv::test {
namespace {

using ShopTest = RulesTest;

constexpr double Week = 604800.0;
// 1704326400 / 604800 is exactly 2818. Day 0 of 1970 was a Thursday, so whole weeks counted from
// there turn on Thursdays.
constexpr double Thursday = 1704326400.0;  // Thursday 2024-01-04 00:00 UTC, a new shop week

// The first pack is the yardstick and so has 0 itself. The expected numbers follow the order of
// Shop::Packs.
TEST_F(ShopTest, PackBonusesAgainstTheSmallestPack) {
    const int bonus[] = {0, 12, 24, 36, 49, 61};
    for (int i = 0; i < 6; i++) EXPECT_EQ(Shop::Packs[i].BonusPercent(), bonus[i]) << Shop::Packs[i].name;
    EXPECT_EQ(Shop::Starter.BonusPercent(), 0);
    EXPECT_EQ(Shop::Pass.BonusPercent(), 0);
}

// Grant returns the levels gained by that one purchase, not the level reached. 1000 points give
// level 1, and 13000 more lead to 14000 and level 3, so the second call returns 2. The last pack
// adds 80 and crosses no threshold.
TEST_F(ShopTest, GrantPaysTheProductAndCountsLoyaltyLevelsGained) {
    EXPECT_EQ(Shop::Grant(Shop::Packs[2]), 1);  // 1000 points: Bronze Anchor
    EXPECT_EQ(PlayerWallet::Pearls(), 1000);
    EXPECT_EQ(Shop::Grant(Shop::Packs[5]), 2);  // 14000: past Silver and Gold
    EXPECT_EQ(S().trovePoints, 14000);
    EXPECT_EQ(Shop::Grant(Shop::Packs[0]), 0);
    EXPECT_EQ(PlayerWallet::Pearls(), 1000 + 13000 + 80);
    EXPECT_TRUE(Shop::CanBuy(Shop::Packs[0]));
}

// The starter pack pays into four places at once: gold, Pearls, a spell and loyalty points. The
// flag in the record is what then closes the sale.
TEST_F(ShopTest, TheStarterPackSellsOnce) {
    ASSERT_TRUE(Shop::CanBuy(Shop::Starter));
    Shop::Grant(Shop::Starter);
    EXPECT_EQ(S().gold, 5000);
    EXPECT_EQ(PlayerWallet::Pearls(), 300);
    EXPECT_EQ(S().spells[0], 1);  // a Barrier
    EXPECT_EQ(S().trovePoints, 300);
    EXPECT_TRUE(S().starterBought);
    EXPECT_FALSE(Shop::CanBuy(Shop::Starter));
}

TEST_F(ShopTest, ThePassPaysDailyForThirtyDays) {
    Shop::Grant(Shop::Pass);
    EXPECT_EQ(PlayerWallet::Pearls(), 100);
    EXPECT_EQ(S().trovePoints, 1000);
    EXPECT_TRUE(Shop::PassActive());
    EXPECT_FALSE(Shop::CanBuy(Shop::Pass));
    EXPECT_EQ(Shop::PassDaysLeft(), 30);
    EXPECT_FALSE(Shop::PassReady());  // the day of purchase counts as claimed
    // A claim that is not due pays nothing, so the balance stays at the 100 Pearls of the
    // purchase.
    Shop::ClaimPass();
    EXPECT_EQ(PlayerWallet::Pearls(), 100);

    // The daily payment follows the calendar day, not 24 hours: bought at noon, the pass pays
    // again twelve hours later. One claim adds 30 Pearls.
    Clock::SetUtc((StartDay + 1) * Day);  // midnight: day d + 1
    EXPECT_TRUE(Shop::PassReady());
    EXPECT_EQ(Shop::PassDaysLeft(), 30);  // 29.5 days, rounded up
    Shop::ClaimPass();
    EXPECT_EQ(PlayerWallet::Pearls(), 130);
    EXPECT_FALSE(Shop::PassReady());

    // One second less than a day remains, and the rounding up still shows it as 1.
    Clock::SetUtc(Start + 29 * Day + 1);
    EXPECT_EQ(Shop::PassDaysLeft(), 1);
    // The end itself no longer belongs to the pass. Days left unclaimed are gone with it:
    // PassReady is false although the last claim was weeks ago.
    Clock::SetUtc(Start + 30 * Day);
    EXPECT_FALSE(Shop::PassActive());
    EXPECT_FALSE(Shop::PassReady());
    EXPECT_EQ(Shop::PassDaysLeft(), 0);
    EXPECT_TRUE(Shop::CanBuy(Shop::Pass));
}

// One hour gives 1.05 * 3600 = 3780 gold, so the three crates hold 1, 4 and 12 hours. Half an hour
// would be 1890, which the test crate's minimum lifts to 5000.
TEST_F(ShopTest, CratesHoldHoursOfIncomeAndAtLeastTheirMinimum) {
    // Fortress 1: 1.05 gold/s.
    const int gold[] = {3780, 15120, 45360};
    for (int i = 0; i < 3; i++) EXPECT_EQ(Shop::CrateGold(Shop::Crates[i]), gold[i]) << Shop::Crates[i].name;
    const Crate halfHour{.name = "Test", .pearls = 1, .hours = 0.5f, .minimum = 5000};
    EXPECT_EQ(Shop::CrateGold(halfHour), 5000);  // 1890 computed

    // The crate costs 25 Pearls. With 24 the purchase is refused and neither balance moves; one
    // more Pearl makes it go through and leaves 0.
    PlayerWallet::AddPearls(24);
    EXPECT_FALSE(Shop::BuyCrate(Shop::Crates[0]));
    EXPECT_EQ(PlayerWallet::Pearls(), 24);
    EXPECT_EQ(S().gold, 0);
    PlayerWallet::AddPearls(1);
    EXPECT_TRUE(Shop::BuyCrate(Shop::Crates[0]));
    EXPECT_EQ(PlayerWallet::Pearls(), 0);
    EXPECT_EQ(S().gold, 3780);
}

// The refused Barrier takes nothing, so the 100 Pearls still cover 40 + 60 exactly. Owned counts
// use the same index as Shop::Spells.
TEST_F(ShopTest, SpellsAreBoughtWithPearls) {
    PlayerWallet::AddPearls(100);
    EXPECT_FALSE(Shop::BuySpell(Shop::Spells[0]));  // Barrier: 150
    EXPECT_EQ(PlayerWallet::Pearls(), 100);
    EXPECT_TRUE(Shop::BuySpell(Shop::Spells[1]));   // Tailwind: 40
    EXPECT_TRUE(Shop::BuySpell(Shop::Spells[2]));   // Lucky Nets: 60
    EXPECT_EQ(PlayerWallet::Pearls(), 0);
    EXPECT_EQ(S().spells, (std::vector<int>{0, 1, 1, 0, 0, 0}));
}

// The resets answer with the map hint although two of each are owned, and none is used up. On
// vacation a Barrier is refused before it is spent, while Protected is already true without one.
TEST_F(ShopTest, UsingASpellAnswersInTheOrderOfItsChecks) {
    S().spells = {1, 0, 0, 2, 2, 2};
    struct Case { Spell s; const char* answer; };
    const Case cases[] = {
        {Spell::ResetMinor, "Tap a beaten island, hideout or the Leviathan on the map to use this."},
        {Spell::ResetGreater, "Tap a beaten island, hideout or the Leviathan on the map to use this."},
        {Spell::ResetGrand, "Tap a beaten island, hideout or the Leviathan on the map to use this."},
        {Spell::Tailwind, "You have none of these."},
    };
    for (const Case& c : cases) EXPECT_EQ(Shop::UseSpell(c.s), c.answer);
    EXPECT_EQ(S().spells, (std::vector<int>{1, 0, 0, 2, 2, 2}));

    ASSERT_EQ(Vacation::Request(3), "");
    Clock::Advance(Day);
    ASSERT_TRUE(Vacation::Active());
    EXPECT_EQ(Shop::UseSpell(Spell::Barrier), "You're already protected while on vacation.");
    EXPECT_EQ(S().spells[0], 1);
    EXPECT_TRUE(Shop::Protected());
}

// One cast lasts 900 seconds. The second starts where the first ends, giving Start + 1800 instead
// of Start + 900 again. At exactly 1800 seconds the spell is over.
TEST_F(ShopTest, ASpellCastWhileRunningIsExtended) {
    S().spells[1] = 2;
    EXPECT_EQ(Shop::TailwindSpeed(), 1.0f);
    EXPECT_EQ(Shop::UseSpell(Spell::Tailwind), "");
    EXPECT_EQ(Shop::UseSpell(Spell::Tailwind), "");
    EXPECT_EQ(S().spells[1], 0);
    EXPECT_DOUBLE_EQ(S().spellUntil[1], Start + 1800);
    EXPECT_FLOAT_EQ(Shop::SpellLeft(Spell::Tailwind), 1800.0f);
    EXPECT_EQ(Shop::TailwindSpeed(), 1.25f);
    EXPECT_FLOAT_EQ(Bonuses::ShipSpeed(UnitType::Boat), 1.25f);
    Clock::Advance(1800);
    EXPECT_FALSE(Shop::SpellActive(Spell::Tailwind));
    EXPECT_EQ(Shop::SpellLeft(Spell::Tailwind), 0.0f);
    EXPECT_EQ(Shop::TailwindSpeed(), 1.0f);
}

TEST_F(ShopTest, LuckyNetsDoubleLootWhileTheyRun) {
    S().spells[2] = 1;
    EXPECT_EQ(Shop::LootMultiplier(), 1);
    EXPECT_EQ(Shop::UseSpell(Spell::LuckyNets), "");
    EXPECT_EQ(Shop::LootMultiplier(), 2);
    Clock::Advance(1799);
    EXPECT_EQ(Shop::LootMultiplier(), 2);
    Clock::Advance(1);
    EXPECT_EQ(Shop::LootMultiplier(), 1);
}

// A Barrier lasts 28800 seconds, counted from now and not added to the 100 seconds the city had
// left. Protected is false before the cast, so it does not look at the city's own shield. The
// second cast extends the spell to 57600 seconds but leaves the longer city shield of 100000
// alone.
TEST_F(ShopTest, ABarrierShieldsTheCityUnlessItsShieldRunsLonger) {
    S().spells[0] = 2;
    CityData& home = S().cities[0];
    home.shieldUntil = Start + 100;
    EXPECT_FALSE(Shop::Protected());
    EXPECT_EQ(Shop::UseSpell(Spell::Barrier), "");
    EXPECT_DOUBLE_EQ(home.shieldUntil, Start + 28800);
    EXPECT_TRUE(Shop::Protected());

    home.shieldUntil = Start + 100000;
    EXPECT_EQ(Shop::UseSpell(Spell::Barrier), "");
    EXPECT_DOUBLE_EQ(S().spellUntil[0], Start + 2 * 28800);
    EXPECT_DOUBLE_EQ(home.shieldUntil, Start + 100000);
}

TEST_F(ShopTest, FreeResetsComeBackEachDayAndEachShopWeek) {
    EXPECT_TRUE(Shop::FreeMinorReady());
    EXPECT_TRUE(Shop::FreeGreaterReady());
    Shop::UseFree(Spell::ResetMinor);
    Shop::UseFree(Spell::ResetGreater);
    Shop::UseFree(Spell::Barrier);  // not a free one: nothing
    EXPECT_FALSE(Shop::FreeMinorReady());
    EXPECT_FALSE(Shop::FreeGreaterReady());
    EXPECT_EQ(S().freeMinorDay, StartDay);
    // StartDay / 7 = 19723 / 7, rounded down, is 2817.
    EXPECT_EQ(S().freeGreaterWeek, 2817);

    Clock::SetUtc((StartDay + 1) * Day);
    EXPECT_TRUE(Shop::FreeMinorReady());
    EXPECT_FALSE(Shop::FreeGreaterReady());
    Clock::SetUtc(Thursday - 1);  // shop weeks turn on Thursday, not Monday
    EXPECT_FALSE(Shop::FreeGreaterReady());
    Clock::SetUtc(Thursday);
    EXPECT_TRUE(Shop::FreeGreaterReady());
    EXPECT_EQ(Shop::Week(), 2818);
}

TEST_F(ShopTest, LoyaltyLevelFractionTitleAndColour) {
    struct Case { int points, level; float fraction; const char* title; };
    const Case cases[] = {
        {-50, 0, 0.0f, ""},
        {0, 0, 0.0f, ""},
        {700, 0, 0.7f, ""},
        {999, 0, 0.999f, ""},
        {1000, 1, 0.0f, "Bronze Anchor"},
        {6000, 2, 0.0f, "Silver Anchor"},
        {9500, 2, 0.5f, "Silver Anchor"},
        {999999, 14, 249999.0f / 250000.0f, "Emperor of Tides"},
        {1000000, 15, 1.0f, "Kraken Lord"},
        {2000000000, 15, 1.0f, "Kraken Lord"},
    };
    for (const Case& c : cases) {
        S().trovePoints = c.points;
        EXPECT_EQ(Shop::TroveLevel(), c.level) << c.points;
        EXPECT_FLOAT_EQ(Shop::TroveFraction(), c.fraction) << c.points;
        EXPECT_EQ(Shop::TroveTitle(), c.title) << c.points;
        EXPECT_EQ(Shop::GhostGalleons(), c.level >= 1) << c.points;
    }
    S().trovePoints = 0;
    EXPECT_EQ(Shop::TroveColor(), Color::White());
    S().trovePoints = 13000;
    EXPECT_EQ(Shop::TroveColor(), (Color{1.0f, 0.82f, 0.3f, 1.0f}));
}

TEST_F(ShopTest, LoyaltyPerksByLevel) {
    struct Case { int level, tailwinds, nets, barriers; };
    const Case cases[] = {
        {0, 0, 0, 0}, {1, 0, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 1}, {4, 1, 1, 1}, {5, 1, 1, 1}, {6, 1, 1, 2},
        {8, 2, 1, 2}, {10, 2, 2, 2}, {12, 2, 2, 3}, {15, 2, 2, 3},
    };
    for (const Case& c : cases) {
        // Shop::Trove starts with level 1 at index 0, so level 0 has no entry and is set by hand.
        S().trovePoints = c.level == 0 ? 0 : Shop::Trove[c.level - 1].points;
        ASSERT_EQ(Shop::TroveLevel(), c.level);
        EXPECT_EQ(Shop::FreeTailwindsPerDay(), c.tailwinds) << c.level;
        EXPECT_EQ(Shop::FreeNetsPerDay(), c.nets) << c.level;
        EXPECT_EQ(Shop::FreeBarriersPerWeek(), c.barriers) << c.level;
    }
}

// The steps share one record and must run in this order, as each claim uses up that day's or
// week's gift. In the fourth step the daily gift was already taken at the lower level, so the
// Lucky Nets of the new level wait until the next day, while the weekly Barrier comes at once.
TEST_F(ShopTest, LoyaltyGiftsComeOncePerDayAndOncePerShopWeek) {
    struct Step { double at; int points; bool ready; const char* gifts; };
    const Step steps[] = {
        {Start, 1000, false, ""},  // level 1 has no gifts
        {Start, 6000, true, "1 Tailwind"},
        {Start, 6000, false, ""},
        {Start, 25000, true, "1 Barrier"},  // same day: only the new weekly gift
        {Start + Day, 25000, true, "1 Tailwind  1 Lucky Nets"},
        {Thursday, 25000, true, "1 Tailwind  1 Lucky Nets  1 Barrier"},
        {Thursday + Day, 430000, true, "2 Tailwind  2 Lucky Nets"},
        {Thursday + Week, 430000, true, "2 Tailwind  2 Lucky Nets  3 Barrier"},
    };
    for (const Step& st : steps) {
        Clock::SetUtc(st.at);
        S().trovePoints = st.points;
        EXPECT_EQ(Shop::TroveGiftReady(), st.ready) << st.gifts;
        EXPECT_EQ(Shop::ClaimTroveGifts(), st.gifts);
        EXPECT_FALSE(Shop::TroveGiftReady());
    }
    // The sums follow the steps above, one term for each gift received.
    EXPECT_EQ(S().spells[1], 1 + 1 + 1 + 2 + 2);
    EXPECT_EQ(S().spells[2], 1 + 1 + 2 + 2);
    EXPECT_EQ(S().spells[0], 1 + 1 + 3);
}

// Refusals for level, tutorial or an owned starter pack do not use up the offer: it still comes
// once the obstacle is gone. The daily limit counts 86400 seconds from the last offer, not
// calendar days, so one second short of that is refused although the date has changed.
TEST_F(ShopTest, TheStarterOfferShowsOncePerRunAndDay) {
    S().captainLevel = 2;
    EXPECT_FALSE(Shop::TakeSessionOffer());
    S().captainLevel = 3;
    GameObject* host = GameObject::Create("Tutorial host");
    Tutorial::Create(host);  // running tutorial holds the offer back
    ASSERT_TRUE(Tutorial::Active());
    EXPECT_FALSE(Shop::TakeSessionOffer());
    host->Destroy();
    // The tutorial has to be really gone, not just marked for destruction, before the offer is
    // tried again; the ASSERT below makes sure of it.
    Scene::FreeDestroyed();
    ASSERT_EQ(Tutorial::I, nullptr);
    EXPECT_TRUE(Shop::TakeSessionOffer());
    EXPECT_DOUBLE_EQ(S().lastOffer, Start);
    EXPECT_FALSE(Shop::TakeSessionOffer());  // once per run

    Shop::ResetSession();  // a new run
    Clock::Advance(Day - 1);
    EXPECT_FALSE(Shop::TakeSessionOffer());
    Clock::Advance(1);
    S().starterBought = true;
    EXPECT_FALSE(Shop::TakeSessionOffer());
    S().starterBought = false;
    EXPECT_TRUE(Shop::TakeSessionOffer());
}

}  // namespace
}  // namespace qv::test
