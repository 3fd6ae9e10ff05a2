// Expected cities and forts come from world_generation_reference.py, an
// independent implementation of the generation rules; counts, names, plots
// and health values from the rules' own tables.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/json.h"
#include "world/player_wallet.h"
#include "world/regions.h"
#include "world_fixture.h"

namespace qv {
namespace {

using Slots = std::array<int, 8>;

// One expected city as the reference gives it. type and level run in parallel over the eight tower
// slots. In the rows below, an empty slot has type -1 and level 0, so both arrays change together
// when a tower is added or removed.
struct CityRow {
    const char* name;
    int clan, px, py, hq;
    Slots type, level;
};

// Row order is creation order. The first 26 rows have index equal to city id: four cities of clan
// 0, eight of clan 1, nine of clan 2, then five clanless (-1). The player's city takes id 26 and
// has no row, so each later row i describes city i + 1: Seafoam is row 26 and city 27.
constexpr CityRow kGenerated[] = {
    {"Marina", 0, 1, 4, 1, {5, -1, 2, -1, 1, 1, -1, 4}, {2, 0, 1, 0, 2, 1, 0, 1}},
    {"Captain Rook", 0, 2, 5, 2, {2, 0, 1, 2, 5, 0, -1, -1}, {1, 1, 2, 1, 1, 2, 0, 0}},
    {"Old Salt", 0, 3, 4, 1, {-1, 4, -1, 2, 2, 0, 1, 2}, {0, 1, 0, 1, 1, 2, 2, 2}},
    {"Nerissa", 0, 1, 3, 2, {1, 1, 0, 0, 4, 1, 0, 1}, {1, 1, 2, 2, 1, 1, 2, 2}},
    {"Brine Baron", 1, 7, 0, 2, {5, 5, 0, 5, -1, -1, -1, 2}, {2, 1, 2, 1, 0, 0, 0, 1}},
    {"Tidecaller", 1, 8, 0, 2, {-1, 4, 4, 1, 1, -1, -1, 4}, {0, 2, 2, 1, 2, 0, 0, 2}},
    {"Gale", 1, 9, 0, 2, {0, 1, -1, 4, 0, -1, -1, 0}, {1, 2, 0, 1, 2, 0, 0, 2}},
    {"Morwen", 1, 9, 1, 2, {1, 0, -1, 0, 4, 4, -1, 1}, {1, 2, 0, 1, 2, 2, 0, 2}},
    {"Captain Vex", 1, 9, 2, 2, {2, 1, 5, 0, 1, 0, 0, 4}, {2, 1, 1, 1, 2, 1, 1, 2}},
    {"Saltbeard", 1, 7, 2, 2, {1, 5, 4, 2, 1, 2, 1, 0}, {2, 2, 1, 1, 2, 2, 2, 2}},
    {"Coralie", 1, 7, 1, 2, {0, 2, -1, -1, 0, 1, 0, -1}, {2, 2, 0, 0, 1, 1, 2, 0}},
    {"Deepwatch", 1, 7, 3, 2, {0, 0, 1, 1, 1, 0, 1, 2}, {2, 2, 2, 1, 1, 2, 1, 1}},
    {"Ondine", 2, 9, 6, 2, {1, 2, 0, 4, 5, 4, 0, 1}, {3, 3, 2, 2, 2, 2, 2, 2}},
    {"Barnacle Bess", 2, 10, 6, 2, {1, 0, 2, 0, 2, 0, 0, 2}, {2, 2, 3, 2, 2, 3, 2, 3}},
    {"Stormy", 2, 11, 6, 2, {2, 4, 2, -1, 1, -1, 0, 4}, {3, 3, 2, 0, 2, 0, 2, 2}},
    {"Kai", 2, 11, 5, 3, {1, 2, -1, 4, 5, 0, 4, 0}, {2, 2, 0, 2, 3, 3, 3, 3}},
    {"Wavebreaker", 2, 11, 4, 3, {0, 4, 0, 5, 0, 4, 1, -1}, {2, 3, 2, 2, 2, 2, 2, 0}},
    {"Pearl Hunter", 2, 10, 4, 2, {4, 1, 4, 0, 0, -1, 1, -1}, {3, 2, 2, 3, 2, 0, 3, 0}},
    {"Ishmael", 2, 9, 4, 3, {5, 4, 2, -1, -1, 2, 2, 5}, {2, 3, 3, 0, 0, 2, 3, 3}},
    {"Undertow", 2, 8, 6, 3, {4, 4, 0, 2, -1, 1, 0, -1}, {2, 3, 2, 3, 0, 2, 2, 0}},
    {"Captain Mako", 2, 8, 4, 2, {2, -1, 2, 4, -1, 0, 0, 4}, {2, 0, 3, 2, 0, 3, 3, 3}},
    {"Lorelei", -1, 0, 0, 1, {-1, -1, 1, -1, 0, -1, 4, -1}, {0, 0, 1, 0, 1, 0, 1, 0}},
    {"Riptide", -1, 4, 7, 1, {-1, 2, -1, 1, 5, -1, -1, 0}, {0, 1, 0, 1, 1, 0, 0, 1}},
    {"Flotsam", -1, 6, 5, 1, {1, 0, 0, 5, 0, 1, 4, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"Jetsam", -1, 11, 1, 1, {-1, -1, 2, -1, -1, -1, 4, -1}, {0, 0, 1, 0, 0, 0, 1, 0}},
    {"Skerry", -1, 3, 1, 1, {1, 5, 0, 1, 4, 2, -1, 1}, {1, 1, 1, 1, 1, 1, 0, 1}},
    // Regional cities as a new world's load adds them, names continuing from 27.
    {"Seafoam", -1, 13, 1, 2, {7, 1, 7, -1, 0, -1, 1, 7}, {2, 2, 2, 0, 2, 0, 2, 2}},
    {"Marina", -1, 17, 1, 3, {7, 0, 2, -1, 1, 5, -1, 1}, {2, 2, 2, 0, 2, 2, 0, 2}},
    {"Captain Rook", -1, 1, 11, 3, {1, 4, -1, 4, 2, 7, 0, 7}, {2, 2, 0, 2, 2, 2, 2, 2}},
    {"Old Salt", -1, 6, 9, 3, {0, 1, 7, 0, -1, 0, 1, 5}, {3, 3, 3, 3, 0, 3, 3, 3}},
    {"Nerissa", -1, 11, 11, 3, {2, 2, 7, 4, 5, 1, 4, 7}, {3, 3, 3, 3, 3, 3, 3, 3}},
    {"Brine Baron", -1, 17, 11, 3, {1, 0, 0, 7, 4, 7, 0, 7}, {3, 3, 3, 3, 3, 3, 3, 3}},
};

// Compares every column of a row with a city, plus two things that hold for all rows: it is not
// the player's, and its region field stays -1, even for cities on regional plots. slotType and
// slotLevel must hold at least eight entries, because the loop indexes them directly.
void ExpectCity(const CityData& c, const CityRow& row, int id) {
    // Five names, Marina to Brine Baron, stand in two rows each, so the trace alone does not
    // settle which city failed; the id does.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(c.id, id);
    EXPECT_EQ(c.name, row.name);
    EXPECT_EQ(c.clan, row.clan);
    EXPECT_EQ(c.px, row.px);
    EXPECT_EQ(c.py, row.py);
    EXPECT_EQ(c.hq, row.hq);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c.slotType[i], row.type[i]) << "slot " << i;
        EXPECT_EQ(c.slotLevel[i], row.level[i]) << "slot " << i;
    }
    EXPECT_FALSE(c.isPlayer);
    EXPECT_EQ(c.region, -1);
}

using WorldGeneration = WorldTest;

// Calls Generate directly, without a load, so the result is the bare world: 26 cities and the
// player's, no regional cities and no places. The pearls are not part of the returned record. They
// go to the wallet, which is why 7 are put there first: 7 + 25 = 32 shows that generating adds to
// the balance and does not set it.
TEST_F(WorldGeneration, GenerateMakesTheFixedWorld) {
    PlayerWallet::AddPearls(7);
    const std::unique_ptr<WorldSave> s = WorldData::Generate();
    EXPECT_EQ(PlayerWallet::Pearls(), 32);  // the wallet keeps what it held and gains 25

    EXPECT_EQ(s->version, 2);
    EXPECT_EQ(s->gold, 900);
    EXPECT_EQ(s->army, (std::vector<int>{30, 15, 15}));
    EXPECT_DOUBLE_EQ(s->lastIncome, kStart);
    EXPECT_DOUBLE_EQ(s->nextChest, kStart + 90.0);

    // The ASSERT ends the test here if the count is wrong; going on would index past the end of
    // clans.
    ASSERT_EQ(s->clans.size(), 3u);
    EXPECT_EQ(s->clans[0].name, "Abyssal Tide");
    EXPECT_EQ(s->clans[1].tag, "CRL");
    EXPECT_EQ(s->clans[2].color, Color(1.0f, 0.55f, 0.3f, 1.0f));
    EXPECT_EQ(s->clans[2].catchPx, 10);
    EXPECT_EQ(s->clans[2].catchPy, 5);
    const float maxes[] = {800.0f, 900.0f, 1600.0f};
    for (int i = 0; i < 3; ++i) {
        // A Catch starts at full health, so one table serves both the maximum and the current
        // value.
        EXPECT_EQ(s->clans[i].catchMax, maxes[i]);
        EXPECT_EQ(s->clans[i].catchHp, maxes[i]);
        EXPECT_EQ(s->clans[i].isPlayers, i == 0);
    }

    // 26 generated cities plus the player's, which comes last at index 26.
    ASSERT_EQ(s->cities.size(), 27u);
    for (int i = 0; i < 26; ++i) ExpectCity(s->cities[i], kGenerated[i], i);
    const CityData& player = s->cities[26];
    EXPECT_EQ(player.id, 26);
    EXPECT_EQ(player.name, "Your city");
    EXPECT_TRUE(player.isPlayer);
    EXPECT_EQ(player.clan, 0);
    EXPECT_EQ(player.px, 5);
    EXPECT_EQ(player.py, 3);
    EXPECT_EQ(player.hq, 1);
    EXPECT_EQ(player.slotType, (std::vector<int>{-1, -1, -1, 0, -1, -1, -1, -1}));
    EXPECT_EQ(player.slotLevel, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0}));
    // Places are added by the load, so a world straight from Generate has none.
    EXPECT_TRUE(s->npcs.empty());
}

