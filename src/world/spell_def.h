#pragma once
// One row of Shop::Spells: what a spell is called, costs and how long it runs.
#include <string_view>

#include "world/spell.h"

namespace qv {

struct SpellDef {
    Spell type = Spell::Barrier;
    std::string_view name;
    std::string_view icon;
    std::string_view blurb;
    int pearls = 0;        // price in Pearls
    float seconds = 0.0f;  // running time; 0 for the resets
};

}  // namespace qv
