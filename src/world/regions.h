#pragma once
// The four map regions and the four sea monsters: which region a plot, city
// or place lies in, whether the captain may sail there, and which monster a
// place holds. No state of its own; the captain level comes from WorldData::S.
#include <array>
#include <string>

#include "battle/unit_type.h"
#include "world/monster_def.h"
#include "world/region_def.h"

namespace qv {

struct CityData;
struct NpcData;

class Regions {
public:
    static constexpr int Shallows = 0;
    static constexpr int Coral = 1;
    static constexpr int Frost = 2;
    static constexpr int Abyss = 3;
    static constexpr int Count = 4;

    static constexpr std::array<RegionDef, Count> All{{
        {.name = "Sunlit Shallows", .blurb = "Home waters", .x = 0, .y = 0, .width = 12, .height = 8,
         .captainLevel = 1, .water = {1.0f, 1.0f, 1.0f, 1.0f}, .label = {0.7f, 0.95f, 1.0f, 1.0f},
         .goldMul = 1.0f, .pearlMul = 1.0f},
        {.name = "Coral Labyrinth", .blurb = "Bright reefs, richer treasure, and the Coral Colossus", .x = 12, .y = 0,
         .width = 6, .height = 8, .captainLevel = 12, .water = {1.0f, 0.84f, 0.9f, 1.0f},
         .label = {1.0f, 0.6f, 0.7f, 1.0f}, .goldMul = 1.5f, .pearlMul = 1.25f},
        {.name = "Frostbite Reach", .blurb = "Icy waters, the Frost Wyrm, and even richer prizes", .x = 0, .y = 8,
         .width = 9, .height = 4, .captainLevel = 25, .water = {0.82f, 0.95f, 1.0f, 1.0f},
         .label = {0.75f, 0.95f, 1.0f, 1.0f}, .goldMul = 2.0f, .pearlMul = 1.5f},
        {.name = "Abyssal Trench", .blurb = "The deepest, darkest sea. The Abyssal Maw waits below", .x = 9, .y = 8,
         .width = 9, .height = 4, .captainLevel = 40, .water = {0.62f, 0.56f, 0.82f, 1.0f},
         .label = {0.8f, 0.6f, 1.0f, 1.0f}, .goldMul = 2.75f, .pearlMul = 1.75f},
    }};

    // Index = NpcData::monster.
    static constexpr std::array<MonsterDef, 4> Monsters{{
        {.name = "Leviathan", .art = "boss_leviathan", .icon = "icon_boss", .power = "it fights back!",
         .glow = {0.3f, 1.0f, 0.5f, 0.22f}, .deadTint = {1.0f, 1.0f, 1.0f, 1.0f}, .attack = TowerType::Leviathan,
         .hpMul = 1.0f, .goldMul = 1.0f, .pearlMul = 1.0f, .weakTo = -1, .resists = -1, .weakWhy = "",
         .relics = RelicSet::Leviathan, .trophy = true, .tentacles = 0},
        {.name = "Coral Colossus", .art = "boss_colossus", .icon = "boss_colossus", .power = "its claws crush Boats",
         .glow = {1.0f, 0.45f, 0.5f, 0.22f}, .deadTint = {1.0f, 0.75f, 0.75f, 1.0f}, .attack = TowerType::Colossus,
         .hpMul = 2.2f, .goldMul = 2.0f, .pearlMul = 1.3f, .weakTo = static_cast<int>(UnitType::Kraken),
         .resists = static_cast<int>(UnitType::Boat), .weakWhy = "Krakens pry open its shell",
         .relics = RelicSet::Coral, .trophy = false, .tentacles = 0},
        {.name = "Frost Wyrm", .art = "boss_wyrm", .icon = "boss_wyrm",
         .power = "its icy breath slows ships and freezes Sirens", .glow = {0.6f, 0.9f, 1.0f, 0.25f},
         .deadTint = {0.8f, 0.95f, 1.0f, 1.0f}, .attack = TowerType::Wyrm, .hpMul = 3.5f, .goldMul = 3.0f,
         .pearlMul = 1.6f, .weakTo = static_cast<int>(UnitType::Boat), .resists = static_cast<int>(UnitType::Siren),
         .weakWhy = "Boats break its ice armor", .relics = RelicSet::Frost, .trophy = false, .tentacles = 0},
        {.name = "Abyssal Maw", .art = "boss_maw", .icon = "boss_maw", .power = "three mouths bite Krakens",
         .glow = {0.7f, 0.35f, 1.0f, 0.25f}, .deadTint = {0.8f, 0.7f, 1.0f, 1.0f}, .attack = TowerType::Maw,
         .hpMul = 5.5f, .goldMul = 4.5f, .pearlMul = 2.0f, .weakTo = static_cast<int>(UnitType::Siren),
         .resists = static_cast<int>(UnitType::Kraken), .weakWhy = "Siren songs lull it to sleep",
         .relics = RelicSet::Maw, .trophy = false, .tentacles = 2},
    }};

    // Region of a plot; every plot outside regions 1 to 3 (also off the map) is the Shallows.
    static int At(int px, int py);
    static int Of(const CityData& c);
    static int Of(const NpcData& n);
    // True when there is no world record yet.
    static bool Unlocked(int region);
    static bool UnlockedAt(int px, int py);
    static std::string LockedText(int region);
    static float SiegeMul(const MonsterDef& m, UnitType t);
    // Row n.monster, the index clamped to 0..3.
    static const MonsterDef& MonsterOf(const NpcData& n);
    // Row `region` clamped to 0..3, for stored region numbers.
    static const RegionDef& Def(int region);
};

}  // namespace qv
