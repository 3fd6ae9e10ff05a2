// Sea monsters, boss rallies, treasure islands, hideouts, clan spoils and
// pirate raids on the world map, and the timers on the world clock that are
// taken up when the map is shown again after time away.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>

#include "map_fixture.h"
#include "platform/clock.h"
#include "world/bonuses.h"
#include "world/economy.h"
#include "world/events.h"
#include "world/player_wallet.h"
#include "world/progress.h"
#include "world/regions.h"
#include "world/world_data.h"
#include "worldmap/world_map_rally.h"

namespace qv::test {
namespace {

using Rally = WorldMap::Rally;

int FirstPlace(NpcKind kind, int monster = -1) {
    const std::vector<NpcData>& npcs = WorldData::S->npcs;
    for (int i = 0; i < static_cast<int>(npcs.size()); ++i) {
        const NpcData& n = npcs[static_cast<std::size_t>(i)];
        if (n.kind == kind && (monster < 0 || n.monster == monster)) return i;
    }
    return -1;
}

// Does no bounds check: a -1 from FirstPlace would turn into a huge index, so the caller has to
// rule it out first. The reference points into the npcs vector and edits the world itself.
NpcData& Place(int i) { return WorldData::S->npcs[static_cast<std::size_t>(i)]; }

class PlacesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The map runs one frame before its state is overwritten, so the values below are set
        // after whatever that first frame does.
        m.rig->Step(1);
        WorldSave& s = *WorldData::S;
        s.captainLevel = 30;  // every region open, far from a level-up
        s.xp = 0;
        // Nothing due by the clock unless a test says so.
        s.nextPirates = WorldData::Now() + 1e6;
        s.nextClanSpoils = WorldData::Now() + 1e6;
        // Away is static and outlives a test, so it is cleared before and after each one to keep
        // tests independent of their order.
        WorldData::Away = {};
    }
    void TearDown() override { WorldData::Away = {}; }

    // A step lasts a quarter of a second of game time; counts passed to Step are to be read with
    // that, four steps to a second.
    MapRig m{{.frameStep = 0.25}};
};

// --- Boss rewards, with and without the player's ships.

struct BossCase {
    const char* name;
    bool playerLeads;
    // The player's ships, counted within `total` and not on top of it; mine / total is the share
    // paid.
    int mine;
    int total;
    int trophiesBefore;
    // Whether this kill adds a trophy; false when no ships took part or when ten are already held.
    bool trophy;
    // The message is checked at both ends only, because the amounts between them depend on the
    // bonus multipliers.
    const char* textStart;
    const char* textEnd;
};

// gtest finds this by the type of the argument and prints it for a failing case instead of the raw
// bytes.
void PrintTo(const BossCase& c, std::ostream* os) { *os << c.name << " (" << c.mine << " of " << c.total << ")"; }

class BossReward : public PlacesTest, public ::testing::WithParamInterface<BossCase> {};

