#pragma once
// The grid board of the battle machinery, answering IBattlefield for the world
// map's sea (54 x 36), the city view (15 x 10) and the city battle's harbour
// (15 x 9): blocked and reef grids, routes with breadth-first distance maps
// (one for surface ships, one for divers), the towers with the support of
// lighthouses and slowing towers, the ships, and the events through which
// its owner learns of sunk ships, arrived ships and healing pulses.
// A plain object created and owned by one screen; it keeps no scene objects.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "battle/cell.h"
#include "battle/grid.h"
#include "battle/ibattlefield.h"
#include "platform/scene_object.h"
#include "platform/vec.h"

namespace qv {

class SeaField final : public IBattlefield {
public:
    // One target that ships sail to.
    struct Route {
        Grid<int> dist;      // surface steps to the nearest goal, -1 unreachable
        Grid<int> diveDist;  // the same with reef cells passable
        std::vector<Cell> goals;
        std::vector<Cell> diveGoals;
        Vec3 target;  // where a ship sails after its goal cell
        bool live = true;  // false once released; its index is handed out again
    };

    // Search order of every neighbour walk: Right, Up, Down, Left.
    static constexpr std::array<Cell, 4> Directions{{{1, 0}, {0, 1}, {0, -1}, {-1, 0}}};

    // Origin is the lower-left corner of cell (0, 0); a cell is one world unit.
    SeaField(int width, int height, Vec3 origin);
    SeaField(const SeaField&) = delete;
    SeaField& operator=(const SeaField&) = delete;
    ~SeaField() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    Vec3 Origin() const { return origin_; }

    // Cells ships cannot enter; the owner writes them directly or with SetBlock.
    Grid<bool> Blocked;
    // Blocked cells that are reefs, which divers pass under.
    Grid<bool> Reef;
    // The towers on the board; after changing them the owner calls RefreshSupport.
    std::vector<Handle<Tower>> Towers;

    // Events; each holds the one handler its owner sets (or none).
    std::function<void(Enemy&)> Killed;
    std::function<void(Enemy&)> Arrived;
    std::function<void(Tower&, float)> SpringPulse;

    void SetUnitsRoot(GameObject* root);
    // The owner adds each ship after Enemy::Init.
    void AddEnemy(Enemy* ship);
    // Drops every ship from the list without reporting it (a battle's end).
    void ClearEnemies() {
        enemies_.clear();
        byTeam_.clear();
    }
    // The listed ships whose target team is `team`, in list order: the only
    // ones a tower of that team may shoot, so a tower never walks the fleets
    // that sail against other sides.
    const std::vector<Handle<Enemy>>& Targeting(int team) const;

    bool InBounds(Cell c) const { return c.x >= 0 && c.x < width_ && c.y >= 0 && c.y < height_; }
    void SetBlock(CellRect rect, bool blocked);
    std::vector<Cell> OpenCellsAround(CellRect block, bool diving) const;

    // Index of the new route: the first released index, else 0, 1, 2 ... until ClearRoutes.
    int AddRoute(CellRect targetBlock, Vec3 targetPoint);
    // Frees a route no ship sails any more; its index may be handed out again.
    void ReleaseRoute(int route);
    void ClearRoutes();
    int RouteCount() const { return static_cast<int>(routes_.size()); }
    // Fills dist (reset to Width x Height) with steps to the nearest passable goal.
    void Distances(Grid<int>& dist, const std::vector<Cell>& goals, bool diving) const;
    // -1 off the board or for a route that does not exist.
    int DistanceOnRoute(int route, Cell c) const;
    std::optional<Cell> StartCellNear(CellRect home, int route) const;

    // Recomputes lighthouse boosts and the list of slowing towers.
    void RefreshSupport();

    // IBattlefield, in slot order.
    const std::vector<Handle<Enemy>>& Enemies() const override { return enemies_; }
    GameObject* UnitsRoot() const override;
    Vec3 CellCenter(Cell c) const override;
    Cell CellAt(Vec3 point) const override;
    Cell NextStep(const Enemy& ship, Cell from, Cell heading) const override;
    float TilesToGoal(const Enemy& ship, Cell c) const override;
    bool IsGoalCell(const Enemy& ship, Cell c) const override;
    Vec3 GoalPosition(const Enemy& ship) const override;
    bool IsReef(Cell c) const override;
    float SpeedFactorFor(const Enemy& ship) const override;
    bool CanTarget(const Tower& tower, const Enemy& ship) const override;
    float TowerBoost(const Tower& tower) const override;
    void HealAround(Tower& spring, float share) override;
    void EnemyKilled(Enemy& ship) override;
    void EnemyEscaped(Enemy& ship) override;

private:
    bool Passable(Cell c, bool diving) const;
    const Route* RouteAt(int route) const;
    const Grid<int>* MapOf(const Enemy& ship) const;
    // Takes the ship off the list; false when it was not on it.
    bool Remove(const Enemy& ship);

    int width_ = 0;
    int height_ = 0;
    Vec3 origin_;
    Handle<GameObject> unitsRoot_;
    std::vector<Handle<Enemy>> enemies_;
    std::unordered_map<int, std::vector<Handle<Enemy>>> byTeam_;  // enemies_ split by target team
    // Ships destroyed with their scene stay listed until the list has doubled.
    std::size_t pruneAt_ = 64;
    std::vector<Route> routes_;
    std::unordered_map<ObjectId, float> boosts_;  // tower -> damage factor
    // Towers stand still between refreshes, so their places are kept with them.
    struct Slowing {
        Handle<Tower> tower;
        Vec3 position;
    };
    std::vector<Slowing> whirlpools_;
    // Breadth-first scratch over the board with a closed border of one cell,
    // so that a neighbour needs no bounds check: flat indices x * (Height + 2) + y.
    mutable std::vector<std::uint32_t> queue_;
    mutable std::vector<std::uint8_t> open_;
    mutable std::vector<int> steps_;
};

}  // namespace qv
