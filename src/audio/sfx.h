#pragma once
// The fourteen sound effects. The numbers are fixed: callers pass them and
// the effect table is indexed by them.
#include <array>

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

struct SfxDef {
    const char* name;  // the clip's name
    float minGap;      // seconds: a repeat sooner than this after the last start is dropped
    float seconds;     // the clip's length
};

inline constexpr std::array<SfxDef, SfxCount> SfxDefs = {{
    {.name = "Cannon", .minGap = 0.07f, .seconds = 0.45f},
    {.name = "Harpoon", .minGap = 0.07f, .seconds = 0.2f},
    {.name = "Bell", .minGap = 0.18f, .seconds = 1.1f},
    {.name = "Sink", .minGap = 0.05f, .seconds = 0.5f},
    {.name = "Hit", .minGap = 0.10f, .seconds = 0.35f},
    {.name = "Roar", .minGap = 2.0f, .seconds = 1.4f},
    {.name = "Click", .minGap = 0.03f, .seconds = 0.04f},
    {.name = "Upgrade", .minGap = 0.05f, .seconds = 0.4f},
    {.name = "Coin", .minGap = 0.05f, .seconds = 0.3f},
    {.name = "Pearl", .minGap = 0.08f, .seconds = 0.7f},
    {.name = "Fanfare", .minGap = 0.5f, .seconds = 1.6f},
    {.name = "Defeat", .minGap = 0.5f, .seconds = 1.7f},
    {.name = "Whoosh", .minGap = 0.2f, .seconds = 0.6f},
    {.name = "Chest", .minGap = 0.3f, .seconds = 1.0f},
}};

}  // namespace qv
