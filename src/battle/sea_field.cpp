#include "battle/sea_field.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace qv {

SeaField::SeaField(int width, int height, Vec3 origin)
    : width_(std::max(0, width)), height_(std::max(0, height)), origin_(origin) {
    Blocked.Reset(width_, height_, false);
    Reef.Reset(width_, height_, false);
}

Vec3 SeaField::CellCenter(Cell c) const {
    return {origin_.x + (static_cast<float>(c.x) + 0.5f), origin_.y + (static_cast<float>(c.y) + 0.5f), origin_.z};
}

Cell SeaField::CellAt(Vec3 point) const {
    return {static_cast<int>(std::floor(point.x - origin_.x)), static_cast<int>(std::floor(point.y - origin_.y))};
}

bool SeaField::Passable(Cell c, bool diving) const {
    if (!InBounds(c)) return false;
    return !Blocked[c] || (diving && Reef[c]);
}

void SeaField::SetBlock(CellRect rect, bool blocked) {
    // Only the part on the board is walked, whatever the rectangle's size.
    const long long x0 = std::max<long long>(rect.x, 0);
    const long long y0 = std::max<long long>(rect.y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(rect.x) + rect.width, width_);
    const long long y1 = std::min<long long>(static_cast<long long>(rect.y) + rect.height, height_);
    for (long long x = x0; x < x1; ++x)
        for (long long y = y0; y < y1; ++y) Blocked[{static_cast<int>(x), static_cast<int>(y)}] = blocked;
}

std::vector<Cell> SeaField::OpenCellsAround(CellRect block, bool diving) const {
    std::vector<Cell> open;
    if (block.width <= 0 || block.height <= 0) return open;
    // Block cells more than one step off the board have no neighbour on it.
    const long long y0 = std::max<long long>(block.y, -1);
    const long long y1 = std::min<long long>(static_cast<long long>(block.y) + block.height, height_ + 1);
    const long long x0 = std::max<long long>(block.x, -1);
    const long long x1 = std::min<long long>(static_cast<long long>(block.x) + block.width, width_ + 1);
    for (long long y = y0; y < y1; ++y) {
        for (long long x = x0; x < x1; ++x) {
            const Cell c{static_cast<int>(x), static_cast<int>(y)};
            for (Cell d : Directions) {
                const Cell n = c + d;
                if (block.Contains(n) || !Passable(n, diving)) continue;
                if (std::find(open.begin(), open.end(), n) == open.end()) open.push_back(n);
            }
        }
    }
    return open;
}

void SeaField::Distances(Grid<int>& dist, const std::vector<Cell>& goals, bool diving) const {
    dist.Reset(width_, height_, -1);
    queue_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    std::size_t head = 0;
    std::size_t tail = 0;
    for (Cell g : goals) {
        if (!Passable(g, diving) || dist[g] != -1) continue;
        dist[g] = 0;
        queue_[tail++] = g;
    }
    // Every cell joins the queue at most once, so the scratch never overflows.
    while (head < tail) {
        const Cell c = queue_[head++];
        const int next = dist[c] + 1;
        for (Cell d : Directions) {
            const Cell n = c + d;
            if (!Passable(n, diving) || dist[n] != -1) continue;
            dist[n] = next;
            queue_[tail++] = n;
        }
    }
}

int SeaField::AddRoute(CellRect targetBlock, Vec3 targetPoint) {
    Route r;
    r.goals = OpenCellsAround(targetBlock, false);
    r.diveGoals = OpenCellsAround(targetBlock, true);
    Distances(r.dist, r.goals, false);
    Distances(r.diveDist, r.diveGoals, true);
    r.target = targetPoint;
    routes_.push_back(std::move(r));
    return static_cast<int>(routes_.size()) - 1;
}

void SeaField::ClearRoutes() { routes_.clear(); }

const SeaField::Route* SeaField::RouteAt(int route) const {
    if (route < 0 || route >= static_cast<int>(routes_.size())) return nullptr;
    return &routes_[static_cast<std::size_t>(route)];
}

int SeaField::DistanceOnRoute(int route, Cell c) const {
    const Route* r = RouteAt(route);
    if (r == nullptr || !InBounds(c)) return -1;
    return r->dist[c];
}

std::optional<Cell> SeaField::StartCellNear(CellRect home, int route) const {
    std::optional<Cell> best;
    int bestDistance = INT_MAX;
    for (Cell c : OpenCellsAround(home, false)) {
        const int d = DistanceOnRoute(route, c);
        if (d >= 0 && d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

Cell SeaField::StepOn(int route, bool diving, Cell from, Cell heading) const {
    const Route* r = RouteAt(route);
    if (r == nullptr) return from;
    const Grid<int>& map = diving ? r->diveDist : r->dist;
    Cell best = from;
    int bestDistance = INT_MAX;
    auto consider = [&](Cell n) {
        const int v = map.Get(n, -1);
        if (v != -1 && v < bestDistance) {
            best = n;
            bestDistance = v;
        }
    };
    if (heading != Cell{0, 0}) consider(from + heading);
    for (Cell d : Directions) consider(from + d);
    return best;
}

}  // namespace qv
