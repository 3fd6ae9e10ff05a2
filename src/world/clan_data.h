#pragma once
// A clan and its Catch, as saved in the world record; the index in the clan
// list is the clan number. A new record is all zero, empty or false.
#include <string>

#include "battle/cell.h"
#include "platform/color.h"

namespace qv {

struct ClanData {
    std::string name;
    std::string tag;  // three letters
    Color color{0.0f, 0.0f, 0.0f, 0.0f};  // on the map
    int catchPx = 0;  // plot of the clan's Catch
    int catchPy = 0;
    float catchHp = 0.0f;
    float catchMax = 0.0f;
    double recoverUntil = 0.0;  // a plundered Catch recovers until (world seconds)
    bool isPlayers = false;

    CellRect CatchBlock() const { return {catchPx * 3, catchPy * 3, 3, 3}; }
    bool Recovering() const;  // WorldData::Now() < recoverUntil

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("tag", tag);
        v("color", color);  // an object with r, g, b, a
        v("catchPx", catchPx);
        v("catchPy", catchPy);
        v("catchHp", catchHp);
        v("catchMax", catchMax);
        v("recoverUntil", recoverUntil);
        v("isPlayers", isPlayers);
    }
};

}  // namespace qv
