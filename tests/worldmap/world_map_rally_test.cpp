// Rallies on the world sea, driven headless through the rig: rewards of a
// plundered Catch, the growth of rival rallies, the player's ships counted
// exactly through donating, cancelling, sinking, arriving and saving, routes
// released as rallies end, and fleets whose target no sea lane reaches.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>

#include "battle/enemy.h"
#include "battle/sea_field.h"
#include "map_fixture.h"
#include "platform/clock.h"
#include "platform/json.h"
#include "world/bonuses.h"
#include "world/player_wallet.h"
#include "world/world_data.h"
#include "worldmap/world_map_rally.h"

namespace qv::test {
namespace {

using Rally = WorldMap::Rally;

int PlayerClan() { return WorldData::Player()->clan; }

// The first clan in the list that is not the player's. It returns -1 when there is no other clan,
// and the tests use the result directly as an index, so the world must hold at least two.
int RivalClan() {
    for (int k = 0; k < static_cast<int>(WorldData::S->clans.size()); ++k) {
        if (k != PlayerClan()) return k;
    }
    return -1;
}

// Away counts the player's ships at sea by type, in the same order as the army: boats first,
// krakens second.
int AwayTotal() { return WorldData::Away[0] + WorldData::Away[1] + WorldData::Away[2]; }

// The army as the store holds it after a save.
std::array<int, 3> SavedArmy() {
    // Reading the saved text back, and not the army in memory, shows what a player would get after
    // loading the game.
    Json j;
    EXPECT_TRUE(json::Parse(WorldData::SavedJson(), j));
    return {j["army"][0].get<int>(), j["army"][1].get<int>(), j["army"][2].get<int>()};
}

class RallyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One frame runs before the save is changed, so the settings below are not overwritten by
        // what the map does when it starts.
        m.rig->Step(1);
        WorldSave& s = *WorldData::S;
        // Far from a level-up, so no XP reward muddles the gold counts.
        s.captainLevel = 30;
        s.xp = 0;
        // Each clan's Catch starts full and not recovering. A recovering Catch would keep a rival
        // rally from starting and make tests fail for an unrelated reason.
        for (ClanData& c : s.clans) {
            c.recoverUntil = 0.0;
            c.catchHp = c.catchMax;
        }
        // Away is static and outlives the rig, so it is cleared before and after each test. Ships
        // left at sea by one test would otherwise be counted in the next.
        WorldData::Away = {};
    }
    void TearDown() override { WorldData::Away = {}; }

    MapRig m{{.frameStep = 0.25}};
};

// --- Clan names made possessive: "Iron Gulls' rally", "Coral Throne's Catch".

TEST_F(RallyTest, RivalClanNamesTakeTheirPossessiveInEveryRallyText) {
    // The flags record that the clan names really gave both forms, a bare apostrophe and an
    // apostrophe with s. If the names changed so that one form no longer came up, the test would
    // fail and not lose that half unnoticed.
    bool apostropheAlone = false, apostropheS = false;
    for (int c = 0; c < static_cast<int>(WorldData::S->clans.size()); ++c) {
        if (c == PlayerClan()) continue;
        const std::string name = WorldData::S->clans[static_cast<std::size_t>(c)].name;
        const std::string possessive = PossessiveOfGeneratedClan(name);
        apostropheAlone |= possessive.back() == '\'';
        apostropheS |= possessive.back() == 's';
        EXPECT_EQ(WorldMap::Possessive(name), possessive);

        // Their rally on our Catch, as it sails.
        for (int tries = 0; tries < 200 && !(m.map->theirs && m.map->theirs->attackerClan == c); ++tries) {
            m.map->theirs.reset();
            m.map->StartRivalRally();
        }
        ASSERT_TRUE(m.map->theirs && m.map->theirs->attackerClan == c) << name;
        // Each rival rally started raises the counter that sets its size, so the number of ships
        // depends on the tries above and is read from the rally.
        const int ships = m.map->theirs->Total();
        m.map->Launch(m.map->theirs.get());
        EXPECT_EQ(m.map->message, possessive + " rally is sailing for our Catch with " + std::to_string(ships) + " ships!");
        m.map->theirs.reset();

        // Ours on theirs.
        m.map->PlanRally(c);
        ASSERT_TRUE(m.map->ours);
        EXPECT_EQ(m.map->message, "Rally planned on " + possessive +
                                      " Catch! Add your ships, and your clanmates will send theirs. Launch when you're ready.");
        EXPECT_EQ(m.map->TargetName(*m.map->ours), possessive + " Catch");
        // Cancelling frees the slot of our rally; a second plan would be refused for the next
        // clan.
        m.map->CancelRally();
    }
    EXPECT_TRUE(apostropheAlone);
    EXPECT_TRUE(apostropheS);
}

