#pragma once
// The built-in ship and tower tables every screen reads: the world map's
// rallies, the city battles, the city view and the Tides board. Constant data
// in the rules' order; lookups return copies, so a caller may change its copy
// freely. A stored type number out of range reads as an empty row.
#include <array>

#include "battle/enemy_def.h"
#include "battle/tower_def.h"
#include "platform/color.h"

namespace qv {

class Defs {
public:
    // Indexed by UnitType.
    static constexpr std::array<EnemyDef, UnitTypeCount> Enemies{{
        {.type = UnitType::Boat, .name = "Boat", .hp = 60.0f, .speed = 1.5f, .reward = 6,
         .color = {0.65f, 0.42f, 0.22f, 1.0f}, .shape = Shape::Square, .size = 0.85f, .art = "boat",
         .divesUnderReefs = false, .siege = 4, .trainCost = 8},
        {.type = UnitType::Kraken, .name = "Kraken", .hp = 120.0f, .speed = 0.9f, .reward = 10,
         .color = {0.62f, 0.32f, 0.85f, 1.0f}, .shape = Shape::Circle, .size = 0.95f, .art = "kraken",
         .divesUnderReefs = true, .siege = 6, .trainCost = 14},
        {.type = UnitType::Siren, .name = "Siren", .hp = 35.0f, .speed = 2.4f, .reward = 6,
         .color = {0.2f, 0.88f, 0.72f, 1.0f}, .shape = Shape::Triangle, .size = 0.8f, .art = "siren",
         .divesUnderReefs = false, .siege = 3, .trainCost = 6},
    }};

    // Indexed by TowerType.
    static constexpr std::array<TowerDef, TowerTypeCount> Towers{{
        {.type = TowerType::Cannon, .name = "Cannon", .cost = 40, .range = 2.5f, .fireRate = 1.0f, .damage = 20.0f,
         .blurb = "beats Boats"},
        {.type = TowerType::Harpoon, .name = "Harpoon", .cost = 50, .range = 2.2f, .fireRate = 0.7f, .damage = 40.0f,
         .blurb = "beats Krakens"},
        {.type = TowerType::Bell, .name = "Bell", .cost = 45, .range = 2.8f, .fireRate = 2.0f, .damage = 9.0f,
         .blurb = "beats Sirens"},
        {.type = TowerType::Reef, .name = "Reef", .cost = 10, .isWall = true, .blurb = "blocks the way"},
        {.type = TowerType::Lighthouse, .name = "Lighthouse", .cost = 55, .range = 1.6f,
         .blurb = "nearby towers hit harder", .boost = 0.3f},
        {.type = TowerType::Whirlpool, .name = "Whirlpool", .cost = 45, .range = 2.0f, .blurb = "slows enemies",
         .slow = 0.35f},
        {.type = TowerType::Fortress, .name = "Fortress", .cost = 0, .range = 3.0f, .fireRate = 1.2f, .damage = 16.0f,
         .blurb = "your main base"},
        {.type = TowerType::Mortar, .name = "Mortar", .cost = 70, .range = 3.0f, .fireRate = 0.45f, .damage = 24.0f,
         .blurb = "hits groups", .splash = 1.1f},
        {.type = TowerType::Spring, .name = "Spring", .cost = 60, .range = 2.4f, .blurb = "heals ships and the Catch",
         .heal = 0.06f},
        {.type = TowerType::Leviathan, .name = "Leviathan", .cost = 0, .range = 3.8f, .fireRate = 1.6f, .damage = 34.0f,
         .blurb = "a sea monster", .splash = 0.9f},
        {.type = TowerType::Colossus, .name = "Coral Colossus", .cost = 0, .range = 3.6f, .fireRate = 1.1f,
         .damage = 46.0f, .blurb = "giant claws", .splash = 1.1f},
        {.type = TowerType::Wyrm, .name = "Frost Wyrm", .cost = 0, .range = 4.0f, .fireRate = 1.5f, .damage = 40.0f,
         .blurb = "icy breath", .slow = 0.35f, .splash = 0.9f},
        {.type = TowerType::Maw, .name = "Abyssal Maw", .cost = 0, .range = 3.4f, .fireRate = 1.4f, .damage = 52.0f,
         .blurb = "three hungry mouths", .splash = 0.7f},
    }};

    // The Tides board's base list of buildable towers, which its blessings extend.
    static constexpr std::array<TowerDef, 4> MazeTowers{{Towers[0], Towers[1], Towers[2], Towers[3]}};

    static constexpr Color ReefColor{0.6f, 0.58f, 0.55f, 1.0f};

    static EnemyDef Enemy(UnitType t);
    static TowerDef Tower(TowerType t);
    // Alpha always 1.
    static Color TowerColor(TowerType t);
};

}  // namespace qv
