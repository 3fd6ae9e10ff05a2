/*
 * A shot follows one ship and deals its damage on contact. Fire builds the object and stores what
 * the hit will need; Update moves it toward the ship's current position and calls Hit once it is
 * close enough. Hit shows the effects, damages either the target or the ships within the splash
 * radius, and destroys the shot. Target and source are held as handles, since either may vanish
 * while the shot is in flight.
 */
#include "battle/projectile.h"

#include <optional>
#include <vector>

#include "app/sprite_factory.h"
#include "battle/enemy.h"
#include "battle/facing.h"
#include "battle/fx.h"
#include "battle/ibattlefield.h"
#include "battle/tower.h"
#include "platform/game_object.h"
#include "platform/time.h"

namespace qv {

Projectile* Projectile::Fire(Vec3 from, Enemy* target, float damage, Color color, std::string_view art,
                             GameObject* parent, float splash, IBattlefield* field, Tower* source) {
    GameObject* shot = GameObject::Create("Shot", parent);
    shot->transform.SetPosition(from);
    float scale = 0.25f;
    if (splash > 0.0f) scale = 0.4f;
    else if (art == "shot_harpoon" || art == "shot_bell") scale = 0.45f;
    shot->transform.SetLocalScale({scale, scale, scale});
    SpriteFactory::AddArt(*shot, art, Shape::Circle, color, 20,
                          splash > 0.0f ? std::optional<Color>(color) : std::nullopt);
    Projectile* p = shot->AddComponent<Projectile>();
    p->target_ = target;
    p->damage_ = damage;
    p->pointsForward_ = art == "shot_harpoon";
    p->splashColor_ = color;
    p->splashRadius_ = splash;
    p->field_ = field;
    p->source_ = source;
    return p;
}

void Projectile::Update() {
    Enemy* target = target_.Get();
    // The target is gone, so the shot ends without effect or damage.
    if (!target) {
        gameObject.Destroy();
        return;
    }
    const Vec3 p = target->WorldPosition();
    Vec3 here = transform.Position();
    const Vec3 toward = p - here;
    // The limit is squared, so it means 0.01 units; closer than that the direction is unreliable
    // and the last rotation stays.
    if (pointsForward_ && toward.x * toward.x + toward.y * toward.y + toward.z * toward.z > 0.0001f)
        transform.SetRotation(Facing::Toward(toward.x, toward.y));
    const float length = toward.Length();
    const float step = Speed * Time::DeltaTime();
    // Lands exactly on the ship when the step would reach it, so a long frame cannot overshoot.
    // Otherwise a distance of 2 with a step of 0.5 covers a quarter of the way.
    here = length <= step || length == 0.0f ? p : here + toward * (step / length);
    transform.SetPosition(here);
    const Vec3 left = p - here;
    // Squared again: within 0.1 units counts as a hit.
    if (left.x * left.x + left.y * left.y + left.z * left.z < 0.01f) Hit(p, *target);
}

void Projectile::Hit(Vec3 p, Enemy& target) {
    GameObject* parent = gameObject.Parent();
    Fx::Splash(p, splashColor_, parent);
    if (splashRadius_ > 0.0f && field_) {
        Fx::Spawn(p, "fx_ring", Shape::Circle, splashColor_, 0.3f, 0.35f, {}, 2.0f * splashRadius_, parent, 25);
        Tower* source = source_.Get();
        const float reach = splashRadius_ * splashRadius_;
        // A copy: sinking ships leave the board's list while we walk.
        const std::vector<Handle<Enemy>> ships = field_->Enemies();
        for (const Handle<Enemy>& h : ships) {
            Enemy* ship = h.Get();
            if (!ship || !ship->Alive()) continue;
            // If the firing tower no longer exists, this filter is skipped and every living ship
            // in reach is hit.
            if (source && !field_->CanTarget(*source, *ship)) continue;
            const Vec3 d = ship->WorldPosition() - p;
            if (d.x * d.x + d.y * d.y + d.z * d.z > reach) continue;
            // Full damage at any distance within the radius, without falloff.
            ship->TakeDamage(damage_);
        }
    } else {
        // Also taken by a splash shot that has no board to ask for ships.
        target.TakeDamage(damage_);
    }
    gameObject.Destroy();
}

}  // namespace qv
