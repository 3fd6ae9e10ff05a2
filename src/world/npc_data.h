#pragma once
// An NPC place on the map (a sea monster, a treasure island or a pirate
// hideout with its fort), as saved in the world record.
#include <optional>
#include <vector>

#include "battle/cell.h"
#include "world/city_data.h"

namespace qv {

enum class NpcKind { Leviathan = 0, TreasureIsland = 1, PirateHideout = 2 };

struct NpcData {
    NpcKind kind = NpcKind::Leviathan;  // Leviathan = any sea monster; which one is `monster`
    int px = 0;  // plot
    int py = 0;
    int level = 1;    // monster or hideout level; an island: captain level at the last expedition
    int monster = 0;  // index into Regions::Monsters
    float hp = 0.0f;
    float hpMax = 0.0f;
    double readyAt = 0.0;  // back, restocked or expedition home at (world seconds)
    bool exploring = false;  // the player's expedition is there
    std::vector<int> sent = std::vector<int>(3, 0);  // ships on that expedition per UnitType
    std::optional<CityData> fort;  // hideouts only; left out of the JSON when absent

    CellRect Block() const { return {px * 3, py * 3, 3, 3}; }
    Cell Center() const { return {px * 3 + 1, py * 3 + 1}; }
    bool Away() const;  // resting: WorldData::Now() < readyAt and not exploring

    template <class V>
    void Fields(V& v) {
        v("kind", kind);
        v("px", px);
        v("py", py);
        v("level", level);
        v("monster", monster);
        v("hp", hp);
        v("hpMax", hpMax);
        v("readyAt", readyAt);
        v("exploring", exploring);
        v("sent", sent);
        v("fort", fort);
    }
};

}  // namespace qv
