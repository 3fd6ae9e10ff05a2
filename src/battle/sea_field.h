#pragma once
// The grid board of the battle machinery: blocked and reef grids, routes with
// breadth-first distance maps for surface ships and divers. Created and owned
// by one screen (world map, city view, city battle); not a scene component.
#include <array>
#include <optional>
#include <vector>

#include "battle/cell.h"
#include "battle/grid.h"
#include "platform/vec.h"

namespace qv {

class SeaField {
public:
    // One target that ships sail to.
    struct Route {
        Grid<int> dist;      // surface steps to the nearest goal, -1 unreachable
        Grid<int> diveDist;  // the same with reef cells passable
        std::vector<Cell> goals;
        std::vector<Cell> diveGoals;
        Vec3 target;  // where a ship sails after its goal cell
    };

    // Search order of every neighbour walk: Right, Up, Down, Left.
    static constexpr std::array<Cell, 4> Directions{{{1, 0}, {0, 1}, {0, -1}, {-1, 0}}};

    SeaField(int width, int height, Vec3 origin);
    SeaField(const SeaField&) = delete;
    SeaField& operator=(const SeaField&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    Vec3 Origin() const { return origin_; }

    // Cells ships cannot enter; the owner writes them directly or with SetBlock.
    Grid<bool> Blocked;
    // Blocked cells that are reefs, which divers pass under.
    Grid<bool> Reef;

    bool InBounds(Cell c) const { return c.x >= 0 && c.x < width_ && c.y >= 0 && c.y < height_; }
    Vec3 CellCenter(Cell c) const;
    Cell CellAt(Vec3 point) const;
    void SetBlock(CellRect rect, bool blocked);
    std::vector<Cell> OpenCellsAround(CellRect block, bool diving) const;

    int AddRoute(CellRect targetBlock, Vec3 targetPoint);
    void ClearRoutes();
    int RouteCount() const { return static_cast<int>(routes_.size()); }
    // Fills dist (reset to Width x Height) with steps to the nearest passable goal.
    void Distances(Grid<int>& dist, const std::vector<Cell>& goals, bool diving) const;
    int DistanceOnRoute(int route, Cell c) const;
    std::optional<Cell> StartCellNear(CellRect home, int route) const;

private:
    bool Passable(Cell c, bool diving) const;
    const Route* RouteAt(int route) const;
    // The step rule of NextStep on one route's map.
    Cell StepOn(int route, bool diving, Cell from, Cell heading) const;

    int width_ = 0;
    int height_ = 0;
    Vec3 origin_;
    std::vector<Route> routes_;
    mutable std::vector<Cell> queue_;  // breadth-first scratch, one cell per board cell
};

}  // namespace qv
