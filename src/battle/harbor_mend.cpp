// The load's check of a stored harbour layout. A layout the rules made
// never needs it; one damaged in the store loses only the pieces that
// cannot stand, and, while a gate is still sealed, the pieces laid last.
#include <algorithm>
#include <array>

#include "battle/harbor.h"
#include "battle/tower_type.h"
#include "platform/log.h"
#include "world/city_data.h"

namespace qv {

bool Harbor::CanStand(int type) {
    switch (static_cast<TowerType>(type)) {
        case TowerType::Cannon:
        case TowerType::Harpoon:
        case TowerType::Bell:
        case TowerType::Reef:
        case TowerType::Lighthouse:
        case TowerType::Whirlpool:
        case TowerType::Mortar:
        case TowerType::Spring: return true;
        default: return false;
    }
}

void Harbor::MendStored(CityData& c) {
    const std::size_t stored = c.harbor.size();
    std::array<bool, W * H> taken{};
    std::vector<HarborPiece> kept;
    kept.reserve(stored);
    for (HarborPiece p : c.harbor) {
        const Cell cell{p.x, p.y};
        if (!InBounds(cell) || Reserved(cell) || !CanStand(p.type)) continue;
        bool& here = taken[static_cast<std::size_t>(cell.x * H + cell.y)];
        if (here) continue;  // the first piece stored on a cell stays
        here = true;
        p.level = p.type == static_cast<int>(TowerType::Reef) ? 1 : std::clamp(p.level, 1, 3);
        kept.push_back(p);
    }
    while (!kept.empty() && !KeepsAWay(kept)) kept.pop_back();
    if (kept.size() < stored) {
        Log::Warning("Harbor of '" + c.name + "': " + std::to_string(stored - kept.size()) +
                     " stored pieces could not stand or sealed a gate and were dropped");
    }
    c.harbor = std::move(kept);
}

}  // namespace qv
