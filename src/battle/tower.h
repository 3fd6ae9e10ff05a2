#pragma once
// One tower or reef standing on a board: a city's slot tower or a place's
// guard on the world map, a harbour piece in a city battle, a tower on the
// Tides board. The owner places its object at the tile's centre and calls
// Init; from then on it picks the ship nearest its goal within range, turns
// its turret, fires homing shots with the counter multiplier, and a Spring
// pulses healing once a second. Statistics grow with the level (1 to 3) and,
// for the player's own towers, with research and buildings.
#include "battle/cell.h"
#include "battle/tower_def.h"
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/vec.h"

namespace qv {

class Enemy;
class GameObject;
class IBattlefield;
class SeaField;

class Tower final : public Component {
public:
    static constexpr int MaxLevel = 3;

    TowerDef Def;
    int Level = 1;
    int TotalSpent = 0;  // gold put in: the definition's cost plus every upgrade price
    Cell Tile;
    int Team = 0;        // on a sea field it shoots ships targeting this team
    bool Mine = false;   // the player's own: research and building bonuses apply
    // Extra factors and splash radius set by a Tides run's blessings.
    float RateBonus = 1.0f;
    float RangeBonus = 1.0f;
    float SplashBonus = 0.0f;

    // Stores the arguments and makes the children; the owner places the object.
    void Init(const TowerDef& def, IBattlefield* board, Cell tile, int team, bool mine);
    // paid < 0: the upgrade price at the current level. Walls and level 3: nothing.
    void Upgrade(int paid);
    // Rebuilds a stored level silently, paying the upgrade prices into TotalSpent.
    void SetLevel(int level);

    float Damage() const;
    float Range() const;
    float FireRate() const;
    float Boost() const;
    float Slow() const;
    float Heal() const;
    bool CanUpgrade() const { return !Def.isWall && Level < MaxLevel; }
    int UpgradeCost() const;
    int SellValue() const;

    void Update() override;

private:
    float Gain() const;
    void ShowLevel();
    void UpdateShooter(float dt);
    Enemy* PickTarget(Vec3 here) const;

    IBattlefield* field_ = nullptr;
    // The same board when it is a sea field, which lists ships by target team.
    const SeaField* sea_ = nullptr;
    Handle<GameObject> turret_;
    Handle<GameObject> pips_;
    float cooldown_ = 0.0f;  // seconds until the next shot or pulse
};

}  // namespace qv
