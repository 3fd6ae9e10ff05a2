// Rallies the player's clanmates start: on a rival Catch or on a sea monster,
// their donations while the rally gathers, the player's own rally on a
// monster, the clanmate schedule, and the border cell a fleet enters at when
// its leader's harbour has no way to the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/juice.h"
#include "battle/sea_field.h"
#include "map_fixture.h"
#include "platform/clock.h"
#include "world/events.h"
#include "world/regions.h"
#include "world/world_data.h"
#include "worldmap/world_map_rally.h"

namespace qv::test {
namespace {

using Rally = WorldMap::Rally;

// Player() is dereferenced unchecked, so this needs a loaded world. It is read afresh on each call
// and is never cached across tests.
int PlayerClan() { return WorldData::Player()->clan; }

// Indices into WorldData::S->cities, in ascending order, so they can be compared with
// Rally::leaderCity. The player's own city is left out because a rally led by it is a different
// case.
std::vector<int> Clanmates() {
    std::vector<int> out;
    const std::vector<CityData>& cities = WorldData::S->cities;
    for (int i = 0; i < static_cast<int>(cities.size()); ++i) {
        if (cities[static_cast<std::size_t>(i)].clan == PlayerClan() && !cities[static_cast<std::size_t>(i)].isPlayer) {
            out.push_back(i);
        }
    }
    return out;
}

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Every monster slain and waiting, so no clanmate boss rally can start.
void SlayEveryMonster() {
    for (NpcData& n : WorldData::S->npcs) {
        if (n.kind != NpcKind::Leviathan) continue;
        n.hp = 0.0f;
        // Zero hp alone would not describe a waiting monster: the ready time is also set far
        // ahead, so that none is due back while a test steps its frames.
        n.readyAt = WorldData::Now() + 1e6;
    }
}

// Counts the slots of the pool that hold at least one ship, not the ships: {9, 0, 0} gives 1 and
// {3, 0, 2} gives 2.
int TypesUsed(const Rally& r) {
    return static_cast<int>(std::count_if(r.pool.begin(), r.pool.end(), [](int n) { return n > 0; }));
}

class ClanRallyTest : public ::testing::Test {
protected:
    // The map rig is a member, so the world and the host exist before this runs. Juice is created
    // here because the floater checks below read Juice::I.
    void SetUp() override {
        Juice::Create(m.host);
        m.rig->Step(1);
        WorldSave& s = *WorldData::S;
        s.captainLevel = 30;  // every region open
        // Raids and clan spoils are put off far beyond the test, so that a stepped frame brings
        // only what the test itself sets up.
        s.nextPirates = WorldData::Now() + 1e6;
        s.nextClanSpoils = WorldData::Now() + 1e6;
        // With no Catch recovering, every rival clan is a possible target. The test of recovering
        // Catches sets these times again for itself.
        for (ClanData& c : s.clans) c.recoverUntil = 0.0;
        WorldData::Away = {};
    }
    // Away is static and outlives the fixture, so it is cleared on both sides of a test; otherwise
    // what one test leaves there would reach the next.
    void TearDown() override { WorldData::Away = {}; }

    // True when some floater begins with the prefix: rfind from position 0 can match only at the
    // very start. Without a Juice instance the answer is false, the same as when nothing floated.
    bool Floated(const std::string& prefix) const {
        if (!Juice::I) return false;
        return std::any_of(Juice::I->floaters.begin(), Juice::I->floaters.end(),
                           [&](const Juice::Floater& f) { return f.text.rfind(prefix, 0) == 0; });
    }

    // The " +" after the name ties the match to a gain of ships, and keeps a name from matching a
    // longer one that starts with it.
    bool FloatedByAClanmate() const {
        for (const int i : Clanmates()) {
            if (Floated(WorldData::S->cities[static_cast<std::size_t>(i)].name + " +")) return true;
        }
        return false;
    }

