// Runs on the Tides board: Pearl payouts and their texts, the Daily bonus,
// depth rewards (also from damaged saves), the day a Daily run keeps, seeded
// Daily seas and offers, the time scale, Second Wind and kill gold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/clock.h"
#include "platform/time.h"
#include "tides_rig.h"
#include "world/player_wallet.h"
#include "world/seeded_random.h"
#include "world/world_data.h"

namespace qv::test {
namespace {

using Mode = GameManager::Mode;

RigOptions AtDay(int day, double secondsIntoDay) {
    RigOptions o;
    o.startUtc = static_cast<double>(day) * 86400.0 + secondsIntoDay;
    return o;
}

TEST(TidesRuns, PearlsAndResultTextsOfATideRun) {
    struct Case {
        Mode mode;
        float elapsed;
        int kills;
        int bosses;
        bool lost;
        int pearls;
        const char* text;
    };
    // Expected Pearls: kills / 25 + floor(seconds / 30) + 2 per boss; floor(0.75 x) when lost;
    // x 1.5 for the day's first Daily run of 30 s or more, halves to even.
    const Case cases[] = {
        {Mode::Endless, 95.0f, 50, 0, false, 5,
         "You pulled back safely.\n\nSurvived 1:35   -   Tide level 4   -   50 sunk\n\n+5 Pearls\nNew best time!"},
        {Mode::Endless, 95.0f, 50, 0, true, 3,
         "Your defenses were overrun!\n\nSurvived 1:35   -   Tide level 4   -   50 sunk\n\n+3 Pearls  (75% of 5 for falling)\nNew best time!"},
        {Mode::Endless, 95.0f, 50, 1, true, 5,
         "Your defenses were overrun!\n\nSurvived 1:35   -   Tide level 4   -   50 sunk   -   1 tide boss\n\n+5 Pearls  (75% of 7 for falling)\nNew best time!"},
        {Mode::Daily, 30.0f, 0, 0, false, 2,  // 1 x 1.5 = 1.5 -> 2
         "You pulled back safely.\n\nSurvived 0:30   -   Tide level 2   -   0 sunk\n\n+2 Pearls  (Daily bonus x1.5!)\nNew best time!"},
        {Mode::Daily, 90.0f, 0, 2, true, 8,  // floor(0.75 x 7) = 5, x 1.5 = 7.5 -> 8; in full 7 x 1.5 = 10.5 -> 10
         "Your defenses were overrun!\n\nSurvived 1:30   -   Tide level 4   -   0 sunk   -   2 tide bosses\n\n+8 Pearls  (75% of 10 for falling)  (Daily bonus x1.5!)\nNew best time!"},
    };
    for (const Case& c : cases) {
        TidesRig rig;
        GameManager& t = *rig.tides;
        t.StartMode(c.mode);
        if (t.OfferOpen()) t.TakeBlessing(t.offer.front());
        t.blessings.fill(0);
        t.levelSeconds = 25.0f;
        t.elapsed = c.elapsed;
        t.kills = c.kills;
        t.bossesSunk = c.bosses;
        const int before = PlayerWallet::Pearls();
        t.EndRun(c.lost);
        EXPECT_EQ(PlayerWallet::Pearls() - before, c.pearls) << c.text;
        EXPECT_EQ(t.resultText, c.text);
        EXPECT_TRUE(t.runOver);
        EXPECT_EQ(Time::TimeScale(), 0.0f);
        EXPECT_EQ(WorldData::S->tideBest, GameManager::FormatTime(c.elapsed) == "0:30" ? 2 : 4);
    }
}

TEST(TidesRuns, DailyBonusNeedsThirtySecondsAndIsUsedOnce) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    const int today = GameManager::Today();
    struct Case {
        float elapsed;
        int pearls;
        int dayAfter;
    };
    const Case cases[] = {
        {29.9f, 0, -1},   // no bonus; the day stays free
        {30.0f, 2, today},  // 1 x 1.5 -> 2; the bonus is used
        {30.0f, 1, today},  // a second run that day: no bonus
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.DailyBonusFree(), WorldData::S->tideDailyDay != today);
        t.StartMode(Mode::Daily);
        t.elapsed = c.elapsed;
        const int before = PlayerWallet::Pearls();
        t.EndRun(false);
        EXPECT_EQ(PlayerWallet::Pearls() - before, c.pearls) << c.elapsed;
        EXPECT_EQ(WorldData::S->tideDailyDay, c.dayAfter) << c.elapsed;
    }
    EXPECT_FALSE(t.DailyBonusFree());
    EXPECT_EQ(WorldData::S->tideDailyBestDay, today);
    EXPECT_FLOAT_EQ(WorldData::S->tideDailyBest, 30.0f);
}

