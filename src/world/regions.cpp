/*
 * Answers region and monster questions from the constant tables All and Monsters. Plots are
 * resolved to a region number through At, and stored numbers are clamped before they index a
 * table. Only Unlocked reads the world record, comparing its captain level with that of the
 * region.
 */
#include "world/regions.h"

#include <algorithm>

#include "platform/format.h"
#include "world/world_data.h"

namespace qv {

int Regions::At(int px, int py) {
    for (int r = Count - 1; r >= 1; --r) {
        if (All[r].Contains(px, py)) return r;
    }
    return Shallows;
}

// A negative stored region means none was set, so the plot decides; a number above 3 counts as 3.
int Regions::Of(const CityData& c) { return c.region >= 0 ? std::min(c.region, Count - 1) : At(c.px, c.py); }

int Regions::Of(const NpcData& n) { return At(n.px, n.py); }

bool Regions::Unlocked(int region) {
    if (!WorldData::S) return true;
    return WorldData::S->captainLevel >= Def(region).captainLevel;
}

bool Regions::UnlockedAt(int px, int py) { return Unlocked(At(px, py)); }

std::string Regions::LockedText(int region) {
    const RegionDef& d = Def(region);
    return fmt::Sub("{0} is uncharted. Reach Captain level {1} to sail there.",
                    {d.name, std::to_string(d.captainLevel)});
}

float Regions::SiegeMul(const MonsterDef& m, UnitType t) {
    const int type = static_cast<int>(t);
    // Against the Coral Colossus a Kraken gets 2, a Boat 0.5 and other types 1.
    if (type == m.weakTo) return 2.0f;
    if (type == m.resists) return 0.5f;
    return 1.0f;
}

const MonsterDef& Regions::MonsterOf(const NpcData& n) {
    return Monsters[std::clamp(n.monster, 0, static_cast<int>(Monsters.size()) - 1)];
}

const RegionDef& Regions::Def(int region) { return All[std::clamp(region, 0, Count - 1)]; }

}  // namespace qv
