/*
 * Sails ships over a small sea field frame by frame and checks how they take damage, heal, move,
 * turn, fade and leave. Each test adds a route, places ships with AddShip, then changes them
 * directly or runs Step. What the field reports through its Killed and Arrived callbacks is
 * collected in the fixture, so a test can tell a sinking from an arrival and count the reports.
 * Expected numbers rest on frames of 1/60 s.
 */
#include "battle/enemy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/battle_rig.h"
#include "platform/sprite_renderer.h"

namespace qv {
namespace {

using test::BattleTest;

class EnemyTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The field lies away from the world origin, so cell coordinates and world positions
        // differ; the tests convert with CellCenter and CellAt.
        field = std::make_unique<SeaField>(12, 5, Vec3{7.0f, -3.0f, 0.0f});
        field->SetUnitsRoot(GameObject::Create("Units"));
        field->Killed = [&](Enemy& e) {
            killed.push_back(&e);
            EXPECT_TRUE(e.gameObject.IsAlive());  // reported before it goes
        };
        // The position is copied inside the callback because the ship is gone once its arrival has
        // been handled.
        field->Arrived = [&](Enemy& e) {
            arrived.push_back(&e);
            arrivedAt = e.transform.Position();
        };
    }

    int FxCount() const {
        int n = 0;
        for (GameObject* child : field->UnitsRoot()->Children())
            if (child->Name() == "Fx") ++n;
        return n;
    }

    std::unique_ptr<SeaField> field;
    std::vector<Enemy*> killed;
    std::vector<Enemy*> arrived;
    Vec3 arrivedAt;
};

TEST_F(EnemyTest, EliteAndBossShips) {
    const int route = field->AddRoute({11, 2, 1, 1}, {});
    Enemy* elite = AddShip(*field, UnitType::Kraken, {1, 2}, field->CellCenter({1, 2}), 1, route, -1, true);
    // Three times the 120 of a plain Kraken, the maximum used in the regeneration test.
    EXPECT_FLOAT_EQ(elite->Hp, 360.0f);
    EXPECT_EQ(elite->Reward(), 30);
    elite->ExtraReward = 4;
    EXPECT_EQ(elite->Reward(), 34);
    EXPECT_FLOAT_EQ(elite->transform.LocalScale().x, 0.95f * 1.35f);
    std::vector<std::string> names;
    for (GameObject* child : elite->gameObject.Children()) names.push_back(child->Name());
    // The comparison covers the order too: the glow is the first child, ahead of the body.
    EXPECT_EQ(names, (std::vector<std::string>{"EliteGlow", "Body", "HealthBar"}));

    Enemy* boss = AddShip(*field, UnitType::Siren, {1, 3}, field->CellCenter({1, 3}), 1, route);
    boss->TakeDamage(10.0f);
    // The Siren starts at 35 and is down to 25 here. MakeBoss multiplies the maximum and fills it
    // up, 4 x 35 = 140; scaling the current Hp would give 100.
    boss->MakeBoss(4.0f, 1.5f, 3, {1.0f, 0.2f, 0.2f, 0.5f});
    EXPECT_TRUE(boss->IsBoss);
    EXPECT_EQ(boss->LivesCost, 3);
    EXPECT_FLOAT_EQ(boss->Hp, 140.0f);
    EXPECT_FLOAT_EQ(boss->HealthShare(), 1.0f);
    EXPECT_FLOAT_EQ(boss->transform.LocalScale().x, 0.8f * 1.5f);
    EXPECT_NE(boss->gameObject.FindChild("BossGlow"), nullptr);
}

