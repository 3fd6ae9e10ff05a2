#pragma once
// The eight city buildings; the value indexes WorldSave::buildings.
namespace qv {

enum class BuildingType {
    Dock = 0,
    Armory = 1,
    SeaWall = 2,
    Beacon = 3,
    Workshop = 4,
    Shipyard = 5,
    Admiralty = 6,
    Treasury = 7,
};

inline constexpr int BuildingTypeCount = 8;

}  // namespace qv
