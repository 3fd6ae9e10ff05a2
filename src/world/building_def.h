#pragma once
// One city building: name, look, price bases and the text of its effect at a
// level. A plain record; Bonuses::Buildings holds the rows.
#include <string>
#include <string_view>

#include "world/building_type.h"

namespace qv {

struct BuildingDef {
    BuildingType type = BuildingType::Dock;
    std::string_view name{};
    std::string_view icon{};
    int gold = 0;    // price bases
    int pearls = 0;
    std::string (*effect)(int level) = nullptr;

    // Gold and Pearls to raise the building from that level.
    int GoldCost(int level) const;
    int PearlCost(int level) const;
    std::string Effect(int level) const { return effect ? effect(level) : std::string(); }
};

}  // namespace qv
