#pragma once
// The thirteen tower types. The numbers are stored in the saved world (city
// slots and harbour pieces), so they never change.
#include <string_view>

namespace qv {

enum class TowerType {
    Cannon = 0,
    Harpoon = 1,
    Bell = 2,
    Reef = 3,
    Lighthouse = 4,
    Whirlpool = 5,
    Fortress = 6,
    Mortar = 7,
    Spring = 8,
    Leviathan = 9,
    Colossus = 10,
    Wyrm = 11,
    Maw = 12,
};

inline constexpr int TowerTypeCount = 13;

// A stored number that names a tower type.
constexpr bool IsTowerType(int value) { return value >= 0 && value < TowerTypeCount; }

// The enum name in lower case ("cannon", "wyrm"); picture names are built from it.
constexpr std::string_view LowerName(TowerType t) {
    constexpr std::string_view names[TowerTypeCount] = {
        "cannon", "harpoon", "bell", "reef", "lighthouse", "whirlpool", "fortress",
        "mortar", "spring", "leviathan", "colossus", "wyrm", "maw"};
    const int i = static_cast<int>(t);
    return IsTowerType(i) ? names[i] : std::string_view{};
}

}  // namespace qv
