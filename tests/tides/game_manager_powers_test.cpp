// The powers that shape a run beyond the maze: each daily twist in its own
// Daily run (and nowhere else), the tide bosses' escorts and song, the
// Treasure Vault's timer, Sunken Treasure's card and the blessing bonuses of
// towers built before the blessing. Expected seas come from a separate
// reference calculation of the seeded draws; the rest is worked by hand.
#include <gtest/gtest.h>

#include "platform/time.h"
#include "tides_rig.h"
#include "world/player_wallet.h"
#include "world/world_data.h"

namespace qv::test {
namespace {

using Mode = GameManager::Mode;

// Builds a rig whose clock stands one hour into the given UTC day, so the frames a test steps
// cannot reach midnight and change the day. The cast comes before the multiplication because day x
// 86400 no longer fits a 32-bit int from day 24856 on.
RigOptions AtDay(int day) {
    RigOptions o;
    o.startUtc = static_cast<double>(day) * 86400.0 + 3600.0;
    return o;
}

int Rocks(const GameManager& t) {
    int n = 0;
    for (int x = 0; x < GameManager::Width; ++x)
        for (int y = 0; y < GameManager::Height; ++y)
            if (t.Maze().Rock({x, y})) ++n;
    return n;
}

// Gold for sinking one ordinary Boat (reward 6).
int BoatGold(GameManager& t) {
    // The ship is spawned before the gold is read, so only the sinking itself is measured.
    // Blessing stacks change the result (one Plunder makes 6 into 7.5, paid as 8), so callers
    // clear them first.
    Enemy* boat = t.Spawn(UnitType::Boat, 1.0f, 1.0f, false);
    const int before = t.gold;
    boat->TakeDamage(1.0e6f);
    return t.gold - before;
}

// Plays each listed day twice on one manager, first as a Daily run and then as an Endless run. The
// second half shows that the limits, gates, rocks and rewards of the Daily run do not leak into
// the next run.
TEST(TidesPowers, EachTwistActsOnlyInItsOwnDailyRun) {
    struct Case {
        int day;
        Twist twist;
        float levelSeconds;
        size_t gates;
        int rocks;
        size_t offerSize;
        float eliteAtTide3;
        int boatGold;
    };
    // Elite chance at tide 3 is 0.06 x (3 - 2); under Elite Seas min(0.7, 2 x 0.06 + 0.05).
    const Case cases[] = {
        {20441, Twist::RichWaters, 25.0f, 1, 7, 3, 0.06f, 9},  // 6 x 1.5
        {20442, Twist::EliteSeas, 25.0f, 1, 8, 3, 0.17f, 6},
        {20443, Twist::RockySeas, 25.0f, 1, 20, 3, 0.06f, 6},
        {20444, Twist::TwinGates, 25.0f, 2, 5, 3, 0.06f, 6},
        {20447, Twist::RagingTide, 20.0f, 1, 10, 3, 0.06f, 6},
        {20440, Twist::Blessed, 25.0f, 1, 5, 4, 0.06f, 6},
    };
    for (const Case& c : cases) {
        TidesRig rig(AtDay(c.day));
        GameManager& t = *rig.tides;
        EXPECT_EQ(GameManager::TodayTwist(), c.twist) << c.day;
        t.StartMode(Mode::Daily);
        // Only Blessed Waters opens an offer before the first ship.
        EXPECT_EQ(t.OfferOpen(), c.twist == Twist::Blessed) << c.day;
        // The other twists start without an offer, so one is opened by hand to make the card count
        // comparable: four cards under Blessed Waters, three otherwise.
        if (!t.OfferOpen()) t.OfferBlessings();
        EXPECT_EQ(t.offer.size(), c.offerSize) << c.day;
        // Taking a card closes the offer. Sea Wall adds only lives, which are not checked here,
        // and clearing the stacks afterwards leaves the twist as the one influence on elite chance
        // and gold.
        t.TakeBlessing(Blessing::SeaWall);
        t.blessings.fill(0);
        EXPECT_EQ(t.twist, c.twist);
        EXPECT_EQ(t.levelSeconds, c.levelSeconds) << c.day;
        EXPECT_EQ(t.Maze().gates.size(), c.gates) << c.day;
        EXPECT_EQ(Rocks(t), c.rocks) << c.day;
        EXPECT_NEAR(t.EliteChance(3), c.eliteAtTide3, 1e-6f) << c.day;
        EXPECT_EQ(BoatGold(t), c.boatGold) << c.day;

        // The same day's Endless run stores the twist but plays by the plain rules.
        t.StartMode(Mode::Endless);
        EXPECT_EQ(t.twist, c.twist);
        EXPECT_FALSE(t.OfferOpen());
        t.OfferBlessings();
        EXPECT_EQ(t.offer.size(), 3u) << c.day;
        t.TakeBlessing(Blessing::SeaWall);
        t.blessings.fill(0);
        EXPECT_EQ(t.levelSeconds, 25.0f);
        EXPECT_EQ(t.Maze().gates.size(), 1u);
        // An upper bound is enough here: the Rocky Seas day has 20 rocks in its Daily run, so a
        // twist still acting on that day's Endless sea would exceed 10.
        EXPECT_LE(Rocks(t), 10);
        EXPECT_NEAR(t.EliteChance(3), 0.06f, 1e-6f);
        EXPECT_EQ(BoatGold(t), 6);
    }
}

// Crosses into tide 5 with a single frame, then follows the boss from its announcement to its
// sinking, checking name, health, lives cost and reward.
TEST(TidesPowers, TideFiveBringsTheBossOfTheRunsOrderAtTideStrength) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    WorldData::S->tideDepth = 1;  // no depth reward to announce
    t.StartMode(Mode::Endless);
    t.bossOrder = 2;  // row (5 / 5 + 2 - 1) mod 3 = 2
    // The tide level is floor(elapsed / 25) + 1, so tide 5 begins at 100 s. A frame lasts 1/64 s,
    // about 0.0156, and therefore carries the clock from 99.995 past the boundary in one step.
    t.elapsed = 100.0f - 0.005f;
    // Marks tide 4 as already announced, so tide 5 is the one new tide this frame has to handle.
    t.announcedLevel = 4;
    rig.Step();
    // Has to stop the test on failure, because the checks below dereference Boss().
    ASSERT_TRUE(t.BossAlive());
    EXPECT_EQ(t.Boss()->gameObject.Name(), "Siren Queen");
    EXPECT_EQ(t.message, "TIDE BOSS: the Siren Queen! It sings the ships near her faster. If it gets through you lose 5 lives.");
    EXPECT_NEAR(t.Boss()->Hp, 35.0f * 2.4414063f * 16.0f, 0.01f);  // 35 x 1.25^4 x 16
    EXPECT_EQ(t.Boss()->LivesCost, 5);
    EXPECT_FALSE(t.OfferOpen());  // tide 5 is odd
    // Sunk: 6 + 12 x 5 + 40 gold, two Pearls promised for the end of the run.
    const int gold = t.gold;
    // Far above the boss's health of about 1367, so one hit sinks it. The 106 gold is the ship's
    // own 6 plus the boss's extra 12 x 5 + 40 = 100.
    t.Boss()->TakeDamage(1.0e9f);
    EXPECT_EQ(t.gold - gold, 106);
    EXPECT_EQ(t.bossesSunk, 1);
    EXPECT_FALSE(t.BossAlive());
    EXPECT_EQ(t.message, "The Siren Queen is sunk! +2 Pearls when you finish the run.");
}

// Pins the escort timer to the exact frame. A frame of 1/64 s is exact in binary, so the sums do
// not drift and the frame counts can be strict.
TEST(TidesPowers, TheDreadGalleonLaunchesEscortsUntilItIsSunk) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    t.StartMode(Mode::Waves);
    // The wave number sets the escorts' health: at wave 3 the factor is 0.8 x 1.15^2 = 1.058,
    // giving 60 x 1.058 = 63.48.
    t.wave = 3;
    Enemy* galleon = t.SpawnBoss(0, 1.0f, 1.0f, 3);
    ASSERT_NE(galleon, nullptr);
    const int spawned = t.spawnCount;
    rig.Step(191);  // 191 / 64 s: still short of 3 s
    EXPECT_EQ(t.spawnCount, spawned);
    // Frame 192 completes 192 / 64 = 3 s, and the first escort appears on it.
    rig.Step();
    ASSERT_EQ(t.spawnCount, spawned + 1);
    // A new ship is added at the end of the list, so the last entry is the escort just launched.
    const Enemy* escort = t.Enemies().back().Get();
    ASSERT_NE(escort, nullptr);
    EXPECT_EQ(escort->Def.type, UnitType::Boat);
    EXPECT_FALSE(escort->IsBoss);
    EXPECT_NEAR(escort->Hp, 60.0f * 0.8f * 1.15f * 1.15f, 0.01f);  // 0.8 x 1.15^(wave - 1)
    // 223 / 64 = 3.48 s is one frame short of the interval; the next step reaches 224 / 64 = 3.5
    // s.
    rig.Step(223);  // then every 3.5 s
    EXPECT_EQ(t.spawnCount, spawned + 1);
    rig.Step();
    EXPECT_EQ(t.spawnCount, spawned + 2);
    galleon->TakeDamage(1.0e9f);
    EXPECT_EQ(t.message, "The Dread Galleon is sunk!");
    // About 7.8 s, longer than two launch intervals, so a timer that outlived the Galleon would
    // show. The count does not fall when a ship sinks, which makes equality a valid check.
    rig.Step(500);
    EXPECT_EQ(t.spawnCount, spawned + 2);