TEST_F(EnemyTest, ASinkingShipIsReportedOnceWithOneEffectAndGoesAtOnce) {
    const int route = field->AddRoute({11, 2, 1, 1}, {});
    Enemy* boat = AddShip(*field, UnitType::Boat, {2, 2}, field->CellCenter({2, 2}), 1, route);
    // The handle turns none once the ship is destroyed, which a raw pointer cannot show.
    const Handle<Enemy> held = boat;
    GameObject* bar = boat->gameObject.FindChild("HealthBar");
    boat->TakeDamage(50.0f);
    // 60 - 50 leaves 10, a share of 1/6. The bar shrinks to 0.133 and its centre moves to -0.333,
    // so the left end stays at -0.4 and the bar empties from the right.
    EXPECT_NEAR(bar->transform.LocalScale().x, 0.8f * (10.0f / 60.0f), 1e-6f);
    EXPECT_NEAR(bar->transform.LocalPosition().x, (10.0f / 60.0f - 1.0f) * 0.4f, 1e-6f);
    EXPECT_TRUE(killed.empty());

    // This hit is larger than the 10 left, yet the bar stops at zero width. Report, removal and
    // effects all happen within TakeDamage, as no Step runs before the checks.
    boat->TakeDamage(25.0f);
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(killed[0], boat);
    EXPECT_FLOAT_EQ(bar->transform.LocalScale().x, 0.0f);
    EXPECT_TRUE(held.IsNone());
    EXPECT_TRUE(field->Enemies().empty());
    EXPECT_EQ(FxCount(), 10);  // ring, blob and 8 droplets

    // Neither another hit nor a full heal may act on a sunk ship: no second report, no new
    // effects, no Hp above zero.
    boat->TakeDamage(25.0f);
    boat->HealShare(1.0f);
    EXPECT_EQ(killed.size(), 1u);
    EXPECT_EQ(FxCount(), 10);
    EXPECT_LE(boat->Hp, 0.0f);
}

TEST_F(EnemyTest, RemainingIsTheWayToTheNextCellPlusItsDistancePlusOne) {
    const int route = field->AddRoute({11, 2, 1, 1}, {});
    // Distance 0 lies on the cell beside the goal rectangle, here (10, 2), so (8, 2) is 2 away.
    ASSERT_EQ(field->DistanceOnRoute(route, {8, 2}), 2);
    Enemy* boat = AddShip(*field, UnitType::Boat, {8, 2}, field->CellCenter({8, 2}) - Vec3{0.5f, 0.0f, 0.0f}, 1,
                          route);
    EXPECT_EQ(boat->Remaining, FLT_MAX);
    // Frozen time lets Step work out Remaining without moving the ship: 0.5 to the cell's centre +
    // 2 + 1 = 3.5.
    Time::SetTimeScale(0.0f);
    Step();
    EXPECT_FLOAT_EQ(boat->Remaining, 3.5f);
}

TEST_F(EnemyTest, ArrivalComesOnlyAtTheGoalPoint) {
    const Vec3 goalPoint = field->CellCenter({11, 2});
    const int route = field->AddRoute({11, 2, 1, 1}, goalPoint);
    // Spawned on the centre of a goal cell: it turns to exiting and sails on one more unit.
    Enemy* boat = AddShip(*field, UnitType::Boat, {10, 2}, field->CellCenter({10, 2}), 1, route);
    const Handle<Enemy> held = boat;
    int frames = 0;
    // The frame limit ends the loop if the ship does not arrive; the size check below then fails.
    while (arrived.empty() && frames < 200) {
        Step();
        ++frames;
        if (arrived.empty()) {
            EXPECT_FALSE(held.IsNone());
        }
    }
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_LE(Vec3::Distance(arrivedAt, goalPoint), 0.001f);  // where a ship counts as there
    // One unit at 1.5 units a second, plus the frame that switched it to exiting.
    EXPECT_NEAR(frames, 41, 1);
    EXPECT_TRUE(held.IsNone());
    EXPECT_TRUE(field->Enemies().empty());
    EXPECT_TRUE(killed.empty());
    Step(5);
    EXPECT_EQ(arrived.size(), 1u);
}

TEST_F(EnemyTest, RegenerationStopsAtTheMaximumAndNeverRevives) {
    const int route = field->AddRoute({11, 2, 1, 1}, {});
    Enemy* kraken = AddShip(*field, UnitType::Kraken, {3, 2}, field->CellCenter({3, 2}), 1, route, -1, false, 0.0f);
    // RegenPerSecond is a share of the maximum: 0.5 x 120 / 60 gives 1 Hp a frame. So 30 frames
    // lift 60 to 90, and the next 60 stop at 120 instead of 150.
    kraken->RegenPerSecond = 0.5f;
    kraken->TakeDamage(60.0f);
    float expected = 60.0f;
    for (int i = 0; i < 30; ++i) {
        Step();
        expected = std::min(120.0f, expected + 0.5f * 120.0f * Time::DeltaTime());
    }
    EXPECT_NEAR(kraken->Hp, expected, 1e-3f);
    EXPECT_NEAR(kraken->Hp, 90.0f, 0.01f);
    Step(60);
    EXPECT_FLOAT_EQ(kraken->Hp, 120.0f);
    const Handle<Enemy> held = kraken;
    kraken->TakeDamage(500.0f);
    Step(60);
    EXPECT_TRUE(held.IsNone());
    EXPECT_EQ(killed.size(), 1u);
}

