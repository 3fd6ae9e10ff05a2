/*
 * Sets the clock to chosen UTC times and checks the weekly events that follow from them: which
 * event runs, what points an action earns, and what those points unlock or buy. The kind of event
 * is derived from the week number, while points, claims and purchases live in the world record
 * together with the week they belong to. When that stored week is no longer the current one, the
 * next Add starts all three over. Tests that write points by hand therefore store the current week
 * first, or their points could be cleared before they are read.
 */
#include "world/events.h"

#include <string>

#include "rules_fixture.h"
#include "world/relics.h"

namespace qv::test {
namespace {

using EventsTest = RulesTest;

constexpr double Week = 604800.0;

// Weeks are counted from Monday 1970-01-05, which is 345600 s after the epoch, and the event is
// the week number modulo 4. Times before that Monday must round down: the second before it is in
// week -1, not 0, and -1 has to wrap to the fourth event. Week 2817 is 4 x 704 + 1, so it runs the
// second one, Kraken Migration.
TEST_F(EventsTest, EventWeeksBeginOnMondayAndCycleThroughTheFourEvents) {
    struct Case { double utc; int week; EventKind kind; double left; };
    const Case cases[] = {
        {345600.0, 0, EventKind::TreasureTide, Week},          // 1970-01-05 00:00
        {345599.0, -1, EventKind::GhostFleet, 1.0},            // the Sunday before
        {0.0, -1, EventKind::GhostFleet, 345600.0},            // 1970-01-01, a Thursday
        {345600.0 + Week, 1, EventKind::KrakenMigration, Week},
        {345600.0 + 2 * Week + 0.5, 2, EventKind::StormWeek, Week - 0.5},
        {Monday - 1.0, 2816, EventKind::TreasureTide, 1.0},    // Sunday 2023-12-31 23:59:59
        {Start, 2817, EventKind::KrakenMigration, 6.5 * Day},  // Monday 2024-01-01 noon
    };
    for (const Case& c : cases) {
        Clock::SetUtc(c.utc);
        EXPECT_EQ(Events::WeekNumber(), c.week) << c.utc;
        EXPECT_EQ(Events::Current().kind, c.kind) << c.utc;
        EXPECT_TRUE(Events::Is(c.kind)) << c.utc;
        // The tolerance of 1e-3 s leaves room for the rounding of large time values.
        EXPECT_NEAR(Events::SecondsLeft(), c.left, 1e-3) << c.utc;
    }
}

TEST_F(EventsTest, TheFeaturedActionEarnsDoublePoints) {
    const int base[] = {10, 25, 20, 60, 15, 3, 15};  // Island .. TideRun
    // Weeks 2816..2819 run Treasure Tide, Kraken Migration, Storm Week, Ghost Fleet.
    const EventAction featured[] = {EventAction::Island, EventAction::Boss, EventAction::Hideout, EventAction::Battle};
    for (int k = 0; k < 4; k++) {
        // k = 0 is the week before the fixture's Monday, week 2816, so k matches the order of the
        // featured actions; the extra hour keeps the time well inside the week.
        Clock::SetUtc(Monday + (k - 1) * Week + 3600.0);
        for (int a = 0; a < EventActionCount; a++) {
            // Points start from zero for each action, so the total read below is what this one Add
            // earned.
            S().eventPoints = 0;
            S().eventWeek = Events::WeekNumber();
            Events::Add(static_cast<EventAction>(a));
            const int want = base[a] * (static_cast<EventAction>(a) == featured[k] ? 2 : 1);
            EXPECT_EQ(Events::Points(), want) << "event " << k << " action " << a;
        }
    }
}

TEST_F(EventsTest, PointsClaimsAndPurchasesStartOverWhenTheWeekTurns) {
    Events::Add(EventAction::Boss);    // 120 in a Kraken Migration
    Events::Add(EventAction::Island);  // 10
    // Claims and purchases are written after the Adds, because an Add that finds an older stored
    // week would clear them.
    S().eventClaimed = 0b1;
    S().eventBought[2] = 4;
    EXPECT_EQ(Events::Points(), 130);

    Clock::SetUtc(Monday + Week - 0.001);  // still the same week
    EXPECT_EQ(Events::Points(), 130);

    Clock::SetUtc(Monday + Week);  // a Storm Week begins
    EXPECT_TRUE(Events::Claimed(0));  // reading the claims alone keeps them
    // The Add notices the new week, clears last week's record and then pays: a hideout is worth
    // 25, doubled in a Storm Week to 50.
    Events::Add(EventAction::Hideout);
    EXPECT_EQ(Events::Points(), 50);  // last week's points zeroed first
    EXPECT_FALSE(Events::Claimed(0));
    EXPECT_EQ(Events::Bought(2), 0);
    EXPECT_EQ(S().eventWeek, 2818);
}

TEST_F(EventsTest, AddFloatsThePointsOnlyWhenGivenAPoint) {
    Events::Add(EventAction::Chest);
    EXPECT_TRUE(juice().floaters.empty());
    Events::Add(EventAction::Boss, Vec2{200.0f, 100.0f});
    ASSERT_EQ(juice().floaters.size(), 1u);
    EXPECT_EQ(juice().floaters[0].text, "+120 event points");
    EXPECT_FLOAT_EQ(juice().floaters[0].pos.x, 200.0f);
    // The text starts 0.6 x 720 / 11 = 39.27 from the given y, so at 139.27 here.
    EXPECT_FLOAT_EQ(juice().floaters[0].pos.y, 100.0f + 0.6f * (720.0f / 11.0f));
    EXPECT_FLOAT_EQ(juice().floaters[0].life, 1.4f);
}

TEST_F(EventsTest, MilestonesSetTheirBitAndGrantTheirRewards) {
    S().eventWeek = Events::WeekNumber();
    // 900 points are enough for the first two milestones but not for the third.
    S().eventPoints = 900;
    EXPECT_TRUE(Events::CanClaim(0));
    EXPECT_TRUE(Events::CanClaim(1));
    EXPECT_FALSE(Events::CanClaim(2));
    EXPECT_EQ(Events::ReadyCount(), 2);

    // One hour of 1.05 gold/s income.
    EXPECT_EQ(Events::MilestoneText(0), "3,780 gold");
    Events::Granted g = Events::Claim(0);
    EXPECT_EQ(g.gold, 3780);
    EXPECT_EQ(g.pearls, 0);
    EXPECT_EQ(S().gold, 3780);
    EXPECT_EQ(S().eventClaimed, 0b1);
    EXPECT_EQ(Events::ReadyCount(), 1);
    // A repeated claim must return an empty grant as well as leave the gold alone, since callers
    // can read the reward from the result.
    g = Events::Claim(0);  // once only
    EXPECT_EQ(g.gold + g.pearls, 0);
    EXPECT_EQ(S().gold, 3780);

    S().eventPoints = 4000;
    struct Step { int i; int pearls; int spell; };
    // A spell of -1 marks a milestone that grants no spell; the other numbers index the world's
    // spell counts.
    const Step steps[] = {{1, 10, -1}, {2, 0, 3}, {3, 25, 2}, {4, 50, 4}};
    int pearls = 0;
    for (const Step& st : steps) {
        g = Events::Claim(st.i);
        EXPECT_EQ(g.pearls, st.pearls) << st.i;
        pearls += st.pearls;
        EXPECT_EQ(PlayerWallet::Pearls(), pearls) << st.i;
        if (st.spell >= 0) {
            EXPECT_EQ(S().spells[st.spell], 1) << st.i;
        }
    }
    EXPECT_EQ(S().eventClaimed, 0b11111);
    EXPECT_EQ(Events::Points(), 4000);  // claims cost no points
    EXPECT_EQ(Events::ReadyCount(), 0);
    // There are five milestones, 0 to 4, so indexes outside that range must answer false,
    // including 31, which would land on the sign bit of a 32-bit mask.
    EXPECT_FALSE(Events::CanClaim(5));
    EXPECT_FALSE(Events::Claimed(-1));
    EXPECT_FALSE(Events::Claimed(31));
}

TEST_F(EventsTest, MilestoneTextsAndIcons) {
    const char* texts[] = {"3,780 gold", "10 Pearls", "Minor Tide", "25 Pearls + Lucky Nets", "50 Pearls + Greater Tide"};
    // Milestones that give Pearls and a spell together show the Pearl icon.
    const char* icons[] = {"icon_gold", "icon_pearl", "spell_reset1", "icon_pearl", "spell_reset2"};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(Events::MilestoneText(i), texts[i]);
        EXPECT_EQ(Events::MilestoneIcon(i), icons[i]);
    }
    // The gold milestone is an hour of current income, so its text changes with the fortress: 1.95
    // x 3600 = 7020.
    S().cities[0].hq = 3;  // 1.95 gold/s
    EXPECT_EQ(Events::MilestoneText(0), "7,020 gold");
}

TEST_F(EventsTest, EventShopSellsWithinLimitsAndAnswersEmptyWhenRefused) {
    S().eventWeek = Events::WeekNumber();
    S().eventPoints = 1000;
    // Starting from -1 shows that Buy writes 0 for an item that gives no gold, rather than leaving
    // the variable as it was.
    int gold = -1;
    for (int n = 0; n < 3; n++) EXPECT_EQ(Events::Buy(0, gold), "Minor Tide spell!");
    EXPECT_EQ(gold, 0);
    EXPECT_EQ(S().spells[3], 3);
    EXPECT_EQ(Events::Points(), 250);
    // Three purchases at 250 leave 250 points, exactly the price of a fourth, so the refusal here
    // comes from the limit and not from a lack of points.
    EXPECT_FALSE(Events::CanBuy(0));  // limit 3
    EXPECT_EQ(Events::Buy(0, gold), "");
    EXPECT_EQ(Events::Points(), 250);

    EXPECT_FALSE(Events::CanBuy(1));  // 300 points needed
    EXPECT_EQ(Events::Buy(1, gold), "");
    EXPECT_EQ(Events::Buy(2, gold), "2 hours of gold!");
    EXPECT_EQ(gold, 7560);  // two hours of 1.05 gold/s
    EXPECT_EQ(S().gold, 7560);
    EXPECT_EQ(Events::Bought(2), 1);

    S().eventPoints = 5000;
    EXPECT_EQ(Events::Buy(1, gold), "Lucky Nets spell!");
    EXPECT_EQ(gold, 0);
    EXPECT_EQ(S().spells[2], 1);
    // The shop's items are 0 to 3; indexes on either side are refused even with plenty of points.
    EXPECT_FALSE(Events::CanBuy(4));
    EXPECT_FALSE(Events::CanBuy(-1));
}

TEST_F(EventsTest, TheRelicItemIsRefusedWhenNothingIsMissing) {
    S().eventWeek = Events::WeekNumber();
    // The relic costs 900, so 1000 points would pay for it. The refusal comes from having no
    // missing relic, and neither points nor the purchase count may change.
    S().eventPoints = 1000;
    S().relics.assign(Relics::Total, true);
    int gold = 0;
    EXPECT_FALSE(Events::CanBuy(3));
    EXPECT_EQ(Events::Buy(3, gold), "");
    EXPECT_EQ(Events::Points(), 1000);
    EXPECT_EQ(Events::Bought(3), 0);
}

TEST_F(EventsTest, WeekMultipliersApplyOnlyInTheirEventsWeek) {
    // The columns stand in the order of the checks below, and a 1 means that the event leaves that
    // value alone.
    struct Case { EventKind kind; float restock, islandGold, relic, respawn, bossReward, rebuild, hideoutLoot, pirateGap, cityShield, battleLoot; };
    const Case cases[] = {
        {EventKind::TreasureTide, 0.5f, 1.5f, 2.0f, 1, 1, 1, 1, 1, 1, 1},
        {EventKind::KrakenMigration, 1, 1, 1, 0.5f, 1.25f, 1, 1, 1, 1, 1},
        {EventKind::StormWeek, 1, 1, 1, 1, 1, 0.5f, 1.5f, 0.7f, 1, 1},
        {EventKind::GhostFleet, 1, 1, 1, 1, 1, 1, 1, 1, 0.5f, 1.5f},
    };
    for (const Case& c : cases) {
        const int k = static_cast<int>(c.kind);
        // The numeric value of the event kind is its place in the four-week cycle, so the cast
        // gives the week offset as well.
        Clock::SetUtc(Monday + (k - 1) * Week + 60.0);
        ASSERT_TRUE(Events::Is(c.kind));
        EXPECT_EQ(Events::IslandRestockMul(), c.restock) << k;
        EXPECT_EQ(Events::IslandGoldMul(), c.islandGold) << k;
        EXPECT_EQ(Events::RelicChanceMul(), c.relic) << k;
        EXPECT_EQ(Events::BossRespawnMul(), c.respawn) << k;
        EXPECT_EQ(Events::BossRewardMul(), c.bossReward) << k;
        EXPECT_EQ(Events::HideoutRebuildMul(), c.rebuild) << k;
        EXPECT_EQ(Events::HideoutLootMul(), c.hideoutLoot) << k;
        EXPECT_EQ(Events::PirateGapMul(), c.pirateGap) << k;
        EXPECT_EQ(Events::CityShieldMul(), c.cityShield) << k;
        EXPECT_EQ(Events::BattleLootMul(), c.battleLoot) << k;
    }
}

TEST_F(EventsTest, NothingHappensWithoutAWorld) {
    // With the record gone, each call must do nothing or give an empty answer. Buy still sets its
    // gold output to 0, which the starting value of 5 makes visible.
    WorldData::Reset();
    Events::Sync();
    Events::Add(EventAction::Boss, Vec2{1, 1});
    EXPECT_EQ(Events::Points(), 0);
    EXPECT_EQ(Events::ReadyCount(), 0);
    EXPECT_FALSE(Events::CanBuy(0));
    int gold = 5;
    EXPECT_EQ(Events::Buy(2, gold), "");
    EXPECT_EQ(gold, 0);
    EXPECT_TRUE(juice().floaters.empty());
}

}  // namespace
}  // namespace qv::test