    // The Elder Kraken heals itself instead and launches nothing.
    Enemy* kraken = t.SpawnBoss(1, 1.0f, 1.0f, 3);
    ASSERT_NE(kraken, nullptr);
    EXPECT_FLOAT_EQ(kraken->RegenPerSecond, 0.008f);
    EXPECT_EQ(kraken->ExtraReward, 12 * 3 + 40);
    const int before = t.spawnCount;
    rig.Step(500);
    EXPECT_EQ(t.spawnCount, before);
}

// Places ships on both sides of the song's reach and reads the speed factor directly, without
// stepping, so no ship moves in between.
TEST(TidesPowers, TheSirenQueenHastensOnlyShipsNearHer) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    t.StartMode(Mode::Waves);
    Enemy* queen = t.SpawnBoss(2, 1.0f, 1.0f, 5);
    ASSERT_NE(queen, nullptr);
    const Vec3 q = queen->transform.Position();
    Enemy* near = rig.ShipAt(UnitType::Boat, q + Vec3{2.1f, 0.0f, 0.0f}, {2, 4});
    // Closer than the other ship on either axis (1.6 against 2.1) but farther in a straight line,
    // sqrt(1.6^2 + 1.6^2) = 2.26. The reach is thus a circle, not a square.
    Enemy* far = rig.ShipAt(UnitType::Boat, q + Vec3{1.6f, 1.6f, 0.0f}, {2, 4});  // 2.26 away
    EXPECT_FLOAT_EQ(t.SpeedFactorFor(*near), 1.3f);
    EXPECT_FLOAT_EQ(t.SpeedFactorFor(*far), 1.0f);
    // The Queen is at distance zero from herself and still gets no boost.
    EXPECT_FLOAT_EQ(t.SpeedFactorFor(*queen), 1.0f);
    t.blessings[Blessings::Index(Blessing::CalmSeas)] = 1;
    // The slowing blessing and the song multiply: 0.92 x 1.3 = 1.196.
    EXPECT_FLOAT_EQ(t.SpeedFactorFor(*near), (1.0f - 0.08f) * 1.3f);
    // A Galleon sings nobody faster.
    t.blessings.fill(0);
    Enemy* galleon = t.SpawnBoss(0, 1.0f, 1.0f, 5);
    // Half a tile is well inside the song's reach, so a factor of 1.0 shows that being near a boss
    // is not enough.
    Enemy* beside = rig.ShipAt(UnitType::Boat, galleon->transform.Position() + Vec3{0.5f, 0.0f, 0.0f}, {2, 4});
    EXPECT_FLOAT_EQ(t.SpeedFactorFor(*beside), 1.0f);
}

