// WorldData::Load: reading the stored world text, keeping any text that has
// to be replaced, and every range check of the stored record. The stored
// world is outside input, so this is the one place where it is mended: the
// rules read the record as the load leaves it and never write while reading.
//
// Sections: the stored text (JSON checks before the record is read), range
// checks of the record, keeping a replaced text, and Load itself.
#include <algorithm>
#include <cmath>
#include <string>

#include "battle/harbor.h"
#include "battle/tower_type.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "world/economy.h"
#include "world/events.h"
#include "world/progress.h"
#include "world/regions.h"
#include "world/relics.h"
#include "world/shop.h"
#include "world/stat.h"
#include "world/vacation.h"
#include "world/world_data.h"

namespace qv {

namespace {

// Every city, Catch and place stands on a plot of its own, so no list of
// them the game makes is longer than the map has plots.
constexpr std::size_t kMaxPlaces = static_cast<std::size_t>(WorldData::PlotsX) * WorldData::PlotsY;
constexpr std::size_t kClanCount = 3;
// A layout holds at most one piece per harbour cell.
constexpr std::size_t kMaxHarborPieces = static_cast<std::size_t>(Harbor::W) * Harbor::H;
// The longest names the game gives are well below these; a longer stored
// text is cut so that no label has to lay out a damaged megabyte.
constexpr std::size_t kMaxNameChars = WorldData::MaxNameChars;
constexpr std::size_t kMaxTagChars = 3;

int ClampInt(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }
double NonNegative(double v) { return std::isfinite(v) && v > 0.0 ? v : 0.0; }

template <class T>
void ResizeTo(std::vector<T>& values, size_t length, T fill) {
    if (values.size() != length) values.resize(length, fill);
}

// --- The stored text, checked as JSON before the record is read from it.

// A JSON number with no fraction.
bool IsWhole(const Json& j) {
    if (j.is_number_integer()) return true;
    if (!j.is_number_float()) return false;
    const double d = j.get<double>();
    return std::isfinite(d) && std::trunc(d) == d;
}

Json* Member(Json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

void CutList(Json* list, std::size_t length) {
    if (list && list->is_array() && list->size() > length)
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(length), list->end());
}

// Entries that are not objects would read as made-up default records.
void DropNonObjects(Json* list) {
    if (!list || !list->is_array()) return;
    Json kept = Json::array();
    for (Json& entry : *list)
        if (entry.is_object()) kept.push_back(std::move(entry));
    *list = std::move(kept);
}

// A harbour piece is its cell and its type; an entry without them is no piece.
void PrepareHarbor(Json& city) {
    Json* pieces = Member(city, "harbor");
    if (!pieces || !pieces->is_array()) return;
    Json kept = Json::array();
    for (Json& p : *pieces) {
        const auto whole = [&](const char* name) {
            const Json* v = Member(p, name);
            return v && IsWhole(*v);
        };
        if (whole("x") && whole("y") && whole("type")) kept.push_back(std::move(p));
        if (kept.size() >= kMaxHarborPieces) break;
    }
    *pieces = std::move(kept);
}

// Goal slots the record cannot trust read as -1, which Progress::Repair
// replaces by the next goal numbers; a missing list reads as empty, not as
// the goals 0, 1, 2 of a new record.
void PrepareGoals(Json& world) {
    Json goals = Json::array();
    if (const Json* stored = Member(world, "goals"); stored && stored->is_array()) {
        for (const Json& g : *stored) {
            if (goals.size() >= static_cast<std::size_t>(Progress::GoalSlots)) break;
            const bool valid = IsWhole(g) && g.get<double>() >= 0.0 && g.get<double>() < Progress::GoalLimit;
            goals.push_back(valid ? g.get<int>() : -1);
        }
    }
    world["goals"] = std::move(goals);
}

void PrepareStored(Json& world) {
    Json* cities = Member(world, "cities");
    DropNonObjects(cities);
    CutList(cities, kMaxPlaces);
    CutList(Member(world, "clans"), kClanCount);
    Json* npcs = Member(world, "npcs");
    DropNonObjects(npcs);
    CutList(npcs, kMaxPlaces);
    if (cities && cities->is_array())
        for (Json& c : *cities) PrepareHarbor(c);
    if (npcs && npcs->is_array())
        for (Json& n : *npcs)
            if (Json* fort = Member(n, "fort"); fort && fort->is_object()) PrepareHarbor(*fort);
    PrepareGoals(world);
}

// --- Range checks of the read record: after these no stored index, level,
// type, length or text can reach out of range.

// Cuts text to its first `chars` characters (UTF-8 code points).
void CutText(std::string& text, std::size_t chars) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool lead = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (lead && seen++ == chars) {
            text.resize(i);
            return;
        }
    }
}

