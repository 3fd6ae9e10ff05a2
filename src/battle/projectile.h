#pragma once
// A homing shot a tower fires at a ship. It cannot miss: it follows its target
// until it arrives and deals its damage, to the target alone or to every ship
// in its splash radius; a shot whose target is gone vanishes without effect.
#include <string_view>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/vec.h"

namespace qv {

class Enemy;
class GameObject;
class IBattlefield;
class Tower;

class Projectile final : public Component {
public:
    static constexpr float Speed = 10.0f;  // world units per second

    // A "Shot" object under parent at from. With splash > 0 the shot hits every
    // ship within the radius that source may target (any ship once source is gone).
    static Projectile* Fire(Vec3 from, Enemy* target, float damage, Color color, std::string_view art,
                            GameObject* parent, float splash, IBattlefield* field, Tower* source);

    void Update() override;

private:
    void Hit(Vec3 p, Enemy& target);

    Handle<Enemy> target_;
    float damage_ = 0.0f;
    bool pointsForward_ = false;
    Color splashColor_;
    float splashRadius_ = 0.0f;
    IBattlefield* field_ = nullptr;
    Handle<Tower> source_;
};

}  // namespace qv
