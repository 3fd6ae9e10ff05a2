#pragma once
// The twelve research items; the value indexes WorldSave::research.
namespace qv {

enum class ResearchType {
    Whirlpool = 0,
    IronHulls = 1,
    RapidReload = 2,
    Mortar = 3,
    Spring = 4,
    SeaMedics = 5,
    TeleportBeacon = 6,
    TreasureMaps = 7,
    SwiftSails = 8,
    GoldenNets = 9,
    PirateCharts = 10,
    MonsterHunters = 11,
};

inline constexpr int ResearchTypeCount = 12;

}  // namespace qv
