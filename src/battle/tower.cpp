/*
 * Runs one tower from setup to firing. Init stores the definition and board and builds the child
 * objects the other methods animate. Each frame a shooting tower picks a target, turns and fires
 * through UpdateShooter, while a support tower animates and may pulse healing through its board.
 * Statistics are worked out from Def, Level and bonuses on every call, so a new level counts at
 * once, except where the board has cached a boost.
 */
#include "battle/tower.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "app/sprite_factory.h"
#include "audio/sound.h"
#include "battle/balance.h"
#include "battle/defs.h"
#include "battle/enemy.h"
#include "battle/facing.h"
#include "battle/fx.h"
#include "battle/ibattlefield.h"
#include "battle/projectile.h"
#include "battle/sea_field.h"
#include "platform/game_object.h"
#include "platform/numbers.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "world/bonuses.h"

namespace qv {

namespace {
constexpr Color BaseColor{0.28f, 0.25f, 0.2f, 1.0f};
constexpr Color PipColor{1.0f, 0.85f, 0.25f, 1.0f};
constexpr Color UpgradeRingColor{1.0f, 0.85f, 0.3f, 1.0f};

GameObject* Child(const char* name, GameObject& parent, float scale) {
    GameObject* child = GameObject::Create(name, &parent);
    child->transform.SetLocalScale({scale, scale, 1.0f});
    return child;
}
}  // namespace

void Tower::Init(const TowerDef& def, IBattlefield* board, Cell tile, int team, bool mine) {
    Def = def;
    field_ = board;
    // Null for any other kind of board; PickTarget then walks all ships and relies on CanTarget
    // alone.
    sea_ = dynamic_cast<const SeaField*>(board);
    Tile = tile;
    Team = team;
    Mine = mine;
    TotalSpent = def.cost;

    const Color color = Defs::TowerColor(def.type);
    // A wall gets no turret or pips, so ShowLevel finds empty handles and does nothing.
    if (def.isWall) {
        SpriteFactory::AddArt(*Child("Reef", gameObject, 1.0f), "reef", Shape::Square, color, 5);
        return;
    }
    const bool fortress = def.type == TowerType::Fortress;
    SpriteFactory::AddArt(*Child("Base", gameObject, fortress ? 1.0f : 0.92f), fortress ? "city_hq" : "tower_base",
                          Shape::Square, BaseColor, 5);
    if (!fortress && SpriteFactory::Art("tower_ring"))
        SpriteFactory::AddArt(*Child("Ring", gameObject, 0.92f), "tower_ring", Shape::Circle, color, 6, color);
    GameObject* turret = Child("Turret", gameObject, 1.0f);
    SpriteFactory::AddArt(*turret, fortress ? std::string("turret_cannon") : def.TurretArt(), Shape::Circle, color, 7);
    turret_ = turret;
    pips_ = GameObject::Create("LevelPips", &gameObject);
    ShowLevel();
}

// Scales only the growth per level, so it changes nothing at level 1.
float Tower::Gain() const { return Mine ? Bonuses::UpgradeEffect() : 1.0f; }

float Tower::Damage() const {
    const float boost = field_ ? field_->TowerBoost(*this) : 1.0f;
    const float own = Mine ? Bonuses::TowerDamageMultiplier(Def.type) : 1.0f;
    // A base of 10 at level 3 with a gain of 1 gives 10 * 1.8 = 18; a lighthouse factor of 1.25
    // lifts that to 22.5.
    return Def.damage * (1.0f + 0.4f * Gain() * static_cast<float>(Level - 1)) * boost * own;
}

float Tower::Range() const {
    return RangeBonus * Def.range * (1.0f + 0.1f * Gain() * static_cast<float>(Level - 1));
}

float Tower::FireRate() const {
    const float own = Mine ? Bonuses::FireRateMultiplier() : 1.0f;
    return Def.fireRate * (1.0f + 0.1f * Gain() * static_cast<float>(Level - 1)) * own * RateBonus;
}

float Tower::Boost() const {
    const float own = Mine ? Bonuses::SupportMultiplier() : 1.0f;
    return Def.boost * (1.0f + 0.4f * Gain() * static_cast<float>(Level - 1)) * own;
}

float Tower::Slow() const {
    const float own = Mine ? Bonuses::SlowMultiplier() : 1.0f;
    // The cap keeps ships moving: 0.5 at level 3 with a gain of 1 would be 0.75 and is cut to
    // 0.65.
    return std::min(0.65f, Def.slow * (1.0f + 0.25f * Gain() * static_cast<float>(Level - 1)) * own);
}

float Tower::Heal() const {
    const float own = Mine ? Bonuses::SupportMultiplier() : 1.0f;
    return Def.heal * (1.0f + 0.4f * Gain() * static_cast<float>(Level - 1)) * own;
}

int Tower::UpgradeCost() const {
    if (!CanUpgrade()) return 0;
    // Both prices come from the base cost: a tower of 100 costs 125 and then 200 to upgrade.
    // TotalSpent is then 425, and SellValue rounds 297.5 down to 297.
    const float factor = Level == 1 ? 1.25f : 2.0f;
    return num::RoundToInt(static_cast<float>(Def.cost) * factor);
}

int Tower::SellValue() const { return num::FloorToInt(static_cast<float>(TotalSpent) * 0.7f); }

void Tower::Upgrade(int paid) {
    if (!CanUpgrade()) return;
    // Has to be read before Level rises, or the next level's price would be booked. A paid of 0 is
    // kept as a free upgrade.
    if (paid < 0) paid = UpgradeCost();
    ++Level;
    TotalSpent += paid;
    ShowLevel();
    Fx::Spawn(transform.Position(), "fx_ring", Shape::Circle, UpgradeRingColor, 0.5f, 0.5f, {}, 1.5f,
              gameObject.Parent(), 25);
}

// Call after Init, which sets the cost the prices come from and overwrites TotalSpent. It only
// raises: a level below the current one changes nothing.
void Tower::SetLevel(int level) {
    const int wanted = std::clamp(level, 1, MaxLevel);
    while (Level < wanted && CanUpgrade()) {
        TotalSpent += UpgradeCost();
        ++Level;
    }
    if (turret_) ShowLevel();
}

void Tower::ShowLevel() {
    GameObject* turret = turret_.Get();
    GameObject* pips = pips_.Get();
    if (!turret || !pips) return;
    // Level is a public field: a stray value must not make a run of pips.
    const int level = std::clamp(Level, 1, MaxLevel);
    const float s = (Def.type == TowerType::Fortress ? 0.6f : 0.8f) + 0.08f * static_cast<float>(level - 1);
    turret->transform.SetLocalScale({s, s, 1.0f});
    for (GameObject* pip : pips->Children()) pip->Destroy();
    // Level 2: one pip in the middle; level 3: two pips 0.2 apart.
    const float half = static_cast<float>(level - 2) / 2.0f;
    // At level 1 the loop does not run. At level 3 half is 0.5, which puts the pips at -0.1 and
    // 0.1.
    for (int i = 0; i <= level - 2; ++i) {
        GameObject* pip = Child("Pip", *pips, 0.14f);
        pip->transform.SetLocalPosition({(static_cast<float>(i) - half) * 0.2f, -0.38f, 0.0f});
        SpriteFactory::AddRenderer(*pip, Shape::Circle, PipColor, 8);
    }
}

void Tower::Update() {
    if (Def.isWall) return;
    const float dt = Time::DeltaTime();
    if (Def.Shoots()) {
        UpdateShooter(dt);
        return;
    }
    if (GameObject* turret = turret_.Get()) {
        if (Def.type == TowerType::Whirlpool) {
            turret->transform.SetLocalRotation(std::fmod(turret->transform.LocalRotation() - 120.0f * dt, 360.0f));
        } else {
            // Repeats the level scale from ShowLevel, because this line overwrites it every frame,
            // and lets it swell and shrink by 5 percent.
            const float s = (0.8f + 0.08f * static_cast<float>(Level - 1)) *
                            (1.0f + 0.05f * std::sin(3.0f * Time::GameTime()));
            turret->transform.SetLocalScale({s, s, 1.0f});
        }
    }
    if (Def.heal > 0.0f && field_) {
        cooldown_ -= dt;
        if (cooldown_ <= 0.0f) {
            // Set rather than added to, so a long frame gives one pulse and not several. The
            // cooldown starts at 0, so the first pulse comes with the first update.
            cooldown_ = 1.0f;
            field_->HealAround(*this, Heal());
        }
    }
}

Enemy* Tower::PickTarget(Vec3 here) const {
    const float range = Range();
    const float reach = range * range;
    Enemy* best = nullptr;
    // A ship still at its first Remaining (before its first update) never wins.
    float bestRemaining = FLT_MAX;
    for (const Handle<Enemy>& h : sea_ ? sea_->Targeting(Team) : field_->Enemies()) {
        Enemy* ship = h.Get();
        // Of ships equally far from their goal the first listed wins, since only a strictly
        // smaller Remaining passes.
        if (!ship || !ship->Alive() || !(ship->Remaining < bestRemaining)) continue;
        const Vec3 d = ship->WorldPosition() - here;
        if (d.x * d.x + d.y * d.y + d.z * d.z > reach) continue;
        if (!field_->CanTarget(*this, *ship)) continue;
        best = ship;
        bestRemaining = ship->Remaining;
    }
    return best;
}

void Tower::UpdateShooter(float dt) {
    cooldown_ -= dt;
    if (!field_) return;
    const bool turns = Def.TurretTurns();
    // Only a turning turret needs its target while reloading.
    if (!turns && cooldown_ > 0.0f) return;
    const Vec3 here = transform.Position();
    Enemy* target = PickTarget(here);
    // The cooldown has kept running down, so a reloaded tower fires in the very frame a ship comes
    // into range.
    if (!target) return;
    const Vec3 there = target->WorldPosition();
    if (turns) {
        if (GameObject* turret = turret_.Get()) {
            // At 60 frames per second the turret turns at most 9 degrees a frame. The shot below
            // does not wait for it to line up.
            const float wanted = Facing::Toward(there.x - here.x, there.y - here.y);
            turret->transform.SetLocalRotation(
                Facing::TurnToward(turret->transform.LocalRotation(), wanted, 540.0f * dt));
        }
    }
    if (cooldown_ > 0.0f) return;
    const float rate = FireRate();
    // A rate of 2 gives half a second. A rate of 0 would divide by zero, so the next shot is put
    // off practically forever.
    cooldown_ = rate > 0.0f ? 1.0f / rate : FLT_MAX;
    const float damage = Damage() * Balance::DamageMultiplier(Def.type, target->Def.type);
    const float splash = Def.splash + SplashBonus;
    const Color color = Defs::TowerColor(Def.type);
    // Only a splash shot needs the board and this tower, to find the other ships in its radius and
    // check which may be hit.
    if (splash > 0.0f)
        Projectile::Fire(here, target, damage, color, Def.ShotArt(), field_->UnitsRoot(), splash, field_, this);
    else
        Projectile::Fire(here, target, damage, color, Def.ShotArt(), field_->UnitsRoot(), 0.0f, nullptr, nullptr);
    switch (Def.type) {
        case TowerType::Bell: Sound::Play(Sfx::Bell, 0.25f); break;
        case TowerType::Harpoon: Sound::Play(Sfx::Harpoon, 0.5f); break;
        default: Sound::Play(Sfx::Cannon, 0.45f); break;
    }
}

}  // namespace qv