// --- Rewards of a plundered Catch (halves to even).

struct RewardCase {
    const char* name;
    bool playerLeads;
    // The share is mine divided by total. Leading with 1 of 16 ships gives 3000 / 16 + 1000 =
    // 1187.5 gold and 40 / 16 + 10 = 12.5 Pearls, both halves that show the direction of the
    // rounding.
    int mine;
    int total;
    int gold;    // m x (share x 3000 + 1000 when leading), m = 1
    int pearls;  // m x (share x 40 + 10 when leading)
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name << " (" << c.mine << " of " << c.total << ")"; }

// RallyTest is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class CatchReward : public RallyTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(CatchReward, PaysTheShareRoundedHalfToEven) {
    const RewardCase& c = GetParam();
    // The expected amounts hold for a multiplier of 1, so a bonus in the starting world would stop
    // the test here.
    ASSERT_EQ(Bonuses::CatchRewardMultiplier(), 1.0f);
    // The rally is built in its finished state, launched and plundered, so EndRally can be tested
    // alone without ships having to sail and win.
    auto r = std::make_unique<Rally>();
    r->friendly = true;
    r->targetClan = RivalClan();
    r->attackerClan = PlayerClan();
    r->playerLeads = c.playerLeads;
    r->pool = {c.total, 0, 0};
    r->mine = {c.mine, 0, 0};
    r->launched = true;
    r->plundered = true;
    // The map takes ownership here, so from now on the rally is reached through the slot. EndRally
    // empties that slot, and the pointer passed to it is not used afterwards.
    m.map->ours = std::move(r);
    const int gold = WorldData::S->gold;
    const int pearls = PlayerWallet::Pearls();
    const int level = WorldData::S->captainLevel;

    m.map->EndRally(m.map->ours.get());

    // A level-up would pay a reward of its own and blur the gold difference, so the level must not
    // have moved.
    ASSERT_EQ(WorldData::S->captainLevel, level);
    EXPECT_FALSE(m.map->ours);
    EXPECT_EQ(WorldData::S->gold - gold, c.gold);
    EXPECT_EQ(PlayerWallet::Pearls() - pearls, c.pearls);
    // A player who sent no ships and does not lead gets nothing, and the message says so in place
    // of a share of zero.
    if (c.gold + c.pearls == 0) {
        EXPECT_NE(m.map->message.find("'s Catch has fallen to your clan. Send ships next time to get a share!"),
                  std::string::npos);
    } else {
        EXPECT_EQ(m.map->message.rfind("PLUNDERED! ", 0), 0u) << m.map->message;
        EXPECT_NE(m.map->message.find("Your share: +" + std::to_string(c.gold) + " gold, +" + std::to_string(c.pearls) +
                                      " Pearls!"),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shares, CatchReward,
    ::testing::Values(
        // 1187.5 -> 1188 and 12.5 -> 12
        RewardCase{"lead_one_of_sixteen", true, 1, 16, 1188, 12},
        // 1562.5 -> 1562 and 17.5 -> 18
        RewardCase{"lead_three_of_sixteen", true, 3, 16, 1562, 18},
        // 187.5 -> 188 and 2.5 -> 2
        RewardCase{"join_one_of_sixteen", false, 1, 16, 188, 2},
        // alone with all ships: 4000 and 50
        RewardCase{"lead_alone", true, 25, 25, 4000, 50},
        // a clanmate's rally the player never joined
        RewardCase{"never_joined", false, 0, 40, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Rival rallies grow with every one.

struct RivalCase {
    int before;  // rivalRallies when it starts
    int ships;   // 40 + 20 n
    // Health grows by a tenth for each rally before this one: four earlier rallies give 1.4 and 40
    // + 20 x 4 = 120 ships.
    float hpScale;
    // The elite chance counts the new rally too. With six before, 7 x 0.03 = 0.21 is held at 0.2,
    // while four before give 5 x 0.03 = 0.15.
    float elite;  // min(0.2, count after x 0.03)
};

void PrintTo(const RivalCase& c, std::ostream* os) { *os << "{" << c.before << " rallies before, " << c.ships << " ships}"; }

class RivalRally : public RallyTest, public ::testing::WithParamInterface<RivalCase> {};

TEST_P(RivalRally, GathersMoreShipsWithMoreHealthAndElites) {
    const RivalCase& c = GetParam();
    WorldData::S->rivalRallies = c.before;
    m.map->StartRivalRally();
    ASSERT_TRUE(m.map->theirs);
    const Rally& r = *m.map->theirs;
    EXPECT_EQ(WorldData::S->rivalRallies, c.before + 1);
    EXPECT_EQ(r.Total(), c.ships);
    EXPECT_FLOAT_EQ(r.hpScale, c.hpScale);
    EXPECT_EQ(r.targetClan, PlayerClan());
    EXPECT_NE(r.attackerClan, PlayerClan());
    EXPECT_FALSE(r.friendly);
    // No frame has passed since the start, so the full 30 seconds of gathering are still left, as
    // the message announces.
    EXPECT_FLOAT_EQ(r.gatherLeft, 30.0f);
    EXPECT_FLOAT_EQ(WorldMap::EliteChance(WorldData::S->rivalRallies), c.elite);
    EXPECT_EQ(m.map->message, "WARNING: " + WorldData::S->clans[static_cast<std::size_t>(r.attackerClan)].name +
                                  " are rallying " + std::to_string(c.ships) +
                                  " ships against our Catch! They sail in 30 seconds.");
}

INSTANTIATE_TEST_SUITE_P(Counts, RivalRally,
                         ::testing::Values(RivalCase{0, 40, 1.0f, 0.03f}, RivalCase{1, 60, 1.1f, 0.06f},
                                           RivalCase{4, 120, 1.4f, 0.15f}, RivalCase{6, 160, 1.6f, 0.2f},
                                           RivalCase{9, 220, 1.9f, 0.2f}),
                         [](const auto& info) { return "before_" + std::to_string(info.param.before); });

TEST_F(RallyTest, NoRivalRallyWhileOurCatchRecovers) {
    WorldData::S->clans[static_cast<std::size_t>(PlayerClan())].recoverUntil = WorldData::Now() + 100.0;
    WorldData::S->rivalRallies = 3;
    m.map->StartRivalRally();
    EXPECT_FALSE(m.map->theirs);
    // A rally that did not start must not count, or the next one would be larger and stronger for
    // nothing.
    EXPECT_EQ(WorldData::S->rivalRallies, 3);
}

// --- Losing our Catch.

struct LossCase {
    int gold;
    // The quarter is a whole-number division, so 7 gold lose 1 and 0 lose none. From 3000 it takes
    // 750; from 9000 it would be 2250 and is held at 2000.
    int lost;  // min(gold / 4, 2000)
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << "{gold " << c.gold << ", lost " << c.lost << "}"; }

class CatchLoss : public RallyTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(CatchLoss, CostsAQuarterOfTheGoldUpToTwoThousand) {
    const LossCase& c = GetParam();
    auto r = std::make_unique<Rally>();
    // As with the reward test, the rally is put together already won, this time by a rival against
    // the player's clan.
    r->targetClan = PlayerClan();
    r->attackerClan = RivalClan();
    r->pool = {40, 0, 0};
    r->launched = true;
    r->plundered = true;
    m.map->theirs = std::move(r);
    WorldData::S->gold = c.gold;
    m.map->EndRally(m.map->theirs.get());
    EXPECT_FALSE(m.map->theirs);
    EXPECT_EQ(WorldData::S->gold, c.gold - c.lost);
    EXPECT_NE(m.map->message.find("You lost " + std::to_string(c.lost) + " gold."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Gold, CatchLoss,
                         ::testing::Values(LossCase{10000, 2000}, LossCase{3000, 750}, LossCase{9000, 2000},
                                           LossCase{7, 1}, LossCase{0, 0}),
                         [](const auto& info) { return "gold_" + std::to_string(info.param.gold); });

// --- Ships counted exactly.

TEST_F(RallyTest, DonateAndCancelMoveShipsBetweenHomeAndSeaAndSavesCountThemHome) {
    // Ships move from army to Away when they are donated, so the sum of the two stays 10 boats and
    // 4 krakens throughout this test.
    WorldData::S->army = {10, 4, 0};
    m.map->PlanRally(RivalClan());
    ASSERT_TRUE(m.map->ours);
    m.map->Donate(UnitType::Boat, 6);
    m.map->Donate(UnitType::Kraken, 99);  // as many as are home
    EXPECT_EQ(WorldData::S->army, (std::vector<int>{4, 0, 0}));
    EXPECT_EQ(WorldData::Away, (std::array<int, 3>{6, 4, 0}));
    EXPECT_EQ(m.map->ours->mine, (std::array<int, 3>{6, 4, 0}));
    // A save adds the ships at sea to those at home: 4 + 6 boats and 0 + 4 krakens. Closing the
    // game during a rally therefore costs no ships.
    WorldData::Save();
    EXPECT_EQ(SavedArmy(), (std::array<int, 3>{10, 4, 0}));

    m.map->CancelRally();
    EXPECT_FALSE(m.map->ours);
    EXPECT_EQ(WorldData::S->army, (std::vector<int>{10, 4, 0}));
    EXPECT_EQ(AwayTotal(), 0);
    EXPECT_EQ(m.map->message, "Rally cancelled. Your ships are back home.");
}

TEST_F(RallyTest, DonatingNoneOrFewerIsRefusedWithoutTouchingTheArmy) {
    WorldData::S->army = {5, 0, 0};
    m.map->PlanRally(RivalClan());
    // Zero and negative counts get a message, but not the one about having no ships, since five
    // boats are at home. A negative count let through would move ships the wrong way and raise the
    // army.
    for (const int n : {0, -3}) {
        m.map->Donate(UnitType::Boat, n);
        EXPECT_EQ(WorldData::S->army[0], 5) << n;
        EXPECT_EQ(m.map->ours->Total(), 0) << n;
        EXPECT_EQ(AwayTotal(), 0) << n;
        EXPECT_TRUE(m.map->MessageShowing());
        EXPECT_EQ(m.map->message.find("You have no"), std::string::npos) << m.map->message;
    }
    m.map->Donate(UnitType::Siren, 3);
    EXPECT_EQ(m.map->message, "You have no Sirens at home. Train some first.");
    EXPECT_EQ(m.map->ours->Total(), 0);
}

TEST_F(RallyTest, ASunkShipIsLostAndAnArrivedShipComesHome) {
    WorldData::S->army = {10, 0, 0};
    m.map->PlanRally(RivalClan());
    m.map->Donate(UnitType::Boat, 6);
    m.map->Launch(m.map->ours.get());
    ASSERT_TRUE(m.map->ours && m.map->ours->launched);
    // Ships leave port one after another, so the test waits until two are on the water, for at
    // most 20 frames or five seconds.
    ASSERT_TRUE(m.rig->StepUntil([&] { return m.map->ours->alive >= 2; }, 20));
    std::vector<Enemy*> ships;
    // A handle gives null once its ship is gone, and clanmates may have ships in the same field,
    // so the list keeps living ships of the player.
    for (const Handle<Enemy>& h : m.map->field->Enemies()) {
        if (Enemy* e = h.Get(); e && e->PlayerOwned) ships.push_back(e);
    }
    ASSERT_GE(ships.size(), 2u);

    // The field's handlers are called directly, which gives one ship of each fate without a
    // battle. A sunk ship leaves Away and does not return to the army: 6 at sea become 5 and 4
    // stay at home.
    m.map->field->EnemyKilled(*ships[0]);
    EXPECT_EQ(WorldData::S->army[0], 4);
    EXPECT_EQ(WorldData::Away[0], 5);
    // An arriving ship goes from Away back to the army, 5 to 4 and 4 to 5.
    m.map->field->EnemyEscaped(*ships[1]);
    EXPECT_EQ(WorldData::S->army[0], 5);
    EXPECT_EQ(WorldData::Away[0], 4);
    EXPECT_EQ(m.map->ours->sunk, 1);
    EXPECT_EQ(m.map->ours->arrived, 1);
    WorldData::Save();
    // Home and sea together are 5 + 4 = 9, so the save has lost just the one ship that sank.
    EXPECT_EQ(SavedArmy(), (std::array<int, 3>{9, 0, 0}));
    ships[0]->gameObject.Destroy();
    ships[1]->gameObject.Destroy();
}

TEST_F(RallyTest, APlannedRallySailsAndEndsWithEveryShipHomeOrLost) {
    WorldData::S->army = {30, 20, 10};
    m.map->DebugPlanRallyAndLaunch(RivalClan());
    ASSERT_TRUE(m.map->ours);
    EXPECT_TRUE(m.map->ours->launched);
    // The player's whole army of 30 + 20 + 10 ships sails, joined by 140 from the clanmates.
    EXPECT_EQ(m.map->ours->Total(), 60 + 140);
    // The limit of 4000 frames is 1000 seconds of game time. How many ships get through is open,
    // so the checks after it ask for none left at sea and no more than 60 at home.
    EXPECT_TRUE(m.rig->StepUntil([&] { return !m.map->ours; }, 4000));
    EXPECT_EQ(AwayTotal(), 0);
    const int home = WorldData::S->army[0] + WorldData::S->army[1] + WorldData::S->army[2];
    EXPECT_LE(home, 60);
    EXPECT_EQ(m.map->field->RouteCount(), 0);
}

// --- Routes and unreachable targets.

TEST_F(RallyTest, RoutesOfEndedRalliesAreReleasedWhileAnotherSails) {
    m.map->StartRivalRally();
    ASSERT_TRUE(m.map->theirs);
    m.map->Launch(m.map->theirs.get());
    ASSERT_TRUE(m.map->theirs && m.map->theirs->launched);
    for (int i = 0; i < 6; ++i) {
        m.map->PlanRally(RivalClan());
        ASSERT_TRUE(m.map->ours);
        // One ship that is not the player's is enough for Launch, which drops an empty rally, and
        // it leaves the player's army out of the count.
        m.map->ours->pool = {1, 0, 0};
        m.map->Launch(m.map->ours.get());
        ASSERT_TRUE(m.map->ours && m.map->ours->launched);
        // The queue is emptied so that no ship is still waiting to sail when the rally is ended by
        // hand.
        m.map->ours->queue.clear();
        m.map->EndRally(m.map->ours.get());
        // Six rallies follow one another, yet the number of routes may not grow with them. The
        // rival rally keeps its own route the whole time.
        EXPECT_LE(m.map->field->RouteCount(), 2) << i;
    }
    // A distance of zero or more shows that the rival's route still leads from its start, so
    // clearing up after our rallies did not take away a route in use.
    EXPECT_GE(m.map->field->DistanceOnRoute(m.map->theirs->route, m.map->theirs->start), 0);
}

TEST_F(RallyTest, ARallyOnAnEnclosedCatchEndsAtOnceAndItsShipsComeHome) {
    WorldData::S->army = {8, 0, 0};
    const int clan = RivalClan();
    const CellRect catchBlock = WorldData::S->clans[static_cast<std::size_t>(clan)].CatchBlock();
    // The blocked area is the Catch's own block widened by one cell on each side, hence minus 1
    // and plus 2. This closes the ring around it, and no sea lane can reach the target.
    m.map->field->SetBlock({catchBlock.x - 1, catchBlock.y - 1, catchBlock.width + 2, catchBlock.height + 2}, true);
    m.map->PlanRally(clan);
    m.map->Donate(UnitType::Boat, 8);
    m.map->Launch(m.map->ours.get());
    // With no route to the target, Launch ends the rally itself. The eight boats must be back at
    // once, since none of them could sail, arrive or sink.
    EXPECT_FALSE(m.map->ours);
    EXPECT_EQ(WorldData::S->army[0], 8);
    EXPECT_EQ(AwayTotal(), 0);
    EXPECT_EQ(m.map->field->RouteCount(), 0);
    m.map->PlanRally(clan);  // the slot is free again
    EXPECT_TRUE(m.map->ours);
}

TEST_F(RallyTest, AnEmptyRallyIsDroppedAtLaunch) {
    // No frame runs between plan and launch and the player donates nothing, so the pool is still
    // empty.
    m.map->PlanRally(RivalClan());
    m.map->Launch(m.map->ours.get());
    EXPECT_FALSE(m.map->ours);
}

TEST_F(RallyTest, ASecondPlanIsRefused) {
    m.map->PlanRally(RivalClan());
    m.map->PlanRally(RivalClan());
    EXPECT_EQ(m.map->message, "Our clan already has a rally going.");
}

// --- Schedules and our Catch under attack.

TEST_F(RallyTest, TheRivalScheduleRestartsAtFiveMinutesEvenWhenNothingStartsAndWaitsWhileARallyIsOn) {
    WorldData::S->clans[static_cast<std::size_t>(PlayerClan())].recoverUntil = WorldData::Now() + 1000.0;
    // A tenth of a second is shorter than the quarter-second frame, so the next step brings the
    // schedule due.
    m.map->nextRivalRally = 0.1f;
    m.rig->Step(1);
    EXPECT_FALSE(m.map->theirs);
    // The timer is set back to the full five minutes even though our recovering Catch kept the
    // rally from starting. Otherwise it would come due again in every frame until the Catch was
    // whole.
    EXPECT_FLOAT_EQ(m.map->nextRivalRally, 300.0f);
    WorldData::S->clans[static_cast<std::size_t>(PlayerClan())].recoverUntil = 0.0;
    m.map->StartRivalRally();
    ASSERT_TRUE(m.map->theirs);
    // Four frames are one second, and the timer has not moved: it stands still while a rival rally
    // is on.
    m.rig->Step(4);
    EXPECT_FLOAT_EQ(m.map->nextRivalRally, 300.0f);
}

TEST_F(RallyTest, OurPlunderedCatchIgnoresArrivalsForThreeMinutesThenIsFullAtOnce) {
    ClanData& ours = WorldData::S->clans[static_cast<std::size_t>(PlayerClan())];
    m.map->StartRivalRally();
    ASSERT_TRUE(m.map->theirs);
    m.map->theirs->pool = {2, 0, 0};
    m.map->Launch(m.map->theirs.get());
    // The ships are put to sea directly, with no frame between, so the clock stands still and the
    // recovery time below can be checked exactly.
    m.map->SpawnFrom(*m.map->theirs);
    m.map->SpawnFrom(*m.map->theirs);
    std::vector<Enemy*> ships;
    for (const Handle<Enemy>& h : m.map->field->Enemies()) {
        if (Enemy* e = h.Get()) ships.push_back(e);
    }
    ASSERT_EQ(ships.size(), 2u);
    // With one point of health left, a single arrival is enough to plunder the Catch.
    ours.catchHp = 1.0f;
    m.map->field->EnemyEscaped(*ships[0]);
    EXPECT_EQ(ours.catchHp, 0.0f);
    EXPECT_DOUBLE_EQ(ours.recoverUntil - WorldData::Now(), 180.0);
    EXPECT_TRUE(m.map->theirs->plundered);
    const double until = ours.recoverUntil;
    // The second ship still counts as arrived, but it must not start the three minutes anew;
    // otherwise a long line of ships could hold the Catch down far longer.
    m.map->field->EnemyEscaped(*ships[1]);
    EXPECT_EQ(ours.catchHp, 0.0f);
    EXPECT_EQ(ours.recoverUntil, until);
    EXPECT_EQ(m.map->theirs->arrived, 2);
    for (Enemy* e : ships) e->gameObject.Destroy();

    // The rally is taken away first, so that nothing but the passing of time changes the Catch
    // from here on.
    m.map->theirs.reset();
    Clock::Advance(100.0);
    m.rig->Step(1);
    EXPECT_EQ(ours.catchHp, 0.0f);
    // Together with the 100 seconds before, this makes 181, just past the 180 of the recovery. The
    // health goes from zero straight to full and does not rise bit by bit.
    Clock::Advance(81.0);
    m.rig->Step(1);
    EXPECT_EQ(ours.catchHp, ours.catchMax);
}

}  // namespace
}  // namespace qv::test
