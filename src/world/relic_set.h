#pragma once
// The eight relic sets; relic i of set s is flag s * 4 + i of WorldSave::relics.
namespace qv {

enum class RelicSet {
    Island = 0,
    Pirate = 1,
    Leviathan = 2,
    Ghost = 3,
    Abyss = 4,
    Coral = 5,
    Frost = 6,
    Maw = 7,
};

inline constexpr int RelicSetCount = 8;

}  // namespace qv