    // Each test gets a new rig, and so a new generated world. Frames last a quarter of a second,
    // which the schedule test relies on to run its timer out in one step.
    MapRig m{{.frameStep = 0.25}};
};

// --- A clanmate's rally on a rival Catch.

TEST_F(ClanRallyTest, AClanmateRallyGathersFifteenToTwentyNineShipsOfOneTypeOnARivalCatch) {
    ASSERT_FALSE(Clanmates().empty());
    SlayEveryMonster();
    // Target, leader and fleet vary from run to run, so the ranges are tried on many draws.
    // Clearing the rally first makes sure that the one examined was started by this call.
    for (int run = 0; run < 25; ++run) {
        m.map->ours.reset();
        m.map->StartClanmateRally();
        ASSERT_TRUE(m.map->ours) << run;
        const Rally& r = *m.map->ours;
        EXPECT_TRUE(r.friendly);
        EXPECT_FALSE(r.playerLeads);
        // For a rally on a Catch boss stays -1; a rally on a monster holds the index of its npc
        // there.
        EXPECT_EQ(r.boss, -1);
        EXPECT_NE(r.targetClan, PlayerClan());
        EXPECT_EQ(r.attackerClan, PlayerClan());
        EXPECT_TRUE(Contains(Clanmates(), r.leaderCity));
        EXPECT_FLOAT_EQ(r.gatherLeft, 45.0f);
        EXPECT_FLOAT_EQ(r.donateTimer, 1.0f);
        EXPECT_EQ(TypesUsed(r), 1);
        EXPECT_GE(r.Total(), 15);
        EXPECT_LE(r.Total(), 29);
        EXPECT_EQ(r.MineTotal(), 0);
        const CityData& leader = WorldData::S->cities[static_cast<std::size_t>(r.leaderCity)];
        EXPECT_EQ(r.leaderName, leader.name);
        EXPECT_EQ(m.map->message,
                  leader.name + " is rallying against " +
                      PossessiveOfGeneratedClan(WorldData::S->clans[static_cast<std::size_t>(r.targetClan)].name) +
                      " Catch! Donate ships if you want a share of the treasure.");
    }
}

TEST_F(ClanRallyTest, NoClanmateRallyWhenEveryRivalCatchRecoversAndTheScheduleRestartsAtFourMinutes) {
    SlayEveryMonster();
    for (ClanData& c : WorldData::S->clans) {
        // Only rivals recover. With the monsters slain as well, neither kind of rally has a target
        // left.
        if (!c.isPlayers) c.recoverUntil = WorldData::Now() + 1e5;
    }
    m.map->StartClanmateRally();
    EXPECT_FALSE(m.map->ours);

    // Less than one 0.25 s frame remains, so a single step makes the rally due. The failed attempt
    // still restarts the wait at exactly 240: the 0.15 s of overshoot is not taken off.
    m.map->nextClanRally = 0.1f;
    m.rig->Step(1);
    EXPECT_FALSE(m.map->ours);
    EXPECT_FLOAT_EQ(m.map->nextClanRally, 240.0f);
}

// --- A clanmate's rally on a monster.

TEST_F(ClanRallyTest, AClanmateBossRallyTakesALivingMonsterInAnOpenRegion) {
    ASSERT_FALSE(Clanmates().empty());
    // One monster left standing: the only candidate.
    int standing = -1;
    for (int i = 0; i < static_cast<int>(WorldData::S->npcs.size()); ++i) {
        NpcData& n = WorldData::S->npcs[static_cast<std::size_t>(i)];
        if (n.kind != NpcKind::Leviathan) continue;
        // The first match wins, since standing is then no longer negative, and the continue below
        // spares it from being slain. Kind Leviathan covers all the sea monsters; the monster
        // field tells them apart, 1 being the Coral Colossus.
        if (standing < 0 && n.monster == 1 && Regions::Unlocked(Regions::Of(n))) {
            standing = i;
            n.hp = n.hpMax = 500.0f;
            n.readyAt = 0.0;
            continue;
        }
        n.hp = 0.0f;
        n.readyAt = WorldData::Now() + 1e6;
    }
    ASSERT_GE(standing, 0) << "no Coral Colossus in an open region";

    ASSERT_TRUE(m.map->TryClanmateBossRally());
    ASSERT_TRUE(m.map->ours);
    const Rally& r = *m.map->ours;
    EXPECT_EQ(r.boss, standing);
    // A monster target is stored as its npc index plus 100, so npc 4 would be target 104. That
    // keeps it apart from the small indices of the clans.
    EXPECT_EQ(r.targetClan, standing + 100);
    EXPECT_EQ(r.attackerClan, PlayerClan());
    EXPECT_TRUE(r.friendly);
    EXPECT_FALSE(r.playerLeads);
    EXPECT_TRUE(Contains(Clanmates(), r.leaderCity));
    EXPECT_FLOAT_EQ(r.gatherLeft, 45.0f);
    EXPECT_FLOAT_EQ(r.donateTimer, 1.0f);
    EXPECT_EQ(TypesUsed(r), 1);
    EXPECT_GE(r.Total(), 20);
    EXPECT_LE(r.Total(), 34);
    EXPECT_EQ(m.map->message, r.leaderName + " is rallying the clan against the Coral Colossus! Send ships for treasure and relics.");

    // With every monster down there is nothing to rally on.
    m.map->ours.reset();
    SlayEveryMonster();
    EXPECT_FALSE(m.map->TryClanmateBossRally());
    EXPECT_FALSE(m.map->ours);
}

// --- The player's own rally on a monster.

struct BossPlanCase {
    int monster;
    const char* text;
};

// The base is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BossPlan : public ClanRallyTest, public ::testing::WithParamInterface<BossPlanCase> {};

TEST_P(BossPlan, IsLedByThePlayerAndAnnouncedByItsMonster) {
    const BossPlanCase& c = GetParam();
    int place = -1;
    for (int i = 0; i < static_cast<int>(WorldData::S->npcs.size()) && place < 0; ++i) {
        // Takes the first monster of the wanted sort without asking for its region, as SetUp has
        // opened them all.
        const NpcData& n = WorldData::S->npcs[static_cast<std::size_t>(i)];
        if (n.kind == NpcKind::Leviathan && n.monster == c.monster) place = i;
    }
    ASSERT_GE(place, 0);
    m.map->PlanBossRally(place);
    ASSERT_TRUE(m.map->ours);
    const Rally& r = *m.map->ours;
    EXPECT_EQ(r.boss, place);
    EXPECT_EQ(r.targetClan, place + 100);
    EXPECT_EQ(r.attackerClan, PlayerClan());
    EXPECT_EQ(r.leaderName, "You");
    EXPECT_TRUE(r.playerLeads);
    EXPECT_TRUE(r.friendly);
    EXPECT_FLOAT_EQ(r.gatherLeft, 60.0f);
    EXPECT_FLOAT_EQ(r.donateTimer, 2.0f);
    // Planning sends nothing by itself: the pool starts empty, unlike a clanmate's rally, which
    // starts with the leader's ships.
    EXPECT_EQ(r.Total(), 0);
    EXPECT_EQ(m.map->message, c.text);

    // The first rally is still gathering, so a second plan is refused with a message.
    m.map->PlanBossRally(place);
    EXPECT_EQ(m.map->message, "Our clan already has a rally going.");
}

// The test name is built from the monster number, and gtest needs these names to be unique, so a
// second case for the same monster would need another suffix.
INSTANTIATE_TEST_SUITE_P(
    Monsters, BossPlan,
    ::testing::Values(
        BossPlanCase{0, "Rally planned on the Leviathan! Add your ships - clanmates will send theirs. Everyone who sends "
                        "ships gets a trophy if it falls."},
        BossPlanCase{2, "Rally planned on the Frost Wyrm! Boats break its ice armor: send them for double damage."}),
    [](const auto& info) { return "monster_" + std::to_string(info.param.monster); });

// --- Clanmates' donations while a rally gathers.

TEST_F(ClanRallyTest, ClanmatesDonateEightToTwentyShipsAndSayItOnlyToAPlayerWhoTakesPart) {
    ASSERT_FALSE(Clanmates().empty());
    SlayEveryMonster();
    m.map->StartClanmateRally();
    ASSERT_TRUE(m.map->ours);
    Rally& r = *m.map->ours;
    for (int k = 0; k < 20; ++k) {
        // The total grows with each call, so each donation is measured as the difference from the
        // total just before it.
        const int before = r.Total();
        m.map->ClanmateDonates(r);
        EXPECT_GE(r.Total() - before, 8);
        EXPECT_LE(r.Total() - before, 20);
    }
    EXPECT_EQ(r.MineTotal(), 0);
    // A clanmate leads and the player sent nothing: no word of it.
    EXPECT_FALSE(FloatedByAClanmate());

    // The player holds exactly the three ships donated next. Once they are in the pool the player
    // takes part, and the next clanmate's gift is announced.
    WorldData::S->army = {3, 0, 0};
    m.map->Donate(UnitType::Boat, 3);
    ASSERT_EQ(r.MineTotal(), 3);
    m.map->ClanmateDonates(r);
    EXPECT_TRUE(FloatedByAClanmate());
}

// --- The end of a pirate raid.

TEST_F(ClanRallyTest, ARaidWithShipsInTheHarbourSaysHowManySlippedInAndEarnsNoPoints) {
    auto r = std::make_unique<Rally>();
    r->pirates = true;
    r->friendly = false;
    // A raid already decided: of 9 ships 3 arrived and 6 were sunk, so none is still under way
    // when it is ended.
    r->pool = {9, 0, 0};
    r->arrived = 3;
    r->sunk = 6;
    r->launched = true;
    m.map->pirates = std::move(r);
    Events::Sync();
    const int points = WorldData::S->eventPoints;
    // The map owns the raid and EndRally clears that owner, so neither the pointer passed here nor
    // the rally may be used afterwards.
    m.map->EndRally(m.map->pirates.get());
    EXPECT_FALSE(m.map->pirates);
    EXPECT_EQ(m.map->message,
              "3 pirates slipped into your harbor! Tap the eye on the banner to watch your harbor defenses.");
    EXPECT_EQ(WorldData::S->eventPoints, points);  // no points for repelled pirates
}

TEST_F(ClanRallyTest, ARaidAllSunkEarnsTheRepelledPoints) {
    auto r = std::make_unique<Rally>();
    r->pirates = true;
    r->pool = {5, 0, 0};
    r->sunk = 5;
    r->launched = true;
    m.map->pirates = std::move(r);
    // Synced before the points are read, so that the starting count and the award fall under the
    // same event.
    Events::Sync();
    const int points = WorldData::S->eventPoints;
    m.map->EndRally(m.map->pirates.get());
    EXPECT_EQ(m.map->message, "Pirates beaten off! All 5 pirate ships sunk. Your bounty is in the bank.");
    // 15 points for repelled pirates, twice that in a week that features them.
    const int want = Events::Current().featured == EventAction::PiratesRepelled ? 30 : 15;
    EXPECT_EQ(WorldData::S->eventPoints - points, want);
}

// --- The entry cell when the leader's harbour has no way to the target.

struct BorderCase {
    Cell near;
    Cell want;  // least |dx| + |dy| over the border, x then y scanned, a later cell only when strictly nearer
};

class BorderEntry : public ClanRallyTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(BorderEntry, TakesTheNearestReachableBorderCellAndTheFirstOfATie) {
    SeaField& field = *m.map->field;
    // Open sea everywhere but the target's own cells.
    for (int x = 0; x < WorldMap::W; ++x) {
        // Clears whatever the generated world had placed, so that distance alone decides the entry
        // cell.
        for (int y = 0; y < WorldMap::H; ++y) field.Blocked[{x, y}] = false;
    }
    const CellRect target{24, 15, 3, 3};
    field.SetBlock(target, true);
    // Added after the cells are set, so that the route belongs to this sea and not to the
    // generated one.
    const int route = field.AddRoute(target, Vec3{});
    EXPECT_EQ(m.map->NearestBorderCell(route, GetParam().near), GetParam().want);
}

// The border runs along x = 0 and 53 and y = 0 and 35. Points off the board are measured the same
// way: from (-20, 40) the corner (0, 35) costs 20 + 5 = 25, and from (84, 10) the cell (53, 10)
// costs 31.
INSTANTIATE_TEST_SUITE_P(Points, BorderEntry,
                         ::testing::Values(BorderCase{{10, 20}, {0, 20}},   // 10 left, 15 down
                                           BorderCase{{5, 5}, {0, 5}},     // tie with (5, 0): x = 0 comes first
                                           BorderCase{{52, 34}, {52, 35}}, // tie with (53, 34): x = 52 comes first
                                           BorderCase{{50, 3}, {50, 0}},   // 3 up, 3 right: (50, 0) scanned first
                                           BorderCase{{-20, 40}, {0, 35}}, // a point off the board
                                           BorderCase{{84, 10}, {53, 10}}));

TEST_F(ClanRallyTest, WithNoBorderCellReachableTheEntryIsTheCorner) {
    SeaField& field = *m.map->field;
    for (int x = 0; x < WorldMap::W; ++x) {
        // Blocks the whole outer ring and opens everything inside it. From (30, 30) the cell (30,
        // 35) would be only 5 away, but no border cell can be reached, so the answer falls back to
        // (0, 0), though that corner is blocked too.
        for (int y = 0; y < WorldMap::H; ++y) field.Blocked[{x, y}] = x == 0 || x == WorldMap::W - 1 || y == 0 || y == WorldMap::H - 1;
    }
    const CellRect target{24, 15, 3, 3};
    field.SetBlock(target, true);
    const int route = field.AddRoute(target, Vec3{});
    EXPECT_EQ(m.map->NearestBorderCell(route, {30, 30}), (Cell{0, 0}));
}

}  // namespace
}  // namespace qv::test
