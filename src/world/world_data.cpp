// WorldData: the clock, lookups by plot, saving, and loading with every
// repair of the stored record. Generation and the city actions live in
// world_data_generation.cpp and world_data_actions.cpp.
#include "world/world_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "battle/harbor.h"
#include "battle/tower_type.h"
#include "online/online.h"
#include "platform/clock.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/prefs.h"
#include "world/economy.h"
#include "world/events.h"
#include "world/regions.h"
#include "world/relics.h"
#include "world/shop.h"
#include "world/stat.h"

namespace qv {

namespace {

constexpr double kDay = 86400.0;
constexpr double kWeek = 604800.0;
constexpr double kEventEpoch = 345600.0;  // Monday 1970-01-05 00:00 UTC

int ClampInt(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }
double NonNegative(double v) { return std::isfinite(v) && v > 0.0 ? v : 0.0; }

template <class T>
void ResizeTo(std::vector<T>& values, size_t length, T fill) {
    if (values.size() != length) values.resize(length, fill);
}

// --- Range checks of a loaded record. The record is outside input: after
// these no stored index, level, type or length can reach out of range.

void RepairSlots(CityData& c) {
    ResizeTo(c.slotType, CityData::SlotCount, -1);
    ResizeTo(c.slotLevel, CityData::SlotCount, 0);
    for (int i = 0; i < CityData::SlotCount; ++i) {
        if (!IsTowerType(c.slotType[i])) {
            c.slotType[i] = -1;
            c.slotLevel[i] = 0;
        } else {
            c.slotLevel[i] = ClampInt(c.slotLevel[i], 1, 3);
        }
    }
}

void RepairHarbor(CityData& c) {
    std::erase_if(c.harbor, [](const HarborPiece& p) {
        return !Harbor::InBounds({p.x, p.y}) || Harbor::Reserved({p.x, p.y}) || !IsTowerType(p.type);
    });
    for (HarborPiece& p : c.harbor) {
        p.level = p.type == static_cast<int>(TowerType::Reef) ? 1 : ClampInt(p.level, 1, 3);
    }
}

void RepairCity(CityData& c, int clanCount) {
    c.px = ClampInt(c.px, 0, WorldData::PlotsX - 1);
    c.py = ClampInt(c.py, 0, WorldData::PlotsY - 1);
    c.hq = ClampInt(c.hq, 1, 3);
    if (c.clan < -1 || c.clan >= clanCount) c.clan = -1;
    if (c.region < -1 || c.region >= Regions::Count) c.region = -1;
    c.shieldUntil = NonNegative(c.shieldUntil);
    c.newUntil = NonNegative(c.newUntil);
    RepairSlots(c);
    RepairHarbor(c);
}

void RepairFort(CityData& f) {
    f.clan = -2;
    f.hq = ClampInt(f.hq, 1, 3);
    if (f.region < -1 || f.region >= Regions::Count) f.region = -1;
    RepairSlots(f);
    RepairHarbor(f);
}

void RepairNpcs(WorldSave& s) {
    std::erase_if(s.npcs, [](const NpcData& n) {
        const int kind = static_cast<int>(n.kind);
        return kind < 0 || kind > static_cast<int>(NpcKind::PirateHideout);
    });
    for (NpcData& n : s.npcs) {
        n.px = ClampInt(n.px, 0, WorldData::PlotsX - 1);
        n.py = ClampInt(n.py, 0, WorldData::PlotsY - 1);
        n.level = ClampInt(n.level, 1, WorldData::MaxStoredLevel);
        n.monster = ClampInt(n.monster, 0, static_cast<int>(Regions::Monsters.size()) - 1);
        n.hpMax = NonNegative(n.hpMax);
        n.hp = std::min(NonNegative(n.hp), n.hpMax);
        n.readyAt = NonNegative(n.readyAt);
        ResizeTo(n.sent, UnitTypeCount, 0);
        for (int& k : n.sent) k = std::max(0, k);
        if (n.kind == NpcKind::PirateHideout && !n.fort) {
            // A hideout is fought through its fort; one lost from the text is rebuilt from its plot.
            n.fort = WorldData::PirateFort(n.level, n.py + 31 * n.px);
            n.fort->region = Regions::At(n.px, n.py);
        }
        if (n.fort) RepairFort(*n.fort);
    }
}

void RepairValues(WorldSave& s) {
    s.gold = std::max(0, s.gold);
    ResizeTo(s.army, UnitTypeCount, 0);
    for (int& k : s.army) k = std::max(0, k);
    for (int& l : s.buildings) l = ClampInt(l, 0, Economy::MaxBuildingLevel);
    for (int& l : s.shipLevels) l = ClampInt(l, 0, Economy::MaxShipLevel);
    for (int& r : s.research) r = ClampInt(r, 0, 1);
    for (int& k : s.spells) k = std::max(0, k);
    for (int& k : s.eventBought) k = std::max(0, k);
    s.captainLevel = ClampInt(s.captainLevel, 1, WorldData::MaxStoredLevel);
    s.xp = std::max(0, s.xp);
    s.vault = std::max(0, s.vault);
    s.trophies = std::max(0, s.trophies);
    s.trovePoints = std::max(0, s.trovePoints);
    s.clanSpoilsGold = std::max(0, s.clanSpoilsGold);
    s.clanSpoilsPearls = std::max(0, s.clanSpoilsPearls);
    s.tideDailyBest = NonNegative(s.tideDailyBest);
    ResizeTo(s.goals, size_t{3}, 0);
    ResizeTo(s.goalStart, size_t{3}, 0);

    // The three clans are always there: a lost one starts afresh.
    constexpr size_t kClanCount = 3;
    while (s.clans.size() < kClanCount) s.clans.push_back(WorldData::StartingClan(static_cast<int>(s.clans.size())));
    for (ClanData& c : s.clans) {
        c.catchPx = ClampInt(c.catchPx, 0, WorldData::PlotsX - 1);
        c.catchPy = ClampInt(c.catchPy, 0, WorldData::PlotsY - 1);
        c.catchMax = NonNegative(c.catchMax);
        c.catchHp = std::min(NonNegative(c.catchHp), c.catchMax);
    }
    const int clanCount = static_cast<int>(s.clans.size());
    bool playerSeen = false;
    for (CityData& c : s.cities) {
        RepairCity(c, clanCount);
        // Exactly one city is the player's: the first one flagged.
        if (c.isPlayer && playerSeen) c.isPlayer = false;
        playerSeen = playerSeen || c.isPlayer;
    }
    RepairNpcs(s);
}

bool HasPlayerCity(const WorldSave& s) {
    return std::any_of(s.cities.begin(), s.cities.end(), [](const CityData& c) { return c.isPlayer; });
}

// The text that could not be read is kept (the last one only) before a new
// world is stored over it.
void KeepUnreadable(const std::string& text, const std::string& message) {
    Prefs::SetString(WorldData::UnreadableKey, text);
    Log::Warning("World save couldn't be read, starting a new world: " + message +
                 " (the old text is kept under \"" + WorldData::UnreadableKey + "\")");
}

std::unique_ptr<WorldSave> ReadStored(const std::string& text) {
    if (text.empty()) return nullptr;
    Json value;
    std::string error;
    if (!json::Parse(text, value, &error)) {
        KeepUnreadable(text, error);
        return nullptr;
    }
    if (!value.is_object()) return nullptr;
    auto record = std::make_unique<WorldSave>();
    FromJsonValue(value, *record);
    if (record->version != WorldData::Version || record->cities.empty()) return nullptr;
    if (!HasPlayerCity(*record)) {
        KeepUnreadable(text, "the world holds no player city");
        return nullptr;
    }
    return record;
}

}  // namespace

void WorldData::Reset() {
    S.reset();
    Away.fill(0);
}

double WorldData::Now() { return Clock::UtcNow(); }

int WorldData::DayNumber() { return num::ClampToInt(Now() / kDay); }

int WorldData::ShopWeek() { return num::ClampToInt(Now() / kWeek); }

int WorldData::EventWeek() { return num::FloorToInt((Now() - kEventEpoch) / kWeek); }

CityData* WorldData::Player() {
    if (!S) return nullptr;
    for (CityData& c : S->cities) {
        if (c.isPlayer) return &c;
    }
    return nullptr;
}

ClanData* WorldData::PlayerClan() {
    const CityData* p = Player();
    if (!p || p->clan < 0 || p->clan >= static_cast<int>(S->clans.size())) return nullptr;
    return &S->clans[p->clan];
}

CityData* WorldData::CityAt(int px, int py) {
    if (!S) return nullptr;
    for (CityData& c : S->cities) {
        if (c.px == px && c.py == py) return &c;
    }
    return nullptr;
}

int WorldData::CatchAt(int px, int py) {
    if (!S) return -1;
    for (size_t i = 0; i < S->clans.size(); ++i) {
        if (S->clans[i].catchPx == px && S->clans[i].catchPy == py) return static_cast<int>(i);
    }
    return -1;
}

int WorldData::NpcAt(int px, int py) {
    if (!S) return -1;
    for (size_t i = 0; i < S->npcs.size(); ++i) {
        if (S->npcs[i].px == px && S->npcs[i].py == py) return static_cast<int>(i);
    }
    return -1;
}

void WorldData::Save() {
    if (!S) return;
    // The ships at sea are written as home; the in-memory army is put back
    // whatever happens while writing.
    struct RestoreArmy {
        std::vector<int>& army;
        std::vector<int> home;
        ~RestoreArmy() { army = std::move(home); }
    } restore{S->army, S->army};
    for (size_t t = 0; t < S->army.size() && t < Away.size(); ++t) {
        const int64_t sum = int64_t{S->army[t]} + Away[t];
        S->army[t] = static_cast<int>(std::clamp<int64_t>(sum, 0, INT32_MAX));
    }
    Prefs::SetString(SaveKey, ToJson(*S));
    S->army = restore.home;
    Prefs::Save();
    Online::ProgressChanged();
}

std::string WorldData::SavedJson() { return Prefs::GetString(SaveKey, ""); }

std::vector<int> WorldData::Resize(const std::vector<int>& old, size_t length) {
    std::vector<int> fresh(length, 0);
    std::copy_n(old.begin(), std::min(old.size(), length), fresh.begin());
    return fresh;
}

void WorldData::Load() {
    std::unique_ptr<WorldSave> record = ReadStored(Prefs::GetString(SaveKey, ""));
    if (!record) record = Generate();
    WorldSave& s = *record;

    // Arrays of the wrong length, keeping leading values (event purchases restart).
    const size_t spellCount = Shop::Spells.size();
    if (s.buildings.size() != BuildingTypeCount) s.buildings = Resize(s.buildings, BuildingTypeCount);
    if (s.research.size() != ResearchTypeCount) s.research = Resize(s.research, ResearchTypeCount);
    if (s.shipLevels.size() != UnitTypeCount) s.shipLevels = Resize(s.shipLevels, UnitTypeCount);
    if (s.spells.size() != spellCount) s.spells = Resize(s.spells, spellCount);
    if (s.eventBought.size() != Events::ShopItems.size()) s.eventBought.assign(Events::ShopItems.size(), 0);
    if (s.relics.size() != static_cast<size_t>(Relics::Total)) s.relics.resize(Relics::Total, false);
    if (s.spellUntil.size() != spellCount) s.spellUntil.resize(spellCount, 0.0);
    RepairValues(s);

    GiveNewcomerProtection(s);
    if (s.stats.size() < static_cast<size_t>(StatCount)) s.stats = Resize(s.stats, static_cast<size_t>(StatCount));
    for (int& k : s.stats) k = std::max(0, k);
    if (s.npcs.empty()) AddNpcs(s);
    AddRegions(s);
    Harbor::AddMissing(s);

    S = std::move(record);
    Save();
}

}  // namespace qv
