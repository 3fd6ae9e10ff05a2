#pragma once
// A city on the map (the player's, a clanmate's, a rival's, a clanless one)
// or the fort of a pirate hideout, as saved in the world record. Fields in
// the order of the stored JSON; defaults are those of a new record.
#include <string>
#include <vector>

#include "battle/cell.h"
#include "battle/harbor_piece.h"

namespace qv {

struct CityData {
    static constexpr int SlotCount = 8;

    int id = 0;          // index in the city list when added; -1 for a pirate fort
    std::string name;    // captain or city name shown on the map
    int clan = -1;       // index into the clans; -1 clanless, -2 pirate fort
    int px = 0;          // plot
    int py = 0;
    int hq = 1;          // Fortress level 1..3
    std::vector<int> slotType = std::vector<int>(SlotCount, -1);  // TowerType per slot, -1 empty
    std::vector<int> slotLevel = std::vector<int>(SlotCount, 0);  // 1..3, 0 when empty
    bool isPlayer = false;
    double shieldUntil = 0.0;  // shielded from attacks until (world seconds)
    double newUntil = 0.0;     // newcomer protection until
    int region = -1;           // fixed region; -1 = the region of its plot
    std::vector<HarborPiece> harbor;  // harbour layout in the order pieces were added
    int harborHq = 0;                 // Fortress level the layout was made for

    CellRect Block() const { return {px * 3, py * 3, 3, 3}; }
    Cell Center() const { return {px * 3 + 1, py * 3 + 1}; }
    int TowerCount() const;
    int Power() const;  // WorldData::PowerOf

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("clan", clan);
        v("px", px);
        v("py", py);
        v("hq", hq);
        v("slotType", slotType);
        v("slotLevel", slotLevel);
        v("isPlayer", isPlayer);
        v("shieldUntil", shieldUntil);
        v("newUntil", newUntil);
        v("region", region);
        v("harbor", harbor);
        v("harborHq", harborHq);
    }
};

}  // namespace qv
