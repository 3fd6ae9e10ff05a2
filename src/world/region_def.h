#pragma once
// One of the four map regions: where it lies, when it opens, how it looks
// and what its victories pay.
#include <string_view>

#include "platform/color.h"

namespace qv {

struct RegionDef {
    std::string_view name{};
    std::string_view blurb{};
    // Plot rectangle: plot (px, py) is inside when x <= px < x + width, y <= py < y + height.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int captainLevel = 1;  // the region opens at this captain level
    Color water{};         // tint of its sea
    Color label{};         // its name label and opening banner
    float goldMul = 1.0f;  // city, hideout and island rewards
    float pearlMul = 1.0f;

    constexpr bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

}  // namespace qv
