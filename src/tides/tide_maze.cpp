/*
 * Answers path questions on the grid. ComputeDistances floods outward from the exit and writes
 * step counts into a TideMap, which NextStep and RouteCells then follow downhill, while
 * LeavesAPath floods maps of its own to test a building site. A map is a snapshot: after a change
 * to rocks, pieces or the exit it must be computed again before it is used.
 */
#include "tides/tide_maze.h"

#include <algorithm>
#include <climits>

namespace qv {

int TideMap::At(Cell c) const {
    if (!TideMaze::OnBoard(c)) return -1;
    // Columns are stored one after another, the same layout as TideMaze::Index: cell (2, 3) is at
    // 2 * 9 + 3 = 21.
    return steps[static_cast<size_t>(c.x * TideMaze::Height + c.y)];
}

void TideMap::Set(Cell c, int value) {
    if (TideMaze::OnBoard(c)) steps[static_cast<size_t>(c.x * TideMaze::Height + c.y)] = value;
}

bool TideMaze::Rock(Cell c) const { return OnBoard(c) && rocks_[static_cast<size_t>(Index(c))]; }

void TideMaze::SetRock(Cell c, bool rock) {
    if (OnBoard(c)) rocks_[static_cast<size_t>(Index(c))] = rock;
}

void TideMaze::ClearRocks() { rocks_.fill(false); }

int TideMaze::RockCount() const { return static_cast<int>(std::count(rocks_.begin(), rocks_.end(), true)); }

TidePiece TideMaze::Piece(Cell c) const { return OnBoard(c) ? pieces_[static_cast<size_t>(Index(c))] : TidePiece::None; }

void TideMaze::SetPiece(Cell c, TidePiece piece) {
    if (OnBoard(c)) pieces_[static_cast<size_t>(Index(c))] = piece;
}

void TideMaze::ClearPieces() { pieces_.fill(TidePiece::None); }

bool TideMaze::IsGate(Cell c) const { return std::find(gates.begin(), gates.end(), c) != gates.end(); }

void TideMaze::ComputeDistances(TideMap& map, std::optional<Cell> extraBlocked, bool diving) const {
    map.steps.fill(-1);
    if (!OnBoard(exitCell)) return;
    // A cell gets its distance before it is queued and numbered cells are skipped, so no cell
    // enters twice and one slot per cell is enough.
    std::array<Cell, Width * Height> queue{};
    size_t head = 0, tail = 0;
    map.Set(exitCell, 0);
    queue[tail++] = exitCell;
    while (head < tail) {
        const Cell c = queue[head++];
        const int next = map.At(c) + 1;
        for (const Cell d : Directions) {
            const Cell n = c + d;
            if (!OnBoard(n) || map.At(n) >= 0) continue;
            if (Rock(n) || (extraBlocked && *extraBlocked == n)) continue;
            const TidePiece p = Piece(n);
            if (p == TidePiece::Tower || (p == TidePiece::Reef && !diving)) continue;
            map.Set(n, next);
            queue[tail++] = n;
        }
    }
}

// An unreachable cell gives 0 just as the exit does, so use TideMap::At where the two must be told
// apart.
int TideMaze::TilesToHarbor(const TideMap& map, Cell c) {
    const int v = map.At(c);
    return v < 0 ? 0 : v;
}

Cell TideMaze::NextStep(const TideMap& map, Cell from, Cell heading) const {
    Cell best = from;
    int bestDistance = INT_MAX;
    auto tryStep = [&](Cell c) {
        const int v = map.At(c);
        if (v < 0) return;
        // Strictly less, so the first cell tried wins a tie. Trying the heading first keeps a ship
        // going straight when a turn would be equally short.
        if (v < bestDistance) {
            best = c;
            bestDistance = v;
        }
    };
    // A zero heading would offer the ship's own cell as a step.
    if (!(heading == Cell{0, 0})) tryStep(from + heading);
    for (const Cell d : Directions) tryStep(from + d);
    if (!(best == from)) return best;
    // Reached when no neighbour has a distance. Columns are closed first, then rows: with the exit
    // at (15, 4), a ship at (15, 6) goes down to (15, 5).
    if (from.x < exitCell.x) return from + Cell{1, 0};
    if (from.y < exitCell.y) return from + Cell{0, 1};
    return from + Cell{0, -1};
}

bool TideMaze::LeavesAPath(Cell cell, bool buildingReef, const std::vector<TideShipCell>& ships) const {
    TideMap surface, dive;
    ComputeDistances(surface, cell, false);
    // Divers pass under reefs, so a planned reef leaves their map unblocked, while a tower blocks
    // both maps.
    if (buildingReef) ComputeDistances(dive, std::nullopt, true);
    else ComputeDistances(dive, cell, true);
    // The surface map is enough for gates: whatever blocks divers blocks surface ships too, so a
    // gate open to them is open to divers.
    for (const Cell g : gates)
        if (surface.At(g) < 0) return false;
    for (const TideShipCell& s : ships) {
        // Off-board cells read -1, so without this skip one such ship would veto every building
        // site.
        if (!OnBoard(s.nextCell)) continue;
        if ((s.diving ? dive : surface).At(s.nextCell) < 0) return false;
    }
    return true;
}

std::vector<Cell> TideMaze::RouteCells(const TideMap& surface) const {
    std::vector<Cell> cells;
    for (const Cell g : gates) {
        Cell cell = g;
        Cell heading{1, 0};
        // Distances fall with each step on a reachable route, so it visits no cell twice and 144
        // steps, one per cell, cover the longest. The limit also bounds walks that start from an
        // unreachable gate.
        for (int i = 0; i < PreviewSteps; ++i) {
            if (!OnBoard(cell)) break;
            cells.push_back(cell);
            if (cell == exitCell) break;
            const Cell next = NextStep(surface, cell, heading);
            heading = next - cell;
            cell = next;
        }
    }
    return cells;
}

}  // namespace qv