TEST_P(BossReward, PaysTheShareTheTrophyAndTheClanSpoils) {
    const BossCase& c = GetParam();
    const int p = FirstPlace(NpcKind::Leviathan, 0);
    ASSERT_GE(p, 0);
    Place(p).level = 3;
    WorldSave& s = *WorldData::S;
    s.trophies = c.trophiesBefore;
    // The rally is built by hand in its final state, so EndRally can be tested on its own without
    // gathering, sailing or fighting.
    auto r = std::make_unique<Rally>();
    r->friendly = true;
    r->boss = p;
    r->targetClan = WorldMap::BossTeam(p);
    r->playerLeads = c.playerLeads;
    r->pool = {c.total, 0, 0};
    r->mine = {c.mine, 0, 0};
    r->launched = true;
    // Marks the boss as beaten. The test of the surviving boss leaves this flag unset and gets the
    // other message.
    r->plundered = true;
    m.map->ours = std::move(r);
    // The rewards are compared as differences, since the rig's world may start with amounts of its
    // own.
    const int gold = s.gold;
    const int pearls = PlayerWallet::Pearls();
    const int spoilsGold = s.clanSpoilsGold;
    const int spoilsPearls = s.clanSpoilsPearls;

    // EndRally takes a plain pointer to the rally that `ours` owns and empties `ours` before it
    // returns, so neither the pointer nor the rally may be used afterwards.
    m.map->EndRally(m.map->ours.get());

    // The Leviathan: gold and Pearl factors 1; level 3 gives 1 + 0.35 x 2.
    const double f = 1.7 * static_cast<double>(Bonuses::BossRewardMultiplier() * Events::BossRewardMul());
    const double share = c.total == 0 ? 0.0 : static_cast<double>(c.mine) / c.total;
    const double lead = c.playerLeads ? 1.0 : 0.0;
    // The share earns part of 1500 gold, and leading adds a flat 300. With both multipliers at 1,
    // leading alone at level 3 gives 1.7 x 1800 = 3060 gold and 1.7 x 8 = 13.6, rounded to 14
    // Pearls.
    const int wantGold = static_cast<int>(std::nearbyint(f * (share * 1500.0 + 300.0 * lead)));
    const int wantPearls = static_cast<int>(std::nearbyint(f * (share * 6.0 + 2.0 * lead)));
    EXPECT_FALSE(m.map->ours);
    EXPECT_EQ(s.gold - gold, wantGold);
    EXPECT_EQ(PlayerWallet::Pearls() - pearls, wantPearls);
    EXPECT_EQ(s.trophies, c.trophiesBefore + (c.trophy ? 1 : 0));
    // The clan spoils do not depend on the player's share: a kill by the clan alone pays the
    // player nothing but still adds 1.7 x 150 = 255 gold here, with multipliers of 1.
    EXPECT_EQ(s.clanSpoilsGold - spoilsGold, static_cast<int>(std::nearbyint(f * 150.0)));
    EXPECT_EQ(s.clanSpoilsPearls - spoilsPearls, static_cast<int>(std::nearbyint(f)));
    const std::string& text = m.map->message;
    // rfind from position 0 can match only at the very start, so this is a starts-with test.
    EXPECT_EQ(text.rfind(c.textStart, 0), 0u) << text;
    // Must stop the test when the text is too short, because the unsigned subtraction in the next
    // line would wrap around.
    ASSERT_GE(text.size(), std::string(c.textEnd).size());
    EXPECT_EQ(text.substr(text.size() - std::string(c.textEnd).size()), c.textEnd) << text;
    // The case without the player's ships has no gold amount in its text.
    if (wantGold > 0) {
        EXPECT_NE(text.find("+" + std::to_string(wantGold) + " gold"), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shares, BossReward,
    ::testing::Values(
        BossCase{"led_alone", true, 20, 20, 0, true, "THE LEVIATHAN IS SLAIN! Your share: +", " Pearls, and a Leviathan Trophy."},
        BossCase{"joined_a_quarter", false, 5, 20, 3, true, "THE LEVIATHAN IS SLAIN! Your share: +", ", and a Leviathan Trophy."},
        BossCase{"clan_alone", false, 0, 30, 0, false, "The Leviathan is slain by your clan! Send ships next time",
                 " for a bigger share and a trophy."},
        BossCase{"ten_trophies", true, 20, 20, 10, false, "THE LEVIATHAN IS SLAIN!", " Pearls."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlacesTest, ABossThatSurvivesSaysItsHealth) {
    const int p = FirstPlace(NpcKind::Leviathan, 0);
    // 99.2 must be shown as 100, since health is rounded up; a boss that is barely alive then
    // never reads as 0.
    Place(p).hp = 99.2f;
    Place(p).hpMax = 700.0f;
    auto r = std::make_unique<Rally>();
    r->friendly = true;
    r->boss = p;
    r->pool = {5, 0, 0};
    r->launched = true;
    m.map->ours = std::move(r);
    m.map->EndRally(m.map->ours.get());
    EXPECT_EQ(m.map->message, "The Leviathan survived with 100/700 health. Hit it again before it heals!");
}

// --- Monsters respawn one level higher, at most 10.

struct RespawnCase {
    int level;
    int after;
    float hp;  // round(700 x after^1.35), the Leviathan's health curve
};

void PrintTo(const RespawnCase& c, std::ostream* os) { *os << "{level " << c.level << " -> " << c.after << "}"; }

class MonsterRespawn : public PlacesTest, public ::testing::WithParamInterface<RespawnCase> {};

// Zero health and a return time already past are all a respawn needs; a single step must then
// raise the level and refill both health values.
TEST_P(MonsterRespawn, RisesOneLevelHigherWithFullHealth) {
    const RespawnCase& c = GetParam();
    const int p = FirstPlace(NpcKind::Leviathan, 0);
    NpcData& n = Place(p);
    n.level = c.level;
    n.hp = 0.0f;
    n.readyAt = WorldData::Now() - 1.0;
    m.rig->Step(1);
    EXPECT_EQ(n.level, c.after);
    EXPECT_FLOAT_EQ(n.hp, c.hp);
    EXPECT_FLOAT_EQ(n.hpMax, c.hp);
}

// Level 8 is the ordinary rise, 9 reaches the cap and 10 stays at it, so its health is the same
// 15671 as for 9.
INSTANTIATE_TEST_SUITE_P(Levels, MonsterRespawn,
                         ::testing::Values(RespawnCase{8, 9, 13593.0f}, RespawnCase{9, 10, 15671.0f},
                                           RespawnCase{10, 10, 15671.0f}),
                         [](const auto& info) { return "level_" + std::to_string(info.param.level); });

// --- Expeditions take Boats first, then Krakens, then Sirens.

struct ExpeditionCase {
    const char* name;
    std::array<int, 3> home;
    std::array<int, 3> sent;  // all zero: refused
};

void PrintTo(const ExpeditionCase& c, std::ostream* os) {
    *os << "{home " << c.home[0] << "/" << c.home[1] << "/" << c.home[2] << ", sent " << c.sent[0] << "/" << c.sent[1] << "/"
        << c.sent[2] << "}";
}

class Expedition : public PlacesTest, public ::testing::WithParamInterface<ExpeditionCase> {};

TEST_P(Expedition, TakesTenShipsInTypeOrder) {
    const ExpeditionCase& c = GetParam();
    const int i = FirstPlace(NpcKind::TreasureIsland);
    ASSERT_GE(i, 0);
    NpcData& n = Place(i);
    n.exploring = false;
    n.readyAt = 0.0;
    WorldData::S->army = {c.home[0], c.home[1], c.home[2]};
    m.map->SendExpedition(i);
    const bool refused = c.sent == std::array<int, 3>{0, 0, 0};
    EXPECT_EQ(n.exploring, !refused);
    // A refused expedition must also leave `sent` as three zeros, not as an empty list.
    EXPECT_EQ(n.sent, (std::vector<int>{c.sent[0], c.sent[1], c.sent[2]}));
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(WorldData::S->army[static_cast<std::size_t>(t)], c.home[static_cast<std::size_t>(t)] - c.sent[static_cast<std::size_t>(t)]);
    }
    if (refused) {
        EXPECT_EQ(m.map->message, "You need 10 ships at home to explore. Train some first.");
    } else {
        // The island takes over the captain's level at the moment of sending, which SetUp put at
        // 30.
        EXPECT_EQ(n.level, 30);
        // No step runs between the send and this check, so the full two minutes are still left.
        EXPECT_DOUBLE_EQ(n.readyAt - WorldData::Now(), 120.0);
        // A second send while the first is out keeps the ships that are away.
        WorldData::S->army = {50, 50, 50};
        m.map->SendExpedition(i);
        EXPECT_EQ(n.sent, (std::vector<int>{c.sent[0], c.sent[1], c.sent[2]}));
        EXPECT_EQ(WorldData::S->army, (std::vector<int>{50, 50, 50}));
    }
}

// With 4, 3 and 8 at home, all 4 Boats and 3 Krakens go and 3 Sirens fill up the ten. Twenty Boats
// fill it alone. Nine ships are one short, and then none leave.
INSTANTIATE_TEST_SUITE_P(
    Armies, Expedition,
    ::testing::Values(ExpeditionCase{"few_boats", {4, 3, 8}, {4, 3, 3}}, ExpeditionCase{"many_boats", {20, 0, 5}, {10, 0, 0}},
                      ExpeditionCase{"sirens_only", {0, 0, 10}, {0, 0, 10}}, ExpeditionCase{"nine_ships", {3, 3, 3}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlacesTest, CollectingBringsTheShipsHomeAndRestocks) {
    const int i = FirstPlace(NpcKind::TreasureIsland);
    NpcData& n = Place(i);
    n.exploring = false;
    n.readyAt = 0.0;
    WorldData::S->army = {4, 3, 8};
    m.map->SendExpedition(i);
    // Collecting before the two minutes are over must change nothing: the island is still being
    // explored and only the 5 Sirens left over are at home.
    m.map->CollectExpedition(i, {100.0f, 100.0f});  // not back yet
    EXPECT_TRUE(n.exploring);
    EXPECT_EQ(WorldData::S->army, (std::vector<int>{0, 0, 5}));
    const int gold = WorldData::S->gold;
    // One second past the 120 of the trip. Moving the clock is enough, as CollectExpedition
    // compares with the time itself and needs no step.
    Clock::Advance(121.0);
    m.map->CollectExpedition(i, {100.0f, 100.0f});
    EXPECT_FALSE(n.exploring);
    EXPECT_EQ(WorldData::S->army, (std::vector<int>{4, 3, 8}));
    EXPECT_EQ(n.sent, (std::vector<int>{0, 0, 0}));
    EXPECT_GT(WorldData::S->gold, gold);
    // `readyAt` serves twice: during a trip it is the time of return, and after collecting the end
    // of the restock. That is 7200 seconds, two hours, when the multiplier is 1.
    EXPECT_NEAR(n.readyAt - WorldData::Now(), 7200.0 * Events::IslandRestockMul(), 0.01);
    EXPECT_TRUE(WorldMap::Resting(n));
}

// --- Pirate raids.

TEST_F(PlacesTest, APirateRaidGathersTheRaidSizeOfTheCaptainLevel) {
    WorldData::S->captainLevel = 4;
    // Called directly, because SetUp moved the scheduled raid far into the future.
    m.map->StartPirates();
    ASSERT_TRUE(m.map->pirates);
    const Rally& r = *m.map->pirates;
    EXPECT_TRUE(r.pirates);
    EXPECT_EQ(r.Total(), static_cast<int>(std::nearbyint(Bonuses::PirateRaidSize() * 22.0f)));
    EXPECT_FLOAT_EQ(r.hpScale, 0.9f + 0.24f);
    EXPECT_FLOAT_EQ(r.gatherLeft, 12.0f);
    // Pirates belong to no clan; -1 stands for that, so it must not be used as an index into the
    // clans.
    EXPECT_EQ(r.attackerClan, -1);
    // Starting a raid also sets the date of the next one, replacing the far date from SetUp. It
    // falls within a range, 6 to 9 minutes at a multiplier of 1, so only the bounds are checked.
    const double gap = WorldData::S->nextPirates - WorldData::Now();
    EXPECT_GE(gap, 360.0 * Events::PirateGapMul() - 0.01);
    EXPECT_LE(gap, 540.0 * Events::PirateGapMul() + 0.01);
}

TEST_F(PlacesTest, ARaidAllSunkSendsNothingToTheHarbourAndIsAnnounced) {
    auto r = std::make_unique<Rally>();
    r->pirates = true;
    r->pool = {12, 0, 0};
    // As many sunk as the pool holds, so no ship is left to go on to the harbour.
    r->sunk = 12;
    r->launched = true;
    m.map->pirates = std::move(r);
    m.map->EndRally(m.map->pirates.get());
    EXPECT_FALSE(m.map->pirates);
    EXPECT_EQ(m.map->message, "Pirates beaten off! All 12 pirate ships sunk. Your bounty is in the bank.");
}

// --- Timers on the world clock, after time away.

TEST_F(PlacesTest, TimersDueByTheWorldClockAreTakenUpWhenTheMapShowsAgain) {
    WorldSave& s = *WorldData::S;
    const double now = WorldData::Now();
    const int monster = FirstPlace(NpcKind::Leviathan, 0);
    const int hideout = FirstPlace(NpcKind::PirateHideout);
    const int island = FirstPlace(NpcKind::TreasureIsland);
    ASSERT_GE(hideout, 0);
    ASSERT_TRUE(Place(hideout).fort);
    Place(monster).hp = 0.0f;
    Place(monster).level = 2;
    // Each date is set 3000 seconds ahead and the clock later jumps 4 hours, 14400 seconds, so all
    // of them fall due while the map is hidden.
    Place(monster).readyAt = now + 3000.0;
    Place(hideout).fort->shieldUntil = now + 3000.0;
    const int hideoutLevel = Place(hideout).level;
    Place(island).exploring = false;
    Place(island).readyAt = now + 3000.0;
    ClanData& ours = s.clans[static_cast<std::size_t>(WorldData::Player()->clan)];
    ours.catchHp = 0.0f;
    ours.recoverUntil = now + 3000.0;
    // An empty vault with income counted up to now: anything found in it later was earned during
    // the absence.
    s.vault = 0;
    s.lastIncome = now;
    s.nextClanSpoils = now + 3000.0;
    s.nextPirates = now + 3000.0;
    const int spoils = s.clanSpoilsGold;

    m.map->Hide();
    // These two are countdowns of game time, not dates on the world clock, so they must stand
    // still while the map is hidden.
    const float rival = m.map->nextRivalRally;
    const float clan = m.map->nextClanRally;
    m.rig->Step(40);  // 10 s of hidden game time
    Clock::Advance(4.0 * 3600.0);
    m.rig->Step(1);
    EXPECT_FLOAT_EQ(m.map->nextRivalRally, rival);
    EXPECT_FLOAT_EQ(m.map->nextClanRally, clan);
    // Due dates alone do nothing: even a step after the jump leaves the monster dead and the vault
    // empty until the map is shown.
    EXPECT_EQ(Place(monster).hp, 0.0f);
    EXPECT_EQ(s.vault, 0);

    m.map->Show();
    // Checked before the next step, so the vault has to be filled by Show itself; the other timers
    // are taken up in the step that follows.
    EXPECT_EQ(s.vault, Progress::VaultMax());  // full at once
    m.rig->Step(1);
    EXPECT_EQ(Place(monster).level, 3);
    EXPECT_GT(Place(monster).hp, 0.0f);
    // One level up, however long the hideout had been due.
    EXPECT_EQ(Place(hideout).level, hideoutLevel + 1);
    EXPECT_LE(Place(hideout).fort->shieldUntil, WorldData::Now());
    EXPECT_FALSE(WorldMap::Resting(Place(island)));
    EXPECT_EQ(ours.catchHp, ours.catchMax);
    EXPECT_GT(s.clanSpoilsGold, spoils);
    // The next spoils are counted from the present and not from the missed date, which would
    // already lie hours back.
    EXPECT_GT(s.nextClanSpoils, WorldData::Now() + 359.0);
    EXPECT_TRUE(m.map->pirates);
    // Below the value saved at hiding: the countdown has resumed from where it stopped.
    EXPECT_LT(m.map->nextRivalRally, rival);
}

TEST_F(PlacesTest, IncomeWhileTheVaultIsFullIsLost) {
    WorldSave& s = *WorldData::S;
    s.vault = Progress::VaultMax();
    s.lastIncome = WorldData::Now() - 30.0;
    m.rig->Step(1);
    EXPECT_EQ(s.vault, Progress::VaultMax());
    // The gold was credited and is gone: the clock of income stands near now.
    EXPECT_NEAR(s.lastIncome, WorldData::Now(), 1.0 / static_cast<double>(WorldData::Income()) + 0.3);
}

TEST_F(PlacesTest, AResetEndsTheWaitAtOnce) {
    const int hideout = FirstPlace(NpcKind::PirateHideout);
    NpcData& n = Place(hideout);
    n.fort->shieldUntil = WorldData::Now() + 5000.0;
    const int level = n.level;
    EXPECT_TRUE(WorldMap::Resting(n));
    // The reset ends the wait, and the next step then treats the hideout like one whose time ran
    // out, including the rise by one level.
    m.map->ResetNpc(hideout);
    m.rig->Step(1);
    EXPECT_EQ(n.level, level + 1);
    EXPECT_FALSE(WorldMap::Resting(n));
}

TEST(WorldMapResets, SpellsPerKindInOrderOfPreference) {
    // The order in each list matters, since the comparison is of whole vectors: the first spell is
    // the one preferred. The island accepts three kinds of reset, the hideout two and the monster
    // only the Grand one.
    EXPECT_EQ(WorldMap::ResetsFor(NpcKind::TreasureIsland),
              (std::vector<Spell>{Spell::ResetMinor, Spell::ResetGreater, Spell::ResetGrand}));
    EXPECT_EQ(WorldMap::ResetsFor(NpcKind::PirateHideout), (std::vector<Spell>{Spell::ResetGreater, Spell::ResetGrand}));
    EXPECT_EQ(WorldMap::ResetsFor(NpcKind::Leviathan), (std::vector<Spell>{Spell::ResetGrand}));
    EXPECT_FALSE(WorldMap::FreeReset(Spell::ResetGrand));
    EXPECT_FALSE(WorldMap::FreeReset(Spell::Barrier));
}

}  // namespace
}  // namespace qv::test
