#pragma once
// Small helpers shared by the files of the map's simulation and commands.
#include <string>
#include <string_view>

#include "battle/defs.h"
#include "battle/unit_type.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "world/world_data.h"
#include "worldmap/world_map_draw.h"

namespace qv::sim {

inline WorldSave& Save() { return *WorldData::S; }

inline int ClanCount() { return WorldData::S ? static_cast<int>(WorldData::S->clans.size()) : 0; }
inline ClanData* ClanAt(int k) {
    return k >= 0 && k < ClanCount() ? &WorldData::S->clans[static_cast<std::size_t>(k)] : nullptr;
}
inline std::string ClanName(int k) {
    const ClanData* c = ClanAt(k);
    return c ? c->name : std::string();
}
inline int NpcCount() { return WorldData::S ? static_cast<int>(WorldData::S->npcs.size()) : 0; }
inline NpcData* NpcAt(int i) {
    return i >= 0 && i < NpcCount() ? &WorldData::S->npcs[static_cast<std::size_t>(i)] : nullptr;
}
inline CityData* CityAt(int i) {
    return WorldData::S && i >= 0 && i < static_cast<int>(WorldData::S->cities.size())
               ? &WorldData::S->cities[static_cast<std::size_t>(i)]
               : nullptr;
}
// Index of the player's clan, -1 when clanless.
inline int PlayerClan() {
    const CityData* me = WorldData::Player();
    return me ? me->clan : -1;
}

// The army at home of a type; a stored army shorter than the types counts 0.
inline int& Army(UnitType t) {
    std::vector<int>& a = WorldData::S->army;
    if (a.size() < static_cast<std::size_t>(UnitTypeCount)) a.resize(UnitTypeCount, 0);
    return a[static_cast<std::size_t>(t)];
}
inline int& AwayOf(UnitType t) { return WorldData::Away[static_cast<std::size_t>(t)]; }

// Draws of the engine's unseeded generator, both ends included.
inline int Between(int a, int b) { return Random::Range(a, b + 1); }
inline float Chance() { return Random::Value(); }

using mapdraw::ScreenH;
using mapdraw::ScreenW;

inline std::string ShipName(UnitType t) { return std::string(Defs::Enemy(t).name); }

}  // namespace qv::sim