// Covers what the load adds to a generated world: 27 cities become 33, 15 places appear, and
// protection, harbours and the pirate timer are set.
TEST_F(WorldGeneration, NewWorldGetsPlacesRegionsProtectionAndHarbours) {
    const WorldSave& s = NewWorld();
    ASSERT_EQ(s.cities.size(), 33u);
    // Index 26 in the world is the player's city, so row 26 is compared with city 27 and row 31
    // with city 32.
    for (int i = 26; i < 32; ++i) ExpectCity(s.cities[i + 1], kGenerated[i], i + 1);

    struct Place {
        NpcKind kind;
        int px, py, level, monster;
        float hp;
    };
    // The order counts, as the places are compared by index. Six places of the home waters come
    // first, then a Leviathan, an island and a hideout for each of three regions. The regional
    // Leviathans are monsters 1 to 3, and their health matches the level 1 values in
    // MonsterHealth.
    const Place places[] = {
        {NpcKind::Leviathan, 5, 1, 1, 0, 700.0f},      {NpcKind::TreasureIsland, 0, 6, 1, 0, 0.0f},
        {NpcKind::TreasureIsland, 6, 7, 1, 0, 0.0f},   {NpcKind::TreasureIsland, 11, 2, 1, 0, 0.0f},
        {NpcKind::PirateHideout, 2, 7, 1, 0, 0.0f},    {NpcKind::PirateHideout, 10, 0, 1, 0, 0.0f},
        {NpcKind::Leviathan, 15, 3, 1, 1, 1540.0f},    {NpcKind::TreasureIsland, 13, 6, 1, 0, 0.0f},
        {NpcKind::PirateHideout, 16, 6, 4, 0, 0.0f},   {NpcKind::Leviathan, 4, 10, 1, 2, 2450.0f},
        {NpcKind::TreasureIsland, 1, 9, 1, 0, 0.0f},   {NpcKind::PirateHideout, 7, 11, 6, 0, 0.0f},
        {NpcKind::Leviathan, 13, 10, 1, 3, 3850.0f},   {NpcKind::TreasureIsland, 16, 9, 1, 0, 0.0f},
        {NpcKind::PirateHideout, 10, 9, 8, 0, 0.0f},
    };
    ASSERT_EQ(s.npcs.size(), std::size(places));
    for (size_t i = 0; i < std::size(places); ++i) {
        const NpcData& n = s.npcs[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(n.kind, places[i].kind);
        EXPECT_EQ(n.px, places[i].px);
        EXPECT_EQ(n.py, places[i].py);
        EXPECT_EQ(n.level, places[i].level);
        EXPECT_EQ(n.monster, places[i].monster);
        EXPECT_EQ(n.hp, places[i].hp);
        // A place starts undamaged, so hp and hpMax share one expected value; it is 0 for islands
        // and hideouts.
        EXPECT_EQ(n.hpMax, places[i].hp);
        // Only hideouts carry a fort. The ASSERT works in both directions: a hideout without one
        // fails as well as an island with one.
        ASSERT_EQ(n.fort.has_value(), n.kind == NpcKind::PirateHideout);
        if (n.fort) {
            // Unlike the cities, whose region stays -1, a fort records the region of its plot. Its
            // clan is -2, apart from the clanless -1, and its id of -1 is no index into the
            // cities.
            EXPECT_EQ(n.fort->region, Regions::At(n.px, n.py));
            EXPECT_EQ(n.fort->clan, -2);
            EXPECT_EQ(n.fort->id, -1);
            EXPECT_EQ(n.fort->name, "Pirate Hideout");
            EXPECT_FALSE(n.fort->harbor.empty());
            EXPECT_EQ(n.fort->harborHq, n.fort->hq);
        }
    }
    // The regional hideout at (10, 9), level 8, from the reference.
    EXPECT_EQ(s.npcs[14].fort->slotType, (std::vector<int>{7, 2, 2, 2, 0, 0, 1, 1}));
    EXPECT_EQ(s.npcs[14].fort->slotLevel, (std::vector<int>(8, 3)));
    EXPECT_DOUBLE_EQ(s.nextPirates, kStart + 240.0);

    // Protection: the player for 14 days, the farthest clanless city (Jetsam) for 9.
    EXPECT_TRUE(s.newcomerGiven);
    // The three cases are 14 * 86400 = 1209600 seconds, 9 * 86400 = 777600 seconds and none.
    // Clanless regional cities get none either, although the one at (17, 11) lies farther from the
    // player at (5, 3) than Jetsam at (11, 1).
    for (const CityData& c : s.cities) {
        SCOPED_TRACE(c.name);
        if (c.isPlayer) EXPECT_DOUBLE_EQ(c.newUntil, kStart + 1209600.0);
        else if (c.px == 11 && c.py == 1) EXPECT_DOUBLE_EQ(c.newUntil, kStart + 777600.0);
        else EXPECT_EQ(c.newUntil, 0.0);
        // harborHq matches the Fortress level for every city, the player's too, although that
        // harbour starts empty.
        EXPECT_EQ(c.harborHq, c.hq);
        EXPECT_EQ(c.harbor.empty(), c.isPlayer);
    }
    // The load has already stored the finished world, so the saved text equals the record in
    // memory without a call to Save.
    EXPECT_EQ(WorldData::SavedJson(), ToJson(s));
}

TEST_F(WorldGeneration, TwoNewWorldsDifferOnlyInTheirTimes) {
    NewWorld();
    // The text is taken before Reset, since it is the only copy of the first world left to compare
    // with.
    const std::string first = ToJson(WorldData::S->cities) + ToJson(WorldData::S->npcs);
    WorldData::Reset();
    // Without this the second Load would find the first world in the store and read it back
    // instead of generating one.
    Prefs::DeleteAll();
    Clock::SetUtc(kStart + 5000.0);
    WorldData::Load();
    WorldSave& s = *WorldData::S;
    for (CityData& c : s.cities) {
        // Only cities with protection are shifted back by the 5000 seconds; 0 means none and has
        // to stay 0. The places need no shift to compare equal.
        if (c.newUntil > 0.0) c.newUntil -= 5000.0;
    }
    EXPECT_EQ(ToJson(s.cities) + ToJson(s.npcs), first);
    EXPECT_DOUBLE_EQ(s.lastIncome, kStart + 5000.0);
}

TEST_F(WorldGeneration, AMissingRegionalCityComesBackWithItsTowersAndANewName) {
    WorldSave& s = NewWorld();
    const std::string before = ToJson(s);
    // Loading a complete world adds nothing.
    WorldData::Load();
    EXPECT_EQ(ToJson(*WorldData::S), before);

    // Delete Old Salt at (6, 9); it returns as the 33rd city, named by the counter.
    std::erase_if(WorldData::S->cities, [](const CityData& c) { return c.px == 6 && c.py == 9; });
    // The erase changed only the record in memory. Saving puts the gap into the stored text that
    // the next load reads.
    WorldData::Save();
    WorldData::Load();
    const CityData& back = WorldData::S->cities.back();
    ASSERT_EQ(WorldData::S->cities.size(), 33u);
    EXPECT_EQ(back.px, 6);
    EXPECT_EQ(back.py, 9);
    // Old Salt was city 30. It comes back behind the 32 cities that remain, so it takes number 32
    // and not its old one.
    EXPECT_EQ(back.id, 32);
    EXPECT_EQ(back.name, "Brine Baron");  // Names[32 mod 28]
    // These are the slots of Old Salt's row again, under a new id and name, so the towers do not
    // depend on either.
    EXPECT_EQ(back.slotType, (std::vector<int>{0, 1, 7, 0, -1, 0, 1, 5}));
    EXPECT_EQ(back.slotLevel, (std::vector<int>{3, 3, 3, 3, 0, 3, 3, 3}));
}

// Frees two regional plots and occupies them with things the load does not put there. The counts
// stay one short, 32 cities and 14 places, because a plot taken by a city or a Catch is left as it
// is.
TEST_F(WorldGeneration, ATakenPlotBlocksRegionalContent) {
    WorldSave& s = NewWorld();
    std::erase_if(s.cities, [](const CityData& c) { return c.px == 13 && c.py == 1; });
    std::erase_if(s.npcs, [](const NpcData& n) { return n.px == 15 && n.py == 3; });
    // The player's city moved onto one freed plot; a Catch stands on the other.
    WorldData::Player()->px = 13;
    WorldData::Player()->py = 1;
    s.clans[1].catchPx = 15;
    s.clans[1].catchPy = 3;
    WorldData::Save();
    WorldData::Load();
    EXPECT_EQ(WorldData::S->cities.size(), 32u);
    EXPECT_EQ(WorldData::S->npcs.size(), 14u);
    EXPECT_EQ(WorldData::NpcAt(15, 3), -1);
    EXPECT_TRUE(WorldData::CityAt(13, 1)->isPlayer);
}

TEST_F(WorldGeneration, PirateForts) {
    struct FortCase {
        int level, seed, hq;
        Slots type, lv;
    };
    // The first three seeds are py + 31 * px of hideouts in the new world: (2, 7), (16, 6) and
    // (10, 9). The last of them gives 9 + 310 = 319 and the same towers as npcs[14] above. Within
    // a fort all towers share one level: 1 at fort level 1, 2 at level 4, 3 at level 8. Level -3
    // leaves the fort without towers at hq 1.
    const FortCase cases[] = {
        {1, 7 + 31 * 2, 1, {-1, -1, 2, -1, 1, 1, 2, -1}, {0, 0, 1, 0, 1, 1, 1, 0}},
        {4, 6 + 31 * 16, 3, {2, 7, 1, -1, 7, 1, 0, 1}, {2, 2, 2, 0, 2, 2, 2, 2}},
        {8, 9 + 31 * 10, 3, {7, 2, 2, 2, 0, 0, 1, 1}, {3, 3, 3, 3, 3, 3, 3, 3}},
        {-3, 9, 1, {-1, -1, -1, -1, -1, -1, -1, -1}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const FortCase& f : cases) {
        SCOPED_TRACE(f.level);
        const CityData fort = WorldData::PirateFort(f.level, f.seed);
        EXPECT_EQ(fort.name, "Pirate Hideout");
        EXPECT_EQ(fort.id, -1);
        EXPECT_EQ(fort.clan, -2);
        EXPECT_EQ(fort.hq, f.hq);
        EXPECT_EQ(fort.slotType, std::vector<int>(f.type.begin(), f.type.end()));
        EXPECT_EQ(fort.slotLevel, std::vector<int>(f.lv.begin(), f.lv.end()));
    }
    // Counts and levels by the rules: level 2 and 3 give hq 2; huge levels stay bounded.
    EXPECT_EQ(WorldData::PirateFort(2, 1).hq, 2);
    // Level 1 has four towers, level 3 six and level 4 seven; eight slots are the ceiling and zero
    // the floor, even at the two ends of int.
    EXPECT_EQ(WorldData::PirateFort(3, 1).TowerCount(), 6);
    EXPECT_EQ(WorldData::PirateFort(2147483647, 1).TowerCount(), 8);
    // The lowest int is written as a subtraction because 2147483648 does not fit a 32-bit int, so
    // a minus sign in front of it would not give an int.
    EXPECT_EQ(WorldData::PirateFort(-2147483647 - 1, 1).TowerCount(), 0);
}

TEST_F(WorldGeneration, MonsterHealth) {
    // Indexed by level - 1. The comparison is exact, so the health has to come out as a whole
    // number. It grows faster than the level: level 10 has about 22 times the 700 of level 1.
    const float want[] = {700, 1784, 3085, 4549, 6148, 7863, 9682, 11595, 13593, 15671};
    for (int level = 1; level <= 10; ++level) EXPECT_EQ(WorldData::LeviathanHp(level), want[level - 1]) << level;
    const float atLevel1[] = {700, 1540, 2450, 3850};
    for (int m = 0; m < 4; ++m) {
        NpcData n;
        // Only the monster is set, so the level keeps its default. Each kind scales the first
        // one's health: 1540 is 2.2 times 700, and 3850 is 5.5 times.
        n.monster = m;
        EXPECT_EQ(WorldData::MonsterHp(n), atLevel1[m]) << m;
    }
}

}  // namespace
}  // namespace qv
