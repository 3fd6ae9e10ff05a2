#pragma once
// One reef or tower of a city's harbour, saved with the world in
// CityData::harbor.

namespace qv {

struct HarborPiece {
    int x = 0;      // cell column 0..14
    int y = 0;      // cell row 0..8
    int type = 0;   // a TowerType value; 3 = Reef
    int level = 1;  // 1..3; reefs stay at 1

    bool operator==(const HarborPiece&) const = default;

    template <class V>
    void Fields(V& v) {
        v("x", x);
        v("y", y);
        v("type", type);
        v("level", level);
    }
};

}  // namespace qv