TEST_F(EnemyTest, ADiverFadesOverAReefAndBackAfterIt) {
    field->Blocked.Set({5, 2}, true);
    field->Reef.Set({5, 2}, true);
    const int route = field->AddRoute({11, 2, 1, 1}, {});
    // The cell argument is the next cell to sail to, not the one the ship stands on: it starts on
    // the reef at (5, 2) and heads for (6, 2).
    Enemy* kraken = AddShip(*field, UnitType::Kraken, {6, 2}, field->CellCenter({5, 2}), 1, route);
    const SpriteRenderer* body = kraken->gameObject.FindChild("Body")->GetComponent<SpriteRenderer>();
    ASSERT_NE(body, nullptr);
    Step(5);
    EXPECT_NEAR(body->color.a, 1.0f - 4.0f * 5.0f / 60.0f, 1e-4f);
    Step(5);  // 0.65 of alpha at 4 a second: about 0.16 s
    EXPECT_FLOAT_EQ(body->color.a, 0.35f);
    Step(40);  // past the reef's edge half a cell on, at 0.9 a second
    ASSERT_NE(field->CellAt(kraken->transform.Position()), (Cell{5, 2}));
    // At 0.015 units a frame the edge is passed around frame 34 and the fade back needs 10 frames,
    // so 62 frames in all are enough.
    Step(12);
    EXPECT_FLOAT_EQ(body->color.a, 1.0f);
}


TEST_F(EnemyTest, AShipMovedByItsOwnerSailsOnFromWhereItWasPut) {
    const int route = field->AddRoute({11, 2, 1, 1}, {});
    Enemy* boat = AddShip(*field, UnitType::Boat, {3, 2}, field->CellCenter({2, 2}), 1, route);
    Step();
    const Vec3 put = field->CellCenter({2, 3});
    // The ship has already sailed for a frame, so a position remembered from then would show up
    // below; the next step has to start from the transform.
    boat->transform.SetPosition(put);
    Step();
    // From (2, 3)'s centre toward (3, 2)'s: one step of 1.5 units a second down the diagonal.
    const float along = 1.5f * Time::DeltaTime() / std::sqrt(2.0f);
    const Vec3 got = boat->WorldPosition();
    EXPECT_NEAR(got.x, put.x + along, 1e-5f);
    EXPECT_NEAR(got.y, put.y - along, 1e-5f);
    EXPECT_EQ(got, boat->transform.Position());
}

TEST_F(EnemyTest, TheBodyTurnsAtMost300DegreesASecond) {
    const int route = field->AddRoute({11, 2, 1, 1}, {});
    // Spawned on its first cell's centre: nothing to face yet, the body stays at 0 (up).
    Enemy* boat = AddShip(*field, UnitType::Boat, {3, 2}, field->CellCenter({3, 2}), 1, route);
    const GameObject* body = boat->gameObject.FindChild("Body");
    EXPECT_FLOAT_EQ(body->transform.LocalRotation(), 0.0f);
    Step();  // reaches the centre and takes (4, 2), to the right: facing -90
    EXPECT_FLOAT_EQ(body->transform.LocalRotation(), 0.0f);
    float want = 0.0f;
    // 300 / 60 is 5 degrees a frame, so -90 is reached after 18 frames and the last two check that
    // the turn does not overshoot.
    for (int i = 0; i < 20; ++i) {
        Step();
        want = std::max(-90.0f, want - 300.0f * Time::DeltaTime());
        EXPECT_NEAR(body->transform.LocalRotation(), want, 1e-3f) << i;
    }
    EXPECT_FLOAT_EQ(body->transform.LocalRotation(), -90.0f);
}

}  // namespace
}  // namespace qv