// A slot holds one of the city's own towers: a harbour's tower, never its
// reef, never a Fortress or a sea monster's tower.
bool CanStandInSlot(int type) {
    return IsTowerType(type) && type != static_cast<int>(TowerType::Reef) && Harbor::CanStand(type);
}

void RepairSlots(CityData& c) {
    ResizeTo(c.slotType, CityData::SlotCount, -1);
    ResizeTo(c.slotLevel, CityData::SlotCount, 0);
    int dropped = 0;
    for (int i = 0; i < CityData::SlotCount; ++i) {
        if (!CanStandInSlot(c.slotType[i])) {
            if (IsTowerType(c.slotType[i])) ++dropped;
            c.slotType[i] = -1;
            c.slotLevel[i] = 0;
        } else {
            c.slotLevel[i] = ClampInt(c.slotLevel[i], 1, 3);
        }
    }
    if (dropped > 0) {
        Log::Warning("Towers of '" + c.name + "': " + std::to_string(dropped) +
                     " stored slot towers could not stand in a slot and were dropped");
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
    CutText(c.name, kMaxNameChars);
    RepairSlots(c);
}

void RepairFort(CityData& f) {
    f.clan = -2;
    f.hq = ClampInt(f.hq, 1, 3);
    if (f.region < -1 || f.region >= Regions::Count) f.region = -1;
    CutText(f.name, kMaxNameChars);
    RepairSlots(f);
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
    s.eventPoints = std::max(0, s.eventPoints);
    s.trophies = std::max(0, s.trophies);
    s.trovePoints = std::max(0, s.trovePoints);
    s.clanSpoilsGold = ClampInt(s.clanSpoilsGold, 0, WorldData::MaxClanSpoils);
    s.clanSpoilsPearls = ClampInt(s.clanSpoilsPearls, 0, WorldData::MaxClanSpoils);
    s.tideDailyBest = NonNegative(s.tideDailyBest);

    // The three clans are always there: a lost one starts afresh.
    while (s.clans.size() < kClanCount) s.clans.push_back(WorldData::StartingClan(static_cast<int>(s.clans.size())));
    for (ClanData& c : s.clans) {
        c.catchPx = ClampInt(c.catchPx, 0, WorldData::PlotsX - 1);
        c.catchPy = ClampInt(c.catchPy, 0, WorldData::PlotsY - 1);
        c.catchMax = NonNegative(c.catchMax);
        c.catchHp = std::min(NonNegative(c.catchHp), c.catchMax);
        CutText(c.name, kMaxNameChars);
        CutText(c.tag, kMaxTagChars);
    }
    const int clanCount = static_cast<int>(s.clans.size());
    for (CityData& c : s.cities) RepairCity(c, clanCount);
    RepairNpcs(s);
}

// --- Stored clock times. None lies further ahead than the game ever sets
// one: each is held to now plus the longest wait of its kind (event weeks
// only shorten these waits), so a damaged time (1e30, say) cannot freeze
// its timer for good.
namespace longest {
constexpr double Income = 0.0;  // income is credited up to now, never ahead
constexpr double Offer = 0.0;   // when the offer last showed: a past time
constexpr double Pass = Shop::PassDays * 86400.0;
constexpr double ClanSpoils = 600.0;  // the longest draw between two gifts
constexpr double Pirates = 540.0;     // the longest draw between two raids
constexpr double VacationStart = Vacation::Delay;
constexpr double VacationEnd = VacationStart + Vacation::MaxDays * 86400.0;
constexpr double VacationCooldown = VacationEnd + Vacation::Cooldown;
constexpr double Newcomer = WorldData::NewcomerDays * 86400.0;
constexpr double CatchRecovery = 300.0;  // a rival clan's Catch; the player's takes 180 s
constexpr double CityShield = Economy::CityShield;
constexpr double FortShield = Economy::HideoutRebuild;
constexpr double MonsterRespawn = Economy::BossRespawn;
constexpr double IslandRestock = Economy::IslandRestock;  // longer than an expedition's 120 s
// Casts of a timed spell add up without a limit in the rules; this many
// casts' worth is kept (a Barrier: 800 hours).
constexpr double SpellCasts = 100.0;
}  // namespace longest

void NotAfter(double& time, double latest) {
    if (time > latest) time = latest;
}

void BoundTimes(WorldSave& s, double now) {
    NotAfter(s.lastIncome, now + longest::Income);
    NotAfter(s.lastOffer, now + longest::Offer);
    NotAfter(s.passUntil, now + longest::Pass);
    NotAfter(s.nextClanSpoils, now + longest::ClanSpoils);
    NotAfter(s.nextPirates, now + longest::Pirates);
    NotAfter(s.vacationStart, now + longest::VacationStart);
    NotAfter(s.vacationEnd, now + longest::VacationEnd);
    NotAfter(s.vacationCooldown, now + longest::VacationCooldown);
    for (std::size_t i = 0; i < s.spellUntil.size() && i < Shop::Spells.size(); ++i)
        NotAfter(s.spellUntil[i], now + longest::SpellCasts * static_cast<double>(Shop::Spells[i].seconds));
    // A Barrier shields the player's city as long as it runs.
    const std::size_t barrier = static_cast<std::size_t>(Spell::Barrier);
    const double barrierEnd = barrier < s.spellUntil.size() ? s.spellUntil[barrier] : 0.0;
    for (CityData& c : s.cities) {
        NotAfter(c.shieldUntil, c.isPlayer ? std::max(now + longest::CityShield, barrierEnd) : now + longest::CityShield);
        NotAfter(c.newUntil, now + longest::Newcomer);
    }
    for (ClanData& c : s.clans) NotAfter(c.recoverUntil, now + longest::CatchRecovery);
    for (NpcData& n : s.npcs) {
        const double wait = n.kind == NpcKind::Leviathan        ? longest::MonsterRespawn
                            : n.kind == NpcKind::TreasureIsland ? longest::IslandRestock
                                                                : 0.0;  // a hideout waits on its fort's shield
        NotAfter(n.readyAt, now + wait);
        if (n.fort) NotAfter(n.fort->shieldUntil, now + longest::FortShield);
    }
}

bool HasPlayerCity(const WorldSave& s) {
    return std::any_of(s.cities.begin(), s.cities.end(), [](const CityData& c) { return c.isPlayer; });
}

// --- Keeping what is replaced.

// A stored text that does not load, or loads only after a large mend, is
// kept before the world is stored over it. An older kept text that differs
// moves to the next free numbered key, so no replaced world is ever lost.
void KeepText(const std::string& text) {
    const std::string key = WorldData::UnreadableKey;
    const std::string kept = Prefs::GetString(key, "");
    if (!kept.empty() && kept != text) {
        int n = 1;
        while (Prefs::HasKey(key + "." + std::to_string(n))) ++n;
        Prefs::SetString(key + "." + std::to_string(n), kept);
    }
    Prefs::SetString(key, text);
    Log::Warning("The old text is kept under \"" + key + "\".");
}

void KeepReplaced(const std::string& text, const std::string& message) {
    Log::Warning("World save couldn't be read, starting a new world: " + message);
    KeepText(text);
}

// How surely a flagged city is the player's, by what the rest of the record
// says: a harbour the player laid out (generation never gives the player's
// city one, and every other city holds the layout made from its seed), then
// a clan that is the player's.
int PlayerEvidence(const WorldSave& s, const CityData& c) {
    const bool ownHarbor = c.harborHq != c.hq || c.harbor != Harbor::Generate(c, false);
    const bool playersClan = c.clan >= 0 && static_cast<std::size_t>(c.clan) < s.clans.size() &&
                             s.clans[static_cast<std::size_t>(c.clan)].isPlayers;
    return (ownHarbor ? 2 : 0) + (playersClan ? 1 : 0);
}

std::string CityName(const CityData& c) { return "\"" + c.name + "\" (city " + std::to_string(c.id) + ")"; }

// Exactly one city is the player's. When more are flagged, the one the
// record points to stays (the first of them on a tie); the text as stored
// is kept, since the others lose their flag.
void KeepOnePlayer(WorldSave& s, const std::string& text) {
    std::vector<CityData*> flagged;
    for (CityData& c : s.cities)
        if (c.isPlayer) flagged.push_back(&c);
    if (flagged.size() < 2) return;
    CityData* keep = flagged.front();
    for (CityData* c : flagged)
        if (PlayerEvidence(s, *c) > PlayerEvidence(s, *keep)) keep = c;
    std::string names;
    for (std::size_t i = 0; i < flagged.size(); ++i) {
        names += (i == 0 ? "" : i + 1 == flagged.size() ? " and " : ", ") + CityName(*flagged[i]);
        if (flagged[i] != keep) flagged[i]->isPlayer = false;
    }
    Log::Warning("More than one city was the player's: " + names + "; " + CityName(*keep) + " stays the player's.");
    KeepText(text);
}

std::unique_ptr<WorldSave> ReadStored(const std::string& text) {
    if (text.empty()) {
        // A row the store could not read as text was copied aside when the store opened.
        if (Prefs::KeptAside(WorldData::SaveKey)) {
            Log::Warning("World save couldn't be read, starting a new world: the stored world is not text");
            Log::Warning("The old value is kept aside in the store, in its table of unreadable values.");
        }
        return nullptr;
    }
    Json value;
    std::string error;
    if (!json::Parse(text, value, &error)) {
        KeepReplaced(text, error);
        return nullptr;
    }
    if (!value.is_object()) {
        KeepReplaced(text, "the stored world is not a JSON object");
        return nullptr;
    }
    PrepareStored(value);
    auto record = std::make_unique<WorldSave>();
    FromJsonValue(value, *record);
    const std::string version = std::to_string(record->version);
    if (record->version > WorldData::Version) {
        KeepReplaced(text, "the world was written by a later version of the game (record version " + version + ")");
        return nullptr;
    }
    if (record->version != WorldData::Version) {
        KeepReplaced(text, "the world has record version " + version + ", and only version 2 loads");
        return nullptr;
    }
    if (record->cities.empty()) {
        KeepReplaced(text, "the world holds no cities");
        return nullptr;
    }
    if (!HasPlayerCity(*record)) {
        KeepReplaced(text, "the world holds no player city");
        return nullptr;
    }
    return record;
}

}  // namespace

void WorldData::CutText(std::string& text, std::size_t chars) { qv::CutText(text, chars); }

void WorldData::Load() {
    const std::string text = Prefs::GetString(SaveKey, "");
    std::unique_ptr<WorldSave> record = ReadStored(text);
    const bool stored = record != nullptr;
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
    if (stored) KeepOnePlayer(s, text);
    BoundTimes(s, Now());

    GiveNewcomerProtection(s);
    if (s.stats.size() < static_cast<size_t>(StatCount)) s.stats = Resize(s.stats, static_cast<size_t>(StatCount));
    Progress::Repair(s);
    if (s.npcs.empty()) AddNpcs(s);
    AddRegions(s);
    // Also drops stored harbour pieces that cannot stand where they are.
    Harbor::AddMissing(s);

    S = std::move(record);
    Save();
}

}  // namespace qv
