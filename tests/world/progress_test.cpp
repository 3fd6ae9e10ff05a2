/*
 * Checks how play turns into progress: recorded actions raise counters and earn XP, XP raises the
 * captain's level, and goals, daily rewards, the vault and the treasure chest pay out. Gold, XP
 * and counters live in the world record, whereas Pearls go to the separate wallet. Goals compare a
 * counter with its value when the goal entered its slot, so the order of recording and claiming
 * matters. Dailies and chests depend on the clock, which the tests move by hand.
 */
#include "world/progress.h"

#include <climits>
#include <vector>

#include "platform/format.h"
#include "rules_fixture.h"
#include "world/events.h"
#include "world/shop.h"

namespace qv::test {
namespace {

using ProgressTest = RulesTest;

// XP from each level to the next (the economy's worked values).
constexpr int XpStep[] = {0, 80, 243, 464, 735, 1051, 1406, 1800, 2229, 2691, 3185};

// The first three numbers are the starting state and the XP added. The wanted gold and Pearls are
// totals over all the levels gained in that one call.
struct LevelCase {
    int level, xp, add;
    int wantLevel, wantXp, wantGold, wantPearls;
    std::vector<int> banners;  // levels announced, in order
};

// XP is paid off level by level, and the rest carries over. Adding 400 at level 1 costs 80 for
// level 2 and 243 for level 3, which leaves 77. Reaching a level pays 200 x level gold, here 400 +
// 600, and level + 5 Pearls, here 7 + 8.
TEST_F(ProgressTest, LevelUpsPayGoldAndPearlsWithABannerEach) {
    const LevelCase cases[] = {
        {1, 0, 79, 1, 79, 0, 0, {}},
        {1, 0, 80, 2, 0, 400, 7, {2}},
        {1, 0, 400, 3, 77, 400 + 600, 7 + 8, {2, 3}},
        // 1000 + 1457 = 1051 + 1406 exactly: two levels, nothing left over.
        {5, 1000, 1457, 7, 0, 1200 + 1400, 11 + 12, {6, 7}},
        // Level 25 pays the 30-Pearl cap; 80 x 24^1.6 = 12925 XP.
        {24, 0, 12925, 25, 0, 5000, 30, {25}},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " + " << c.add << " XP");
        // Each row needs a new world, an empty wallet and no floaters left from the row before, so
        // the fixture is set up and torn down by hand inside the loop.
        SetUp();
        S().captainLevel = c.level;
        S().xp = c.xp;
        Progress::AddXp(c.add);
        EXPECT_EQ(S().captainLevel, c.wantLevel);
        EXPECT_EQ(S().xp, c.wantXp);
        EXPECT_EQ(S().gold, c.wantGold);
        EXPECT_EQ(PlayerWallet::Pearls(), c.wantPearls);
        // Each level-up floats its own reward through the banner call.
        for (int level : c.banners) {
            EXPECT_TRUE(Floated("+" + fmt::N0(200LL * level)));
            EXPECT_TRUE(Floated("+" + std::to_string(level < 25 ? level + 5 : 30) + " Pearls"));
        }
        EXPECT_EQ(juice().floaters.size(), 2 * c.banners.size());
        // After several levels in one call the banner shows the last one. A timer of 0 means that
        // it has just started, -1 that none is showing.
        EXPECT_EQ(juice().bannerLevel, c.banners.empty() ? 0 : c.banners.back());
        EXPECT_EQ(juice().bannerT, c.banners.empty() ? -1.0f : 0.0f);
        TearDown();
    }
}

TEST_F(ProgressTest, RecordCountsAndEarnsXpPerStat) {
    Progress::Record(Stat::ShipsTrained, 40);  // counts, no XP
    Progress::Record(Stat::TowersBuilt, 0);    // nothing
    Progress::Record(Stat::TowersBuilt, -3);   // nothing
    // The counters are indexed by the numeric value of Stat, so reordering that enum would shift
    // what stored counts mean.
    EXPECT_EQ(S().stats[3], 40);
    EXPECT_EQ(S().stats[0], 0);
    EXPECT_EQ(S().xp, 0);

    Progress::Record(Stat::TowerUps, 2);  // 2 x 15
    EXPECT_EQ(S().xp, 30);
    // The 30 XP from before count too: 30 + 150 = 180, less 80 for level 2, leaves 100.
    Progress::Record(Stat::BossKills, 1);  // 150: level 2 at 80, 100 left
    EXPECT_EQ(S().stats[12], 1);
    EXPECT_EQ(S().captainLevel, 2);
    EXPECT_EQ(S().xp, 100);
    EXPECT_FLOAT_EQ(Progress::LevelFraction(), 100.0f / 243.0f);
}

// The sequence has 14 goals. Goal n takes entry n mod 14, with amounts and rewards multiplied by n
// / 14 + 1: goal 30 is entry 2 in the third round, so 40 ships become 120 and 250 gold becomes
// 750. The text keeps its {0}, to be filled in with the amount later.
TEST_F(ProgressTest, GoalNumbersRepeatTheSequenceAtGrowingAmounts) {
    struct Case { int n; Stat stat; int amount, gold, pearls; const char* text; };
    const Case cases[] = {
        {0, Stat::TowersBuilt, 3, 300, 0, "Build {0} towers"},
        {13, Stat::BossKills, 1, 1000, 30, "Help slay the Leviathan"},
        {14, Stat::TowersBuilt, 6, 600, 0, "Build {0} towers"},
        {15, Stat::Collects, 6, 0, 10, "Collect gold {0} times"},
        {30, Stat::ShipsTrained, 120, 750, 0, "Train {0} ships"},
    };
    for (const Case& c : cases) {
        const Progress::Goal g = Progress::GoalNumber(c.n);
        EXPECT_EQ(g.stat, c.stat) << c.n;
        EXPECT_EQ(g.amount, c.amount) << c.n;
        EXPECT_EQ(g.gold, c.gold) << c.n;
        EXPECT_EQ(g.pearls, c.pearls) << c.n;
        EXPECT_EQ(g.text, c.text) << c.n;
    }
}

TEST_F(ProgressTest, ClaimedGoalsRotateThroughTheSequence) {
    S().captainLevel = 10;  // no level-up gold in the way (3185 XP to the next)
    // Counts made since the world began count for the first three goals.
    Progress::Record(Stat::TowersBuilt, 5);
    EXPECT_TRUE(Progress::Ready(0));
    EXPECT_EQ(Progress::Done(0), 3);  // never above the amount
    EXPECT_FALSE(Progress::Ready(1));
    EXPECT_EQ(Progress::ReadyCount(), 1);

    // Claiming a goal that isn't ready must neither pay nor replace it, so slot 1 still holds goal
    // 1.
    Progress::Claim(1, {10, 10});  // not ready: nothing
    EXPECT_EQ(S().goals[1], 1);
    EXPECT_EQ(S().gold, 0);

    Progress::Claim(0, {100, 200});
    EXPECT_EQ(S().gold, 300);
    EXPECT_EQ(S().xp, 50 + 25);
    // The claimed slot takes the goal that nextGoal named, here 3, and the other slots keep
    // theirs; nextGoal then moves on to 4.
    EXPECT_EQ(S().goals, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(S().nextGoal, 4);
    EXPECT_EQ(S().goalStart[0], 0);  // BuildingUps count when goal 3 came in
    EXPECT_TRUE(Floated("+300"));

    // A battle won before goal 4 enters its slot does not count for it.
    Progress::Record(Stat::BattlesWon, 1);
    Progress::Record(Stat::Collects, 3);
    Progress::Claim(1, {0, 0});
    EXPECT_EQ(PlayerWallet::Pearls(), 5);
    EXPECT_EQ(S().goals[1], 4);  // "Win {0} battle"
    EXPECT_EQ(S().goalStart[1], 1);
    EXPECT_EQ(S().nextGoal, 5);
    EXPECT_EQ(Progress::Done(1), 0);
    Progress::Record(Stat::BattlesWon, 1);
    EXPECT_TRUE(Progress::Ready(1));
    Progress::Record(Stat::BuildingUps, 2);
    EXPECT_TRUE(Progress::Ready(0));
    EXPECT_FALSE(Progress::Ready(2));  // 40 ships to train
    EXPECT_EQ(Progress::ReadyCount(), 2);

    // After goal 13 the sequence starts over at twice the numbers.
    S().nextGoal = 14;
    // Slot 0 is ready at this point, so the claim goes through and brings in goal 14.
    Progress::Claim(0, {0, 0});
    EXPECT_EQ(S().goals[0], 14);
    EXPECT_EQ(Progress::Active(0).amount, 6);
    // With a start of 5 and an amount of 6, this goal is done at 11 towers in all.
    EXPECT_EQ(S().goalStart[0], 5);  // towers built so far
}

// If the last claim was yesterday, the reward index is the streak modulo 7; after a longer gap it
// is 0. The claim on StartDay + 2 leaves a streak of 3, but StartDay + 3 is skipped, so StartDay +
// 4 pays the first reward again.
TEST_F(ProgressTest, DailyStreakGoesOnDayByDayAndRestartsAfterAGap) {
    S().lastDailyDay = StartDay - 1;
    S().dailyStreak = 0;
    struct Step { int day; bool waiting; int index; int gold, pearls; };
    // Claimed day after day from index 0; a missed day restarts at 0.
    const Step steps[] = {
        {StartDay, true, 0, 300, 0},
        {StartDay + 1, true, 1, 500, 0},
        {StartDay + 2, true, 2, 0, 10},
        {StartDay + 4, true, 0, 300, 0},
        {StartDay + 5, true, 1, 500, 0},
    };
    int gold = 0, pearls = 0;
    for (const Step& st : steps) {
        Clock::SetUtc(st.day * Day + 60.0);
        EXPECT_EQ(Progress::DailyWaiting(), st.waiting) << st.day;
        EXPECT_EQ(Progress::DailyIndex(), st.index) << st.day;
        Progress::ClaimDaily({0, 0}, 1);
        gold += st.gold;
        pearls += st.pearls;
        EXPECT_EQ(S().gold, gold) << st.day;
        EXPECT_EQ(PlayerWallet::Pearls(), pearls) << st.day;
        // The streak is rebuilt from the index just paid, not simply raised, which is what makes
        // it fall back to 1 after a gap.
        EXPECT_EQ(S().dailyStreak, st.index + 1);
        EXPECT_EQ(S().lastDailyDay, st.day);
        // A second claim on the same day does nothing.
        Progress::ClaimDaily({0, 0}, 1);
        EXPECT_EQ(S().gold, gold);
        EXPECT_FALSE(Progress::DailyWaiting());
    }
}

TEST_F(ProgressTest, DailyAfterAFullWeekPaysDayOneAgainAndTheAdvertDoubles) {
    S().lastDailyDay = StartDay - 1;
    S().dailyStreak = 6;  // yesterday was day 6 (index 5): today is index 6
    // The second argument multiplies both gold and Pearls, as after watching an advert.
    Progress::ClaimDaily({0, 0}, 2);
    EXPECT_EQ(S().gold, 2 * 2000);
    EXPECT_EQ(PlayerWallet::Pearls(), 2 * 40);
    EXPECT_EQ(S().dailyStreak, 7);

    Clock::Advance(Day);
    EXPECT_EQ(Progress::DailyIndex(), 0);  // 7 mod 7
    Progress::ClaimDaily({0, 0}, 1);
    // Once a full week is done the streak goes from 7 to 1, not to 8.
    EXPECT_EQ(S().dailyStreak, 1);
    EXPECT_EQ(S().gold, 4000 + 300);
}

TEST_F(ProgressTest, VaultHoldsTwoHoursOfIncomeGrownByTheTreasury) {
    // Fortress 1: 0.6 + 0.45 = 1.05 gold/s; 1.05 x 2 x 3600 = 7560.
    EXPECT_EQ(Progress::VaultMax(), 7560);
    S().buildings[7] = 2;  // Treasury: x 1.3
    // 7560 x 1.3 = 9828. The maximum is worked out from the current buildings at each call, so an
    // upgrade shows at once.
    EXPECT_EQ(Progress::VaultMax(), 9828);
    S().cities[0].hq = 3;  // 1.95 gold/s: 14040 x 1.3
    EXPECT_EQ(Progress::VaultMax(), 18252);
}

TEST_F(ProgressTest, CollectingTheVaultPaysItOutAndCounts) {
    // Collecting an empty vault must not count, or goals and XP could be earned by repeating it.
    Progress::CollectVault({5, 5});  // empty: nothing
    EXPECT_EQ(S().stats[4], 0);

    S().vault = 1234;
    S().gold = 100;
    Progress::CollectVault({5, 5});
    EXPECT_EQ(S().gold, 1334);
    EXPECT_EQ(S().vault, 0);
    EXPECT_EQ(S().stats[4], 1);
    EXPECT_EQ(S().xp, 3);
    EXPECT_TRUE(Floated("+1,234"));
}

TEST_F(ProgressTest, ChestComesBackTwentyMinutesAfterEachOpening) {
    S().nextChest = Start + 90;
    EXPECT_FALSE(Progress::ChestHere());
    Clock::Advance(90);
    EXPECT_TRUE(Progress::ChestHere());

    const int eventPointsBefore = Events::Points();
    // At level 1 a chest gives 150 + 60 x level = 210 gold, and its 3 event points are not doubled
    // in a Kraken Migration.
    Progress::OpenChest({50, 50}, 1);
    EXPECT_EQ(S().gold, 150 + 60);
    EXPECT_EQ(PlayerWallet::Pearls(), 1);
    EXPECT_EQ(S().stats[11], 1);
    EXPECT_EQ(Events::Points(), eventPointsBefore + 3);
    EXPECT_DOUBLE_EQ(S().nextChest, Start + 90 + 1200);
    EXPECT_FALSE(Progress::ChestHere());
    // Just short of 1200 s the chest is still away; at the full 1200 s it is back, so the due time
    // itself counts.
    Clock::Advance(1199.9);
    EXPECT_FALSE(Progress::ChestHere());
    Clock::Advance(0.1);
    EXPECT_TRUE(Progress::ChestHere());
}

// Base gold is 150 + 60 x level, so 1290 at level 19 and 2550 at level 40. The multipliers combine
// by multiplication and apply to Pearls too: 3 Pearls x 3 x 2 = 18.
TEST_F(ProgressTest, ChestPaysByLevelTreasuryAdvertAndLuckyNets) {
    struct Case { int level, treasury, multiplier; bool nets; int gold, pearls; };
    const Case cases[] = {
        {1, 0, 1, false, 210, 1},
        {19, 0, 1, false, 1290, 1},
        {20, 4, 1, false, 1620, 2},          // 1350 x 1.2
        {40, 0, 3, true, 6 * 2550, 6 * 3},   // advert x3 and nets x2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetUp();
        S().captainLevel = c.level;
        S().buildings[7] = c.treasury;
        if (c.nets) {
            S().spells[2] = 1;
            // The spell has to be owned before it can be used, and an empty answer means that it
            // took effect. The assertion stops the test here, because the doubled amounts below
            // would otherwise fail for an unrelated reason.
            ASSERT_EQ(Shop::UseSpell(Spell::LuckyNets), "");
        }
        Progress::OpenChest({0, 0}, c.multiplier);
        EXPECT_EQ(S().gold, c.gold);
        EXPECT_EQ(PlayerWallet::Pearls(), c.pearls);
        TearDown();
    }
}

TEST_F(ProgressTest, NothingHappensWithoutAWorld) {
    WorldData::Reset();
    Progress::Record(Stat::BossKills, 5);
    Progress::AddXp(1000);
    Progress::ClaimDaily({0, 0}, 1);
    Progress::OpenChest({0, 0}, 1);
    EXPECT_FALSE(Progress::DailyWaiting());
    EXPECT_EQ(Progress::ReadyCount(), 0);
    // The wallet is kept outside the world record, so it can still be read here and would show a
    // reward paid by mistake.
    EXPECT_EQ(PlayerWallet::Pearls(), 0);
}

}  // namespace
}  // namespace qv::test
