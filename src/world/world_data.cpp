// WorldData: the clock, lookups by plot and saving. Loading with every
// range check of the stored record, generation and the city actions live in
// world_data_load.cpp, world_data_generation.cpp and world_data_actions.cpp.
#include "world/world_data.h"

#include <algorithm>
#include <cstdint>

#include "online/online.h"
#include "platform/clock.h"
#include "platform/json.h"
#include "platform/numbers.h"
#include "platform/prefs.h"

namespace qv {

namespace {

// Provides the time, the plot lookups and the saving that the rest of the game works through.
// Lookups scan the lists in the record and return pointers into them or indices, so a pointer is
// valid only while its list is not resized. Save briefly changes the record itself to write it,
// then puts it back before anything else is told.
constexpr double kDay = 86400.0;
constexpr double kWeek = 604800.0;
constexpr double kEventEpoch = 345600.0;  // Monday 1970-01-05 00:00 UTC

}  // namespace

void WorldData::Reset() {
    S.reset();
    Away.fill(0);
}

double WorldData::Now() { return Clock::UtcNow(); }

int WorldData::DayNumber() { return num::ClampToInt(Now() / kDay); }

int WorldData::ShopWeek() { return num::ClampToInt(Now() / kWeek); }

// Rounds down, so times before the first Monday fall in week -1 rather than 0.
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
    // A negative clan index means no clan; the upper bound guards against an index past the list.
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
        // Added in 64 bits, since two large int counts could overflow before the clamp.
        const int64_t sum = int64_t{S->army[t]} + Away[t];
        S->army[t] = static_cast<int>(std::clamp<int64_t>(sum, 0, INT32_MAX));
    }
    Prefs::SetString(SaveKey, ToJson(*S));
    // Put back before the flush and the upload mark, so both see the real army. The destructor
    // repeats this and covers an exception thrown while the text is made.
    S->army = restore.home;
    Prefs::Save();
    Online::ProgressChanged();
}

std::string WorldData::SavedJson() { return Prefs::GetString(SaveKey, ""); }

std::vector<int> WorldData::Resize(const std::vector<int>& old, size_t length) {
    // Added entries start at 0, and entries beyond the new length are dropped.
    std::vector<int> fresh(length, 0);
    std::copy_n(old.begin(), std::min(old.size(), length), fresh.begin());
    return fresh;
}

}  // namespace qv