TEST(TidesPowers, TheTreasureVaultPaysEveryTenSecondsWithinItsCap) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    t.StartMode(Mode::Waves);
    t.wave = 3;  // cap 10 x 3 + 30 = 60
    t.gold = 1000;
    t.blessings[Blessings::Index(Blessing::Interest)] = 2;
    // 639 / 64 = 9.98 s, one frame before the payout at 640 / 64 = 10 s.
    rig.Step(639);
    EXPECT_EQ(t.gold, 1000);
    rig.Step();
    EXPECT_EQ(t.gold, 1060);  // min(1000 x 0.08 = 80, 60)
    // Small enough to stay below the cap of 60, so this payout shows the plain 4% of one stack.
    // The rate applies to the gold held when the timer runs out, not to an earlier amount.
    t.gold = 62;
    t.blessings[Blessings::Index(Blessing::Interest)] = 1;
    rig.Step(640);
    EXPECT_EQ(t.gold, 64);  // 2.48 -> 2
}

TEST(TidesPowers, SunkenTreasureNamesTheGoldItPays) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    t.StartMode(Mode::Endless);
    // 80 / 25 = 3.2, so the level is 3 + 1 = 4, which the card's amount depends on.
    t.elapsed = 80.0f;  // tide 4
    t.announcedLevel = 4;
    // The cards are set directly instead of drawn, so the test does not depend on a seed.
    t.offer = {Blessing::SunkenTreasure, Blessing::SeaWall};
    EXPECT_EQ(t.BlessingText(Blessing::SunkenTreasure), "+200 gold right now");  // 30 x 4 + 80
    const int gold = t.gold;
    const int lives = t.lives;
    t.TakeBlessing(Blessing::SunkenTreasure);
    EXPECT_EQ(t.gold - gold, 200);
    EXPECT_EQ(t.message, "Sunken Treasure: +200 gold right now");
    EXPECT_FALSE(t.OfferOpen());
    // The offer is already closed, yet the blessing takes effect. The lives were read before both
    // cards, so the difference of 5 also shows that Sunken Treasure leaves them alone.
    t.TakeBlessing(Blessing::SeaWall);
    EXPECT_EQ(t.lives, lives + 5);
    EXPECT_EQ(t.message, "Sea Wall: +5 lives");
}

