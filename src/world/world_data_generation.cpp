// World generation: the fixed-seed world, its starting NPC places, the
// regional content, pirate forts, newcomer protection and monster health.
// Every seeded draw follows the order of the rules, so every new world is
// the same on every device.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "battle/tower_type.h"
#include "platform/numbers.h"
#include "world/player_wallet.h"
#include "world/regions.h"
#include "world/seeded_random.h"
#include "world/world_data.h"

namespace qv {

namespace {

// Builds a world in layers. Generate fills a fresh record with clans, their cities and the
// player's city, drawing from one generator, while AddNpcs and AddRegions append further places to
// a record that already exists and skip plots already taken. Load calls GiveNewcomerProtection
// between generating and adding the regions, so in a fresh world only the first cities compete for
// the rival's protection. Forts and regional cities use generators seeded from their plots, which
// keeps them independent of the draws in Generate.
constexpr int kWorldSeed = 20261211;
constexpr double kRivalNewcomerSeconds = 777600.0;  // 9 days
constexpr double kFirstPiratesDelay = 240.0;
constexpr double kFirstChestDelay = 90.0;

int Tower(TowerType t) { return static_cast<int>(t); }

// Wraps around the name list, so a counter past its end reuses names instead of reading out of
// range. The counter moves on with each call.
std::string NextName(int& counter) {
    const std::string name(WorldData::Names[num::PositiveMod(counter, static_cast<int>(WorldData::Names.size()))]);
    ++counter;
    return name;
}

// Cities, clan catches and NPC places share one map, so all three lists count as occupied. The
// scan sees entries pushed earlier in the same pass.
bool PlotFree(const WorldSave& s, int px, int py) {
    for (const CityData& c : s.cities) {
        if (c.px == px && c.py == py) return false;
    }
    for (const ClanData& c : s.clans) {
        if (c.catchPx == px && c.catchPy == py) return false;
    }
    for (const NpcData& n : s.npcs) {
        if (n.px == px && n.py == py) return false;
    }
    return true;
}

// Takes a free slot for the next tower: k = Below(free count), slot = free[k].
int TakeSlot(SeededRandom& rng, std::vector<int>& free) {
    // The list must not be empty, so callers may ask for at most eight towers. Erasing keeps the
    // remaining order, on which later draws depend: from 0 to 7, drawing k = 3 twice gives slot 3,
    // then slot 4.
    const int k = rng.Below(static_cast<int>(free.size()));
    const int slot = free[k];
    free.erase(free.begin() + k);
    return slot;
}

std::vector<int> AllSlots() { return {0, 1, 2, 3, 4, 5, 6, 7}; }

struct ClanRow {
    const char* name;
    const char* tag;
    Color color;
    int catchPx, catchPy;
    float catchMax;
    bool isPlayers;
};

constexpr ClanRow kClans[] = {
    {"Abyssal Tide", "ABY", {0.25f, 0.88f, 0.77f, 1.0f}, 2, 4, 800.0f, true},
    {"Coral Throne", "CRL", {0.95f, 0.5f, 0.8f, 1.0f}, 8, 1, 900.0f, false},
    {"Iron Gulls", "GUL", {1.0f, 0.55f, 0.3f, 1.0f}, 10, 5, 1600.0f, false},
};

struct Plot {
    int px, py;
};

// One level range serves both the headquarters and the towers of a group's cities. The clan is an
// index into kClans, or -1 for cities without a clan.
struct CityGroup {
    int clan;
    std::vector<Plot> plots;
    int minLevel, maxLevel, minTowers;
};

// Order matters here: it sets the city ids, the names and the position in the shared draw
// sequence. A plot inserted in the middle changes the cities after it. Generate does not test
// these plots for overlap, so they must differ from each other, the catches and the player's plot.
const std::vector<CityGroup>& CityGroups() {
    static const std::vector<CityGroup> groups{
        {0, {{1, 4}, {2, 5}, {3, 4}, {1, 3}}, 1, 2, 4},
        {1, {{7, 0}, {8, 0}, {9, 0}, {9, 1}, {9, 2}, {7, 2}, {7, 1}, {7, 3}}, 1, 2, 5},
        {2, {{9, 6}, {10, 6}, {11, 6}, {11, 5}, {11, 4}, {10, 4}, {9, 4}, {8, 6}, {8, 4}}, 2, 3, 6},
        {-1, {{0, 0}, {4, 7}, {6, 5}, {11, 1}, {3, 1}}, 1, 1, 2},
    };
    return groups;
}

enum class RegionalKind { Monster, Island, Hideout, City };

struct RegionalRow {
    RegionalKind kind;
    int px, py;
    int level;    // place level, or the level of a city's towers
    int monster;  // monsters only
    int hq;       // cities only
    int towers;   // cities only
};

// Tower counts must stay within the eight slots. A city's look depends on its plot and row values,
// not on its place in the table, but the order still decides ids and names.
constexpr RegionalRow kRegional[] = {
    {RegionalKind::Monster, 15, 3, 1, 1, 0, 0},
    {RegionalKind::Island, 13, 6, 1, 0, 0, 0},
    {RegionalKind::Hideout, 16, 6, 4, 0, 0, 0},
    {RegionalKind::City, 13, 1, 2, 0, 2, 6},
    {RegionalKind::City, 17, 1, 2, 0, 3, 6},
    {RegionalKind::Monster, 4, 10, 1, 2, 0, 0},
    {RegionalKind::Island, 1, 9, 1, 0, 0, 0},
    {RegionalKind::Hideout, 7, 11, 6, 0, 0, 0},
    {RegionalKind::City, 1, 11, 2, 0, 3, 7},
    {RegionalKind::City, 6, 9, 3, 0, 3, 7},
    {RegionalKind::Monster, 13, 10, 1, 3, 0, 0},
    {RegionalKind::Island, 16, 9, 1, 0, 0, 0},
    {RegionalKind::Hideout, 10, 9, 8, 0, 0, 0},
    {RegionalKind::City, 11, 11, 3, 0, 3, 8},
    {RegionalKind::City, 17, 11, 3, 0, 3, 8},
};

// The fort's seed comes from the plot, so plot (2, 7) gives 7 + 31 * 2 = 69. RepairNpcs uses the
// same formula to rebuild a lost fort, so the two must change together.
NpcData MakeHideout(int px, int py, int level) {
    NpcData n;
    n.kind = NpcKind::PirateHideout;
    n.px = px;
    n.py = py;
    n.level = level;
    n.fort = WorldData::PirateFort(level, py + 31 * px);
    n.fort->region = Regions::At(px, py);
    return n;
}

}  // namespace

// Row order is the clan number. The load's repair passes the current clan count as the index to
// replace a missing clan, which then starts with a full catch.
ClanData WorldData::StartingClan(int index) {
    const ClanRow& row = kClans[std::clamp(index, 0, static_cast<int>(std::size(kClans)) - 1)];
    ClanData c;
    c.name = row.name;
    c.tag = row.tag;
    c.color = row.color;
    c.catchPx = row.catchPx;
    c.catchPy = row.catchPy;
    c.catchMax = row.catchMax;
    c.catchHp = row.catchMax;
    c.isPlayers = row.isPlayers;
    return c;
}

std::unique_ptr<WorldSave> WorldData::Generate() {
    SeededRandom rng(kWorldSeed);
    int names = 0;
    const double now = Now();

    auto s = std::make_unique<WorldSave>();
    // ReadStored accepts only a record with exactly this version, so a world stored without it
    // would be replaced at the next load.
    s->version = Version;
    s->gold = 900;
    s->army = {30, 15, 15};
    s->lastIncome = now;
    s->nextChest = now + kFirstChestDelay;

    for (int i = 0; i < static_cast<int>(std::size(kClans)); ++i) s->clans.push_back(StartingClan(i));

    for (const CityGroup& group : CityGroups()) {
        for (const Plot& plot : group.plots) {
            CityData c;
            c.id = static_cast<int>(s->cities.size());
            c.name = NextName(names);
            c.clan = group.clan;
            c.px = plot.px;
            c.py = plot.py;
            c.hq = rng.Between(group.minLevel, group.maxLevel + 1);
            // The upper bounds are one past the largest wanted value: 9 means at most eight
            // towers, one per slot.
            const int count = rng.Between(group.minTowers, 9);
            std::vector<int> free = AllSlots();
            for (int i = 0; i < count; ++i) {
                const int slot = TakeSlot(rng, free);
                const int r = rng.Below(10);
                // Of ten values, 0 to 6 pick one of types 0 to 2, 7 and 8 give a Lighthouse and 9
                // a Whirlpool. The second draw happens only in the first case, so changing these
                // limits also shifts the draws that follow.
                c.slotType[slot] = r < 7 ? rng.Below(3) : (r < 9 ? Tower(TowerType::Lighthouse) : Tower(TowerType::Whirlpool));
                c.slotLevel[slot] = rng.Between(group.minLevel, group.maxLevel + 1);
            }
            s->cities.push_back(std::move(c));
        }
    }

    // Added after the 26 group cities, so its id is 26. It uses no random draws and takes no name
    // from the list.
    CityData player;
    player.id = static_cast<int>(s->cities.size());
    player.name = "Your city";
    player.clan = 0;
    player.px = 5;
    player.py = 3;
    player.isPlayer = true;
    player.hq = 1;
    player.slotType[3] = Tower(TowerType::Cannon);
    player.slotLevel[3] = 1;
    s->cities.push_back(std::move(player));

    // Pearls are not part of the record, so this is a side effect of each call to Generate,
    // including one that replaces an unreadable world.
    PlayerWallet::AddPearls(25);
    return s;
}

void WorldData::AddNpcs(WorldSave& s) {
    const auto add = [&s](NpcKind kind, int px, int py) {
        if (!PlotFree(s, px, py)) return;
        if (kind == NpcKind::PirateHideout) {
            s.npcs.push_back(MakeHideout(px, py, 1));
            return;
        }
        NpcData n;
        n.kind = kind;
        n.px = px;
        n.py = py;
        // Both values are set together, because the load caps current health at the maximum.
        if (kind == NpcKind::Leviathan) n.hp = n.hpMax = LeviathanHp(1);
        s.npcs.push_back(std::move(n));
    };
    add(NpcKind::Leviathan, 5, 1);
    add(NpcKind::TreasureIsland, 0, 6);
    add(NpcKind::TreasureIsland, 6, 7);
    add(NpcKind::TreasureIsland, 11, 2);
    add(NpcKind::PirateHideout, 2, 7);
    add(NpcKind::PirateHideout, 10, 0);
    s.nextPirates = Now() + kFirstPiratesDelay;
}

void WorldData::AddRegions(WorldSave& s) {
    // Starts at the city count to continue the name list. A fresh world has 27 cities, so the
    // first regional city takes entry 27, wrapped to the list's length.
    int names = static_cast<int>(s.cities.size());
    for (const RegionalRow& row : kRegional) {
        // Load runs this on every start, so the test keeps existing places from being added twice.
        // A row whose plot has become free is added again.
        if (!PlotFree(s, row.px, row.py)) continue;
        switch (row.kind) {
            case RegionalKind::Monster: {
                NpcData n;
                n.kind = NpcKind::Leviathan;
                n.px = row.px;
                n.py = row.py;
                n.level = row.level;
                n.monster = row.monster;
                // Must follow the level and monster assignments, since MonsterHp reads the record.
                n.hp = n.hpMax = MonsterHp(n);
                s.npcs.push_back(std::move(n));
                break;
            }
            case RegionalKind::Island: {
                NpcData n;
                n.kind = NpcKind::TreasureIsland;
                n.px = row.px;
                n.py = row.py;
                n.level = row.level;
                s.npcs.push_back(std::move(n));
                break;
            }
            case RegionalKind::Hideout:
                s.npcs.push_back(MakeHideout(row.px, row.py, row.level));
                break;
            case RegionalKind::City: {
                // Each city has its own generator, so skipping an occupied plot leaves the others
                // unchanged. Plot (13, 1) gives 13 * 97 + 1 * 13 = 1274.
                SeededRandom rng(row.px * 97 + row.py * 13);
                CityData c;
                c.id = static_cast<int>(s.cities.size());
                c.name = NextName(names);
                c.clan = -1;
                c.px = row.px;
                c.py = row.py;
                c.hq = row.hq;
                std::vector<int> free = AllSlots();
                for (int i = 0; i < row.towers; ++i) {
                    const int slot = TakeSlot(rng, free);
                    const int r = rng.Below(10);
                    int type = Tower(TowerType::Whirlpool);
                    if (r < 6) type = rng.Below(3);
                    else if (r < 8) type = Tower(TowerType::Mortar);
                    else if (r == 8) type = Tower(TowerType::Lighthouse);
                    c.slotType[slot] = type;
                    c.slotLevel[slot] = row.level;
                }
                s.cities.push_back(std::move(c));
                break;
            }
        }
    }
}

// The same level and seed give the same fort. For level 4 the headquarters is 3, with 7 towers of
// level 2; from level 5 on, all three values are at their caps of 3, 8 and 3.
CityData WorldData::PirateFort(int level, int seed) {
    SeededRandom rng(seed);
    // In 64 bits so that no stored level can overflow the sums.
    const int64_t lv = level;
    CityData c;
    c.name = "Pirate Hideout";
    // A fort belongs to its NPC and is not in the city list, so it has no city id. Clan -2
    // separates it from cities without a clan, which use -1.
    c.id = -1;
    c.clan = -2;
    c.hq = static_cast<int>(std::clamp<int64_t>(lv / 2, 0, 2)) + 1;
    const int count = lv + 3 < 1 ? 0 : static_cast<int>(std::min<int64_t>(lv + 3, 8));
    const int towerLevel = static_cast<int>(std::clamp<int64_t>((lv - 1) / 2, 0, 2)) + 1;
    std::vector<int> free = AllSlots();
    for (int i = 0; i < count; ++i) {
        const int slot = TakeSlot(rng, free);
        const int r = rng.Below(10);
        c.slotType[slot] = r >= 8 ? Tower(TowerType::Mortar) : rng.Below(3);
        c.slotLevel[slot] = towerLevel;
    }
    return c;
}

void WorldData::GiveNewcomerProtection(WorldSave& s) {
    if (s.newcomerGiven) return;
    // Set before the search, so protection is tried once per world even if no player city is
    // found.
    s.newcomerGiven = true;
    CityData* player = nullptr;
    for (CityData& c : s.cities) {
        if (c.isPlayer) {
            player = &c;
            break;
        }
    }
    if (!player) return;
    const double now = Now();
    player->newUntil = now + NewcomerDays * 86400.0;
    CityData* farthest = nullptr;
    float best = -1.0f;
    for (CityData& c : s.cities) {
        if (&c == player || c.clan >= 0) continue;
        const float dx = static_cast<float>(c.px - player->px);
        const float dy = static_cast<float>(c.py - player->py);
        const float d = dx * dx + dy * dy;
        // Squared distance is enough for comparing, and a tie keeps the earlier city. With the
        // player at (5, 3), the city at (11, 1) scores 36 + 4 = 40 and beats (0, 0) with 34.
        if (d > best) {
            best = d;
            farthest = &c;
        }
    }
    if (farthest) farthest->newUntil = now + kRivalNewcomerSeconds;
}

// Grows faster than the level: level 1 gives 700 and level 2 about 1784.
float WorldData::LeviathanHp(int level) {
    return num::RoundHalfEven(700.0f * num::Pow(static_cast<float>(level), 1.35f));
}

float WorldData::MonsterHp(const NpcData& n) {
    // The base health is already rounded before the multiplier applies, and the product is rounded
    // again.
    return num::RoundHalfEven(LeviathanHp(n.level) * Regions::MonsterOf(n).hpMul);
}

}  // namespace qv
