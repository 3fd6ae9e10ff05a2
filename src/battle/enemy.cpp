/*
 * Moves a ship towards one target point at a time, and keeps its health, health bar and body
 * animation in step. Init must run first, since it sets the board, the first target and the child
 * objects that the other methods reach through handles. Each update then moves, turns, regenerates
 * and measures the distance left, and picks a new target only on arrival. Sinking and escaping
 * both tell the board before the object is destroyed.
 */
#include "battle/enemy.h"

#include <algorithm>
#include <cmath>

#include "app/sprite_factory.h"
#include "audio/sound.h"
#include "battle/facing.h"
#include "battle/fx.h"
#include "battle/ibattlefield.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"

namespace qv {

namespace {
constexpr Color EliteGlowColor{1.0f, 0.85f, 0.3f, 0.45f};
constexpr Color OwnBarColor{0.3f, 0.75f, 1.0f, 1.0f};
constexpr Color BarColor{0.3f, 1.0f, 0.3f, 1.0f};

// Returns the target itself once it is within one step, so the ship lands exactly on it and the
// arrival test in Update can succeed.
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    const Vec3 d = to - from;
    const float length = d.Length();
    if (length <= maxStep || length == 0.0f) return to;
    return from + d * (maxStep / length);
}

GameObject* Child(const char* name, GameObject& parent, float scale) {
    GameObject* child = GameObject::Create(name, &parent);
    child->transform.SetLocalScale({scale, scale, 1.0f});
    return child;
}
}  // namespace

void Enemy::Init(const EnemyDef& def, IBattlefield* board, float hpScale, float speedScale, bool elite,
                 Vec3 spawnPosition, Cell firstCell, int targetTeam, int route, bool playerOwned, int attackerTeam) {
    Def = def;
    field_ = board;
    TargetTeam = targetTeam;
    AttackerTeam = attackerTeam;
    IsElite = elite;
    Route = route;
    PlayerOwned = playerOwned;
    // An elite Boat at hpScale 1.5 gets 60 * 1.5 * 3 = 270 hit points.
    maxHp_ = def.hp * hpScale * (elite ? 3.0f : 1.0f);
    Hp = maxHp_;
    speed_ = def.speed * speedScale;
    wobbleOffset_ = Random::Value() * 10.0f;
    Place(spawnPosition);
    NextCell = firstCell;
    targetPos_ = board ? board->CellCenter(firstCell) : spawnPosition;
    const float scale = def.size * (elite ? 1.35f : 1.0f);
    transform.SetLocalScale({scale, scale, scale});

    if (elite) SpriteFactory::AddRenderer(*Child("EliteGlow", gameObject, 1.25f), Shape::Circle, EliteGlowColor, 9);
    GameObject* body = Child("Body", gameObject, 1.0f);
    body_ = body;
    bodyRenderer_ = SpriteFactory::AddArt(*body, def.art, def.shape, def.color, 10);
    GameObject* bar = GameObject::Create("HealthBar", &gameObject);
    hpBar_ = bar;
    SpriteFactory::AddRenderer(*bar, Shape::Square, playerOwned ? OwnBarColor : BarColor, 11);
    FaceToward(targetPos_, 0.0f, true);
    SetHealthBar(1.0f);
}

void Enemy::Place(Vec3 position) {
    transform.SetPosition(position);
    position_ = position;
    // Read back after the world position is set, so that Update can tell a move made by other code
    // from the ship's own.
    placedLocal_ = transform.LocalPosition();
}

void Enemy::SetLook(Color tint) {
    if (SpriteRenderer* sr = bodyRenderer_.Get()) sr->color = tint;
}

// Multiplies what Init set, so it must follow Init: an elite with 270 hit points and a multiplier
// of 2 ends at 540, fully healed.
void Enemy::MakeBoss(float hpMultiplier, float sizeMultiplier, int lives, Color glowColor) {
    LivesCost = lives;
    IsBoss = true;
    maxHp_ *= hpMultiplier;
    Hp = maxHp_;
    transform.SetLocalScale(transform.LocalScale() * sizeMultiplier);
    SpriteFactory::AddRenderer(*Child("BossGlow", gameObject, 1.45f), Shape::Circle, glowColor, 9);
    SetHealthBar(1.0f);
}

void Enemy::SetHealthBar(float fraction) {
    GameObject* bar = hpBar_.Get();
    if (!bar) return;
    bar->transform.SetLocalScale({0.8f * fraction, 0.09f, 1.0f});
    // Shifts the shrinking bar left so that its left end stays put: at half health it is 0.4 wide
    // and centred on -0.2, still starting at -0.4.
    bar->transform.SetLocalPosition({(fraction - 1.0f) * 0.4f, 0.62f, 0.0f});
}

