#pragma once
// One research item with its one-time price; Bonuses::Research holds the rows
// in display order.
#include <string_view>

#include "world/research_type.h"

namespace qv {

struct ResearchDef {
    ResearchType type = ResearchType::Whirlpool;
    std::string_view name{};
    std::string_view icon{};
    std::string_view blurb{};
    int admiralty = 0;  // Admiralty level needed
    int gold = 0;
    int pearls = 0;
};

}  // namespace qv