TEST(TidesRuns, ADailyRunCrossingMidnightKeepsTheDayItStartedOn) {
    const int day = 20000;
    TidesRig rig(AtDay(day, 86400.0 - 10.0));
    GameManager& t = *rig.tides;
    ASSERT_EQ(GameManager::Today(), day);
    t.StartMode(Mode::Daily);
    if (t.OfferOpen()) t.TakeBlessing(t.offer.front());
    Clock::Advance(40.0);
    rig.Step();
    ASSERT_EQ(GameManager::Today(), day + 1);
    EXPECT_TRUE(t.DailyBonusReady());
    t.elapsed = 40.0f;
    t.kills = 0;
    const int before = PlayerWallet::Pearls();
    t.EndRun(false);
    EXPECT_EQ(PlayerWallet::Pearls() - before, 2);  // 1 x 1.5, the bonus of the day it started
    EXPECT_EQ(WorldData::S->tideDailyDay, day);
    EXPECT_EQ(WorldData::S->tideDailyBestDay, day);
    // The new day's bonus is still free.
    EXPECT_TRUE(t.DailyBonusFree());
}

TEST(TidesRuns, DepthRewardsArePaidOnceAndSurviveDamagedSaves) {
    struct Case {
        int storedDepth;
        float startElapsed;  // one frame before the tide to reach
        int pearls;
        int depthAfter;
    };
    const Case cases[] = {
        {0, 225.0f - 0.005f, 30, 2},  // tide 10 at once: both the tide-5 and the tide-10 rewards
        {-3, 100.0f - 0.005f, 10, 1}, // a negative stored count reads as none taken
        {99, 225.0f - 0.005f, 0, 6},  // an absurd count reads as all taken
        {2, 225.0f - 0.005f, 0, 2},   // already paid in an earlier run
    };
    for (const Case& c : cases) {
        TidesRig rig;
        GameManager& t = *rig.tides;
        WorldData::S->tideDepth = c.storedDepth;
        t.StartMode(Mode::Endless);
        t.elapsed = c.startElapsed;
        t.announcedLevel = t.TideLevel();
        const int before = PlayerWallet::Pearls();
        rig.Step();
        EXPECT_EQ(PlayerWallet::Pearls() - before, c.pearls) << c.storedDepth;
        EXPECT_EQ(WorldData::S->tideDepth, c.depthAfter) << c.storedDepth;
        EXPECT_EQ(t.depthPearls, c.pearls);
    }
}

TEST(TidesRuns, TideTenAnnouncesThenSpawnsItsBossThenOffers) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    t.StartMode(Mode::Endless);
    t.elapsed = 225.0f - 0.005f;
    t.announcedLevel = 9;
    rig.Step();
    EXPECT_EQ(t.announcedLevel, 10);
    ASSERT_TRUE(t.BossAlive());
    EXPECT_EQ(t.message.rfind("TIDE BOSS: the ", 0), 0u) << t.message;
    EXPECT_EQ(t.Boss()->LivesCost, 5);
    EXPECT_EQ(t.Boss()->ExtraReward, 12 * 10 + 40);
    ASSERT_TRUE(t.OfferOpen());
    EXPECT_EQ(t.offer.size(), 3u);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    const float frozen = t.elapsed;
    rig.Step(10);
    EXPECT_EQ(t.elapsed, frozen);
    const Blessing first = t.offer.front();
    t.TakeBlessing(first);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(t.message, std::string(Blessings::Def(first).name) + ": " + t.BlessingText(first));
    t.EndRun(false);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    t.ClearBoard();
    t.mode = Mode::Menu;
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST(TidesRuns, DailySeasAndOffersComeFromTheDayNumber) {
    // Day 20444 (Twin Gates) and day 20440 (Blessed Waters); the expected seas and
    // offers come from a separate reference calculation of the draws.
    {
        TidesRig rig(AtDay(20444, 3600.0));
        GameManager& t = *rig.tides;
        t.StartMode(Mode::Daily);
        EXPECT_EQ(t.twist, Twist::TwinGates);
        EXPECT_EQ(t.seaName, "Wreck Bay");
        EXPECT_EQ(t.Maze().gates, (std::vector<Cell>{{0, 1}, {0, 6}}));
        EXPECT_EQ(t.Maze().exitCell, (Cell{15, 2}));
        EXPECT_EQ(t.bossOrder, 0);
        EXPECT_EQ(t.SwellAt(2), Swell::Armada);
        EXPECT_FALSE(t.OfferOpen());
        // Ships alternate between the two gates, the first gate first.
        const float ys[] = {1.5f, 6.5f, 1.5f};
        for (float y : ys) EXPECT_FLOAT_EQ(t.Spawn(UnitType::Boat, 1.0f, 1.0f, false)->transform.Position().y, y);
    }
    {
        TidesRig rig(AtDay(20440, 3600.0));
        GameManager& t = *rig.tides;
        t.StartMode(Mode::Daily);
        EXPECT_EQ(t.twist, Twist::Blessed);
        EXPECT_EQ(t.seaName, "Shark Shoals");
        EXPECT_EQ(t.bossOrder, 2);
        EXPECT_EQ(t.offer, (std::vector<Blessing>{Blessing::Whirlpool, Blessing::QuickHands, Blessing::Plunder, Blessing::Salvage}));
        EXPECT_EQ(Time::TimeScale(), 0.0f);
        // The same day in another mode stores the twist but plays a plain sea with three cards.
        t.StartMode(Mode::Endless);
        EXPECT_EQ(t.twist, Twist::Blessed);
        EXPECT_FALSE(t.OfferOpen());
        EXPECT_EQ(t.Maze().gates.size(), 1u);
    }
}