void Enemy::TakeDamage(float amount) {
    // A sunk ship ignores further hits, so its kill is reported to the board only once.
    if (!Alive()) return;
    Hp -= amount;
    SetHealthBar(std::clamp(HealthShare(), 0.0f, 1.0f));
    if (Hp > 0.0f) return;
    const bool big = IsElite || IsBoss;
    Fx::Sink(position_, Def.color, gameObject.Parent(), big);
    Sound::Play(Sfx::Sink, big ? 0.8f : 0.5f);
    if (field_) field_->EnemyKilled(*this);
    gameObject.Destroy();
}

void Enemy::HealShare(float share) {
    // Healing never brings back a ship that has already sunk.
    if (!Alive()) return;
    Hp = std::min(maxHp_, Hp + maxHp_ * share);
    SetHealthBar(std::clamp(HealthShare(), 0.0f, 1.0f));
}

void Enemy::FaceToward(Vec3 point, float maxDegrees, bool instant) {
    GameObject* body = body_.Get();
    if (!body) return;
    const float dx = point.x - position_.x;
    const float dy = point.y - position_.y;
    // Closer than 0.01 units the direction means nothing, so the body keeps its rotation.
    if (dx * dx + dy * dy < 0.0001f) return;
    const float wanted = Facing::Toward(dx, dy);
    body->transform.SetLocalRotation(
        instant ? wanted : Facing::TurnToward(body->transform.LocalRotation(), wanted, maxDegrees));
}

void Enemy::Wobble() {
    GameObject* body = body_.Get();
    if (!body) return;
    // The random offset from Init keeps ships of one type from swaying in unison. Only the body
    // child is animated, so the root's position and scale stay untouched.
    const float t = Time::GameTime() * 5.0f + wobbleOffset_;
    switch (Def.type) {
        case UnitType::Boat: body->transform.SetLocalScale({1.0f + 0.03f * std::sin(0.7f * t), 1.0f, 1.0f}); break;
        case UnitType::Kraken: {
            const float s = 1.0f + 0.06f * std::sin(t);
            body->transform.SetLocalScale({s, s, s});
            break;
        }
        case UnitType::Siren: body->transform.SetLocalPosition({0.05f * std::sin(1.3f * t), 0.0f, 0.0f}); break;
    }
}

void Enemy::Update() {
    if (!field_) return;
    const float dt = Time::DeltaTime();
    const float step = speed_ * field_->SpeedFactorFor(*this) * dt;
    // Moved by someone else since its last update: sail on from there.
    if (transform.LocalPosition() != placedLocal_) position_ = transform.Position();
    const Vec3 position = MoveTowards(position_, targetPos_, step);
    Place(position);
    FaceToward(targetPos_, 300.0f * dt, false);
    Wobble();
    if (RegenPerSecond > 0.0f && Hp < maxHp_ && Alive()) {
        Hp = std::min(maxHp_, Hp + RegenPerSecond * maxHp_ * dt);
        SetHealthBar(std::clamp(HealthShare(), 0.0f, 1.0f));
    }
    const float d = Vec3::Distance(position, targetPos_);
    // Before the goal cell, this adds the way to NextCell, the board's count from there and one
    // for the final leg; once exiting, only the straight distance to the goal point counts.
    Remaining = exiting_ ? d : d + field_->TilesToGoal(*this, NextCell) + 1.0f;
    if (Def.divesUnderReefs) {
        if (SpriteRenderer* sr = bodyRenderer_.Get()) {
            const float want = field_->IsReef(field_->CellAt(position)) ? 0.35f : 1.0f;
            const float a = sr->color.a;
            const float maxStep = 4.0f * dt;
            // Fades by at most 4 alpha per second, so going from 1 to 0.35 takes about 0.16 s, and
            // stops exactly on the wanted value.
            sr->color.a = std::fabs(want - a) <= maxStep ? want : a + (want > a ? maxStep : -maxStep);
        }
    }
    if (d > 0.001f) return;
    if (exiting_) {
        field_->EnemyEscaped(*this);
        gameObject.Destroy();
        return;
    }
    // Reaching the goal cell is not yet an escape: the ship first sails on to the goal point, and
    // the branch above ends it there.
    if (field_->IsGoalCell(*this, NextCell)) {
        exiting_ = true;
        targetPos_ = field_->GoalPosition(*this);
        return;
    }
    const Cell next = field_->NextStep(*this, NextCell, heading_);
    // Taken before NextCell is overwritten: going from (3, 2) to (3, 3) gives (0, 1), which the
    // board receives when it chooses the following step.
    heading_ = next - NextCell;
    NextCell = next;
    targetPos_ = field_->CellCenter(next);
}

}  // namespace qv
