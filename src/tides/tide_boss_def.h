#pragma once
// The three tide bosses of the Tides runs: a ship type made bigger, tougher
// and glowing, with a power of its own (escorts, healing, song).
#include <array>
#include <string_view>

#include "battle/unit_type.h"
#include "platform/color.h"

namespace qv {

struct TideBossDef {
    std::string_view name;
    std::string_view power;  // shown after "It " in the boss message
    UnitType type = UnitType::Boat;
    Color tint;
    Color glow;
    float hp = 1.0f;     // factor on the ship's health after its scale
    float speed = 1.0f;  // factor on its speed scale
};

inline constexpr std::array<TideBossDef, 3> TideBosses{{
    {.name = "Dread Galleon", .power = "launches escort boats as it sails", .type = UnitType::Boat,
     .tint = {0.62f, 0.52f, 0.5f, 1.0f}, .glow = {1.0f, 0.3f, 0.2f, 0.4f}, .hp = 15.0f, .speed = 0.7f},
    {.name = "Elder Kraken", .power = "heals itself and dives under reefs", .type = UnitType::Kraken,
     .tint = {1.0f, 0.55f, 0.65f, 1.0f}, .glow = {0.8f, 0.3f, 1.0f, 0.4f}, .hp = 14.0f, .speed = 0.75f},
    {.name = "Siren Queen", .power = "sings the ships near her faster", .type = UnitType::Siren,
     .tint = {1.0f, 0.9f, 0.45f, 1.0f}, .glow = {1.0f, 0.85f, 0.3f, 0.4f}, .hp = 16.0f, .speed = 0.6f},
}};

}  // namespace qv
