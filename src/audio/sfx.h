#pragma once
// The fourteen sound effects; the numbers are fixed and index the effect tables.
namespace qv {

enum class Sfx {
    Cannon = 0,
    Harpoon = 1,
    Bell = 2,
    Sink = 3,
    Hit = 4,
    Roar = 5,
    Click = 6,
    Upgrade = 7,
    Coin = 8,
    Pearl = 9,
    Fanfare = 10,
    Defeat = 11,
    Whoosh = 12,
    Chest = 13,
};

inline constexpr int SfxCount = 14;

}  // namespace qv
