#pragma once
// One loyalty tier of the Treasure Trove; reached at `points` loyalty points.
#include <string_view>

#include "platform/color.h"

namespace qv {

struct TroveTier {
    int points = 0;
    std::string_view title;
    std::string_view perk;
    Color color;
};

}  // namespace qv
