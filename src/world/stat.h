#pragma once
// Lifetime statistics of the player; the value is the index into
// WorldSave::stats. Each counted unit also earns captain XP (Progress::XpFor).
namespace qv {

enum class Stat {
    TowersBuilt = 0,
    BattlesWon = 1,
    BuildingUps = 2,
    ShipsTrained = 3,
    Collects = 4,
    RalliesJoined = 5,
    TowerUps = 6,
    Research = 7,
    Plunders = 8,
    ShipsSunk = 9,
    FortressUps = 10,
    Chests = 11,
    BossKills = 12,
};

inline constexpr int StatCount = 13;

}  // namespace qv