TEST(TidesRuns, SecondWindSavesTheHarbourOnce) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    t.StartMode(Mode::Waves);
    t.blessings[Blessings::Index(Blessing::SecondWind)] = 1;
    t.lives = 1;
    Enemy* a = t.Spawn(UnitType::Boat, 1.0f, 1.0f, false);
    t.EnemyEscaped(*a);
    EXPECT_EQ(t.lives, 10);
    EXPECT_FALSE(t.runOver);
    EXPECT_EQ(t.message, "Second Wind! Your harbor holds - 10 lives back.");
    t.lives = 1;
    Enemy* b = t.Spawn(UnitType::Boat, 1.0f, 1.0f, false);
    t.EnemyEscaped(*b);
    EXPECT_EQ(t.lives, 0);
    EXPECT_TRUE(t.runOver);
    EXPECT_EQ(t.resultText, "Your harbor has fallen after 0 waves!");
}

TEST(TidesRuns, KillGoldRoundsHalvesToEven) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    t.StartMode(Mode::Endless);
    struct Case {
        UnitType type;
        bool elite;
        int plunder;
        bool bounty;
        int gold;
    };
    const Case cases[] = {
        {UnitType::Boat, false, 1, false, 8},     // 6 x 1.25 = 7.5 -> 8
        {UnitType::Kraken, false, 1, false, 12},  // 10 x 1.25 = 12.5 -> 12
        {UnitType::Boat, true, 1, false, 22},     // 18 x 1.25 = 22.5 -> 22
        {UnitType::Boat, true, 1, true, 45},      // 18 x 1.25 x 2
        {UnitType::Siren, false, 0, true, 6},     // no bounty on ordinary ships
    };
    for (const Case& c : cases) {
        t.blessings[Blessings::Index(Blessing::Plunder)] = c.plunder;
        t.blessings[Blessings::Index(Blessing::BountyHunter)] = c.bounty ? 1 : 0;
        Enemy* ship = t.Spawn(c.type, 1.0f, 1.0f, c.elite);
        const int before = t.gold;
        const int kills = t.kills;
        ship->TakeDamage(1.0e6f);
        EXPECT_EQ(t.gold - before, c.gold) << static_cast<int>(c.type) << " elite " << c.elite;
        EXPECT_EQ(t.kills, kills + 1);
    }
}

TEST(TidesRuns, DamagedSavedValuesNeverBreakTheMenu) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    struct Case {
        int depth;
        int best;
        float dailyBest;
        const char* depthLine;
    };
    const Case cases[] = {
        {-7, -3, std::numeric_limits<float>::quiet_NaN(), "Depth reward: reach tide 5 for +10 Pearls (once)"},
        {1, 4, -20.0f, "Depth reward: reach tide 10 for +20 Pearls (once)"},
        {1000, 2000000000, std::numeric_limits<float>::infinity(), "Every depth reward collected - well sailed, captain!"},
    };
    for (const Case& c : cases) {
        WorldData::S->tideDepth = c.depth;
        WorldData::S->tideBest = c.best;
        WorldData::S->tideDailyBest = c.dailyBest;
        WorldData::S->tideDailyDay = GameManager::Today();
        WorldData::S->tideDailyBestDay = GameManager::Today();
        rig.Step(2);
        EXPECT_NE(rig.rig->LastFrame().FindText(c.depthLine), nullptr) << c.depthLine;
    }
    // A damaged best never stops a real time from replacing it.
    t.StartMode(Mode::Daily);
    t.elapsed = 12.0f;
    t.EndRun(false);
    EXPECT_FLOAT_EQ(WorldData::S->tideDailyBest, 12.0f);
}

}  // namespace
}  // namespace qv::test