// Builds three towers, takes the blessings, then compares the bonuses of the old towers with those
// of one built later.
TEST(TidesPowers, BlessingBonusesReachTowersBuiltBeforeThem) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    t.StartMode(Mode::Waves);
    t.gold = 1000;
    // The first cell of the run's sea where the piece may stand.
    auto build = [&t](TowerType type) -> const Tower* {
        t.selected = type;
        for (int x = 2; x < 14; ++x)
            for (int y = 0; y < GameManager::Height; ++y) {
                // An occupied cell must be skipped, or the lookup after TryBuild would return the
                // older tower as if it were new.
                if (t.TowerAt({x, y})) continue;
                // The build may be refused, for example where it would close the path, so success
                // is read back from the board.
                t.TryBuild(x, y);
                if (const Tower* built = t.TowerAt({x, y})) return built;
            }
        return nullptr;
    };
    const Tower* cannon = build(TowerType::Cannon);
    const Tower* harpoon = build(TowerType::Harpoon);
    const Tower* reef = build(TowerType::Reef);
    ASSERT_TRUE(cannon && harpoon && reef);
    // Two stacks add up rather than multiply: 1 + 2 x 0.15 = 1.3, where 1.15 x 1.15 would give
    // 1.3225.
    t.TakeBlessing(Blessing::QuickHands);
    t.TakeBlessing(Blessing::QuickHands);
    t.TakeBlessing(Blessing::LongSight);
    t.TakeBlessing(Blessing::Grapeshot);
    t.TakeBlessing(Blessing::BarbedHarpoons);
    EXPECT_FLOAT_EQ(cannon->RateBonus, 1.3f);
    EXPECT_FLOAT_EQ(cannon->RangeBonus, 1.15f);
    EXPECT_FLOAT_EQ(cannon->SplashBonus, 0.75f);
    EXPECT_FLOAT_EQ(harpoon->RateBonus, 1.3f);
    // Grapeshot reaches cannons only, and the Reef checked next takes neither the rate nor the
    // range bonus.
    EXPECT_FLOAT_EQ(harpoon->SplashBonus, 0.0f);
    EXPECT_FLOAT_EQ(reef->RateBonus, 1.0f);
    EXPECT_FLOAT_EQ(reef->RangeBonus, 1.0f);
    EXPECT_FLOAT_EQ(t.BlessingDamage(TowerType::Harpoon), 1.3f);
    EXPECT_FLOAT_EQ(t.BlessingDamage(TowerType::Cannon), 1.0f);
    EXPECT_FLOAT_EQ(t.BlessingDamage(TowerType::Bell), 1.0f);
    // A tower built afterwards starts with the same bonuses.
    const Tower* later = build(TowerType::Cannon);
    ASSERT_NE(later, nullptr);
    EXPECT_FLOAT_EQ(later->RateBonus, 1.3f);
    EXPECT_FLOAT_EQ(later->SplashBonus, 0.75f);
}

// Leaves a run that would have paid, so that unchanged totals mean something: ended normally, 50 /
// 25 + floor(95 / 30) = 5 Pearls.
TEST(TidesPowers, LeavingTheScreenEndsARunWithoutResultsOrRewards) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    t.StartMode(Mode::Endless);
    t.elapsed = 95.0f;
    t.kills = 50;
    t.OfferBlessings();
    // The open offer must have frozen time first; otherwise the scale of 1 after Hide would prove
    // nothing.
    ASSERT_EQ(Time::TimeScale(), 0.0f);
    const int pearls = PlayerWallet::Pearls();
    const int best = WorldData::S->tideBest;
    t.Hide();
    EXPECT_FALSE(t.Enabled());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(t.OfferOpen());
    EXPECT_FALSE(t.runOver);
    EXPECT_TRUE(t.resultText.empty());
    EXPECT_EQ(PlayerWallet::Pearls(), pearls);
    EXPECT_EQ(WorldData::S->tideBest, best);
    EXPECT_EQ(PlayerWallet::BestEndlessSeconds(), 0.0f);
    EXPECT_TRUE(t.Enemies().empty());
}

}  // namespace
}  // namespace qv::test
