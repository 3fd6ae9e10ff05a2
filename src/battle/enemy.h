#pragma once
// One sailing ship on a board: a rally's or raid's ship on the world map, an
// attacker in a city battle, a wave ship on the Tides board. It sails from
// cell centre to cell centre down its board's distance map, keeps Remaining
// up to date for the towers' target choice, and reports its own end to the
// board: EnemyEscaped at the goal point, EnemyKilled when it sinks.
#include <cfloat>

#include "battle/cell.h"
#include "battle/enemy_def.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/vec.h"

namespace qv {

class IBattlefield;
class GameObject;
class SpriteRenderer;

class Enemy final : public Component {
public:
    // Tint owners give Boats while the player owns the ghost galleons.
    static constexpr Color GhostLook{0.65f, 1.0f, 0.95f, 0.7f};

    EnemyDef Def;
    float Hp = 0.0f;
    bool IsElite = false;
    int ExtraReward = 0;
    bool IsBoss = false;
    int LivesCost = 1;        // lives the Tides board loses when it escapes
    int TargetTeam = 0;       // the side it attacks; only that side's towers shoot it
    int AttackerTeam = -1;    // the side that sent it; that side's springs heal it
    int Route = 0;            // index of the board's route it follows
    bool PlayerOwned = false; // blue health bar
    float RegenPerSecond = 0.0f;  // share of the maximum regained per second
    float Remaining = FLT_MAX;    // cells left to the goal; FLT_MAX until its first update
    Cell NextCell;

    bool Alive() const { return Hp > 0.0f; }
    // World position as of its last update. Towers and shots ask for it for
    // every ship in every frame, so the ship keeps it instead of walking the
    // transform chain; the boards' roots stay put while ships sail, and a ship
    // its owner has moved takes up the new place at its next update.
    Vec3 WorldPosition() const { return position_; }
    int Reward() const { return ExtraReward + Def.reward * (IsElite ? 3 : 1); }
    float HealthShare() const { return maxHp_ == 0.0f ? 0.0f : Hp / maxHp_; }
    float MaxHp() const { return maxHp_; }

    void Init(const EnemyDef& def, IBattlefield* board, float hpScale, float speedScale, bool elite,
              Vec3 spawnPosition, Cell firstCell, int targetTeam, int route, bool playerOwned, int attackerTeam);
    void SetLook(Color tint);
    void MakeBoss(float hpMultiplier, float sizeMultiplier, int lives, Color glowColor);
    void TakeDamage(float amount);
    void HealShare(float share);

    void Update() override;

private:
    void FaceToward(Vec3 point, float maxDegrees, bool instant);
    void SetHealthBar(float fraction);
    void Wobble();

    void Place(Vec3 position);

    Vec3 position_;
    Vec3 placedLocal_;  // the local position that goes with position_
    Vec3 targetPos_;
    Cell heading_{1, 0};
    bool exiting_ = false;
    float maxHp_ = 0.0f;
    float speed_ = 0.0f;
    float wobbleOffset_ = 0.0f;
    IBattlefield* field_ = nullptr;
    Handle<GameObject> body_;
    Handle<SpriteRenderer> bodyRenderer_;
    Handle<GameObject> hpBar_;
};

}  // namespace qv
