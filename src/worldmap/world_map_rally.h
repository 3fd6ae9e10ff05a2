#pragma once
// One fleet on the world sea: a rally of the player's clan, of a rival clan
// or of the pirates, held in one of the map's three slots and never saved.
// The banners and panels read it; the map's simulation fills and sails it.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/cell.h"
#include "battle/unit_type.h"
#include "worldmap/world_map.h"

namespace qv {

struct WorldMap::Rally {
    bool friendly = false;   // the player's side
    int targetClan = -1;     // clan whose Catch is attacked; a monster's team for a boss rally
    int attackerClan = -1;   // -1 for pirates
    std::string leaderName;
    bool playerLeads = false;
    int leaderCity = -1;     // index into the world's cities; -1 for pirates
    std::array<int, 3> pool{};  // ships per UnitType, everyone's
    std::array<int, 3> mine{};  // the player's own among them
    float gatherLeft = 0.0f;
    float spawnTimer = 0.0f;
    float donateTimer = 0.0f;
    bool launched = false;
    bool plundered = false;
    int boss = -1;           // place index of a boss rally
    bool pirates = false;
    float hpScale = 1.0f;
    std::vector<std::pair<UnitType, bool>> queue;  // ships still to leave; true = the player's
    int route = -1;
    Cell start;
    Cell near;
    int alive = 0;
    int sunk = 0;
    int arrived = 0;

    int Total() const { return pool[0] + pool[1] + pool[2]; }
    int MineTotal() const { return mine[0] + mine[1] + mine[2]; }
};

// A rally of the player's clan led by the clanmate city leaderCity against
// targetClan, gathering 45 s, with fewShips..manyShips of one random type.
std::unique_ptr<WorldMap::Rally> ClanmateRally(int leaderCity, int targetClan, int fewShips, int manyShips);

// A rally the player plans and leads against targetClan, gathering 60 s.
std::unique_ptr<WorldMap::Rally> PlayerRally(const CityData& me, int targetClan);

}  // namespace qv
