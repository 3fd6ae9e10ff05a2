#pragma once
// The board that ships, towers and shots stand on. They never know which
// screen they fight on: the sea field (world map, city view, city battle) and
// the Tides board both answer these fifteen operations, declared in the
// order of their virtual slots.
#include <vector>

#include "battle/cell.h"
#include "platform/scene_object.h"
#include "platform/vec.h"

namespace qv {

class Enemy;
class GameObject;
class Tower;

class IBattlefield {
public:
    // The live ships; readers skip entries whose object has been destroyed.
    virtual const std::vector<Handle<Enemy>>& Enemies() const = 0;
    // Parent of shots and of the board's effects; nullptr when there is none.
    virtual GameObject* UnitsRoot() const = 0;
    virtual Vec3 CellCenter(Cell c) const = 0;
    virtual Cell CellAt(Vec3 point) const = 0;
    // The next cell toward the ship's goal; `from` itself when none is nearer.
    virtual Cell NextStep(const Enemy& ship, Cell from, Cell heading) const = 0;
    // Steps from the cell to the ship's goal, never negative.
    virtual float TilesToGoal(const Enemy& ship, Cell c) const = 0;
    virtual bool IsGoalCell(const Enemy& ship, Cell c) const = 0;
    // Where the ship sails after its goal cell before it counts as arrived.
    virtual Vec3 GoalPosition(const Enemy& ship) const = 0;
    virtual bool IsReef(Cell c) const = 0;
    // Factor on the ship's speed, 1 = unslowed; asked every frame.
    virtual float SpeedFactorFor(const Enemy& ship) const = 0;
    virtual bool CanTarget(const Tower& tower, const Enemy& ship) const = 0;
    // Factor on the tower's damage, 1 = none.
    virtual float TowerBoost(const Tower& tower) const = 0;
    // Heals nearby friendly ships by the share of their maximum.
    virtual void HealAround(Tower& spring, float share) = 0;
    // Takes a sunk ship off the board and reports it.
    virtual void EnemyKilled(Enemy& ship) = 0;
    // Takes a ship that reached its goal point off the board and reports it.
    virtual void EnemyEscaped(Enemy& ship) = 0;

protected:
    // Boards are owned by their screens, never deleted through this interface;
    // a non-virtual destructor keeps the fifteen slots the only ones.
    ~IBattlefield() = default;
};

}  // namespace qv
