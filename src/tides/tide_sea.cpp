/*
 * Fills a maze from a seeded generator: name, gates, exit, then rocks laid along short random
 * walks. A rock stays only if a surface search still links every gate to the exit, so gates and
 * exit must be set before the first rock. Adding, dropping or reordering a draw changes the sea
 * and whatever is drawn later from the same generator.
 */
#include "tides/tide_sea.h"

#include <cstdlib>

#include "tides/tide_maze.h"
#include "world/seeded_random.h"

namespace qv {

namespace {

bool GatesReachExit(const TideMaze& maze) {
    TideMap map;
    maze.ComputeDistances(map, std::nullopt, false);
    for (const Cell g : maze.gates)
        if (map.At(g) < 0) return false;
    return true;
}

// Leaves columns 0, 1, 14 and 15 free, so a rock never covers a gate or the exit.
bool InRockArea(Cell c) { return c.x >= 2 && c.x <= 13 && c.y >= 0 && c.y <= 8; }

}  // namespace

std::string TideSea::Generate(TideMaze& maze, SeededRandom& rng, bool twinGates, bool rocky) {
    const std::string name(SeaNames[static_cast<size_t>(rng.Below(static_cast<int>(SeaNames.size())))]);
    maze.ClearRocks();
    maze.gates.clear();

    const int a = rng.Between(1, 8);
    maze.gates.push_back({0, a});
    if (twinGates) {
        // Redrawn until the gates are at least three rows apart: with a = 4, rows 2 to 6 are
        // refused.
        int c = rng.Between(0, 9);
        while (std::abs(c - a) < 3) c = rng.Between(0, 9);
        maze.gates.push_back({0, c});
    }
    maze.exitCell = {15, rng.Between(1, 8)};

    const int target = rocky ? rng.Between(16, 21) : rng.Between(5, 11);
    int placed = 0;
    // The try limit guarantees an end, so a sea may hold fewer rocks than its target.
    for (int tries = 0; tries < RockTries && placed < target; ++tries) {
        Cell at{rng.Between(2, 14), rng.Between(0, 9)};
        const int steps = rng.Below(3) + 1;
        for (int step = 0; step < steps; ++step) {
            // A refused cell places nothing, but the walk still moves on from it.
            if (InRockArea(at) && !maze.Rock(at)) {
                maze.SetRock(at, true);
                if (GatesReachExit(maze)) ++placed;
                else maze.SetRock(at, false);
            }
            // The direction is drawn after every step, the last one included.
            const int d = rng.Below(4);
            if (step == steps - 1) break;
            at = at + TideMaze::Directions[static_cast<size_t>(d)];
            if (placed >= target) break;
        }
    }
    return name;
}

}  // namespace qv
