/*
 * Checks towers alone and in a running battle: prices, statistics, looks, choice of target,
 * turning and healing pulses. Towers and ships are placed on one small field with a ready route,
 * and the battle is then moved on frame by frame. Objects update in the order they were made, so
 * whether a tower or a ship is placed first decides what the tower can see in the first frame.
 * Shots are not tracked directly but counted as children of the units root.
 */
#include "battle/tower.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "battle/battle_rig.h"
#include "battle/facing.h"
#include "battle/harbor_piece.h"
#include "platform/numbers.h"
#include "world/building_type.h"
#include "world/research_type.h"
#include "world/world_save.h"

namespace qv {
namespace {

using test::BattleTest;

class TowerTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        field = std::make_unique<SeaField>(12, 5, Vec3{-20.0f, 3.0f, 0.0f});
        field->SetUnitsRoot(GameObject::Create("Units"));
        // Ships sail right along row 2 to a target at the right edge.
        route = field->AddRoute({11, 2, 1, 1}, field->CellCenter({11, 2}));
    }

    // Counts the shots in flight at this moment. A shot that has hit is gone, so this is not the
    // number fired.
    int Shots() const {
        int n = 0;
        for (GameObject* child : field->UnitsRoot()->Children())
            if (child->Name() == "Shot") ++n;
        return n;
    }

    std::unique_ptr<SeaField> field;
    int route = -1;
};

TEST_F(TowerTest, PricesAndSpendingFollowTheLevel) {
    struct Case {
        TowerType type;
        int toTwo, toThree;
    };
    // Upgrade prices: cost x 1.25 rounded half to even, then cost x 2.
    const Case cases[] = {{TowerType::Cannon, 50, 80}, {TowerType::Harpoon, 62, 100}, {TowerType::Mortar, 88, 140},
                          {TowerType::Bell, 56, 90}};
    // The halves show the rounding: a Harpoon costs 50, and 62.5 goes down to 62, while a Mortar
    // costs 70, and 87.5 goes up to 88.
    for (const Case& c : cases) {
        Tower* t = AddTower(*field, c.type, {1, 0}, 1);
        const int cost = Defs::Tower(c.type).cost;
        EXPECT_EQ(t->TotalSpent, cost);
        EXPECT_EQ(t->UpgradeCost(), c.toTwo);
        // Levels 0 and 1 change nothing and cost nothing, as the tower already stands at 1.
        t->SetLevel(0);
        t->SetLevel(1);
        EXPECT_EQ(t->Level, 1);
        EXPECT_EQ(t->TotalSpent, cost);
        t->SetLevel(2);
        EXPECT_EQ(t->UpgradeCost(), c.toThree);
        // A level above the highest is cut to 3. Each step passed on the way is added to
        // TotalSpent, just as if it had been bought.
        t->SetLevel(5);
        EXPECT_EQ(t->Level, 3);
        EXPECT_EQ(t->TotalSpent, cost + c.toTwo + c.toThree);
        EXPECT_EQ(t->UpgradeCost(), 0);
        EXPECT_FALSE(t->CanUpgrade());
        t->SetLevel(1);  // never lowers
        EXPECT_EQ(t->Level, 3);
    }
    Tower* cannon = AddTower(*field, TowerType::Cannon, {2, 0}, 1, 3);
    EXPECT_EQ(cannon->TotalSpent, 170);
    // Selling returns 70 percent of what was spent: 40 + 50 + 80 = 170, of which 119.
    EXPECT_EQ(cannon->SellValue(), 119);

    Tower* bell = AddTower(*field, TowerType::Bell, {3, 0}, 1, 2);
    const int spent = bell->TotalSpent;
    // A negative price means the normal one, here 90.
    bell->Upgrade(-1);
    EXPECT_EQ(bell->TotalSpent, spent + 90);
    Tower* free = AddTower(*field, TowerType::Bell, {4, 0}, 1);
    // Zero is a real price: the level rises and TotalSpent stays at the 45 paid for building.
    free->Upgrade(0);
    EXPECT_EQ(free->Level, 2);
    EXPECT_EQ(free->TotalSpent, 45);

    Tower* reef = AddTower(*field, TowerType::Reef, {5, 0}, 1);
    // A wall has one level, so neither call may raise it or book any money.
    reef->Upgrade(-1);
    reef->SetLevel(3);
    EXPECT_EQ(reef->Level, 1);
    EXPECT_EQ(reef->TotalSpent, 10);
    EXPECT_EQ(reef->UpgradeCost(), 0);
}

TEST_F(TowerTest, StatisticsGrowWithLevelAndThePlayersBonuses) {
    Tower* pool = AddTower(*field, TowerType::Whirlpool, {1, 0}, 1, 3);
    EXPECT_FLOAT_EQ(pool->Slow(), 0.35f * (1.0f + 0.25f * 1.0f * 2.0f));

    // The save must be in place before the player's towers are added. The tower added above was
    // made without one and shows the plain values.
    WorldData::S = std::make_unique<WorldSave>();
    WorldData::S->buildings[static_cast<int>(BuildingType::SeaWall)] = 10;
    WorldData::S->buildings[static_cast<int>(BuildingType::Workshop)] = 2;
    WorldData::S->buildings[static_cast<int>(BuildingType::Armory)] = 1;
    WorldData::S->research[static_cast<int>(ResearchType::RapidReload)] = 1;
    Tower* mine = AddTower(*field, TowerType::Whirlpool, {2, 0}, 1, 3, true);
    // The slow is capped, so that a ship is never brought to a halt.
    EXPECT_FLOAT_EQ(mine->Slow(), 0.65f);  // 0.35 x 1.65 x 1.6 would be 0.924

    // Workshop level 2 strengthens what each tower level adds: 0.4 x 1.3 x 2 = 1.04, so the damage
    // is 20 x 2.04 x 1.08, about 44.06.
    const float gain = 1.0f + 0.15f * 2.0f;
    Tower* gun = AddTower(*field, TowerType::Cannon, {3, 0}, 1, 3, true);
    EXPECT_FLOAT_EQ(gun->Damage(), 20.0f * (1.0f + 0.4f * gain * 2.0f) * (1.0f + 0.08f * 1.0f));
    EXPECT_FLOAT_EQ(gun->FireRate(), 1.0f * (1.0f + 0.1f * gain * 2.0f) * 1.15f);
    EXPECT_FLOAT_EQ(gun->Range(), 2.5f * (1.0f + 0.1f * gain * 2.0f));
    // The last argument is false, so the same save gives this tower nothing and its damage is 20 x
    // 1.8 = 36.
    Tower* theirs = AddTower(*field, TowerType::Cannon, {4, 0}, 1, 3, false);
    EXPECT_FLOAT_EQ(theirs->Damage(), 20.0f * (1.0f + 0.4f * 2.0f));
    // These two factors are set on the tower itself and work without the player's bonuses. They
    // are read at each call, so no refresh is needed.
    theirs->RateBonus = 1.5f;
    theirs->RangeBonus = 2.0f;
    EXPECT_FLOAT_EQ(theirs->FireRate(), 1.0f * 1.2f * 1.5f);
    EXPECT_FLOAT_EQ(theirs->Range(), 2.0f * 2.5f * 1.2f);
}

TEST_F(TowerTest, LevelLookScalesTheTurretAndCentresThePips) {
    struct Case {
        TowerType type;
        int level;
        float turret;
        std::vector<float> pipX;
    };
    const Case cases[] = {
        {TowerType::Cannon, 1, 0.8f, {}},
        {TowerType::Cannon, 2, 0.88f, {0.0f}},
        {TowerType::Bell, 3, 0.96f, {-0.1f, 0.1f}},
        {TowerType::Fortress, 3, 0.76f, {-0.1f, 0.1f}},
    };
    for (const Case& c : cases) {
        Tower* t = AddTower(*field, c.type, {1, 4}, 1, c.level);
        GameObject* turret = t->gameObject.FindChild("Turret");
        GameObject* pips = t->gameObject.FindChild("LevelPips");
        ASSERT_TRUE(turret && pips);
        EXPECT_NEAR(turret->transform.LocalScale().x, c.turret, 1e-6f);
        const std::vector<GameObject*> made = pips->Children();
        // There is one pip for each level above the first. They stand 0.2 apart around the middle,
        // so a single one is at 0 and a pair at -0.1 and 0.1.
        ASSERT_EQ(made.size(), c.pipX.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_NEAR(made[i]->transform.LocalPosition().x, c.pipX[i], 1e-6f);
            EXPECT_FLOAT_EQ(made[i]->transform.LocalPosition().y, -0.38f);
        }
        EXPECT_EQ(t->gameObject.FindChild("Ring"), nullptr);  // no "tower_ring" picture here
        t->gameObject.Destroy();
    }
    Tower* reef = AddTower(*field, TowerType::Reef, {2, 4}, 1);
    // A Reef has a single child, with no turret and no pips.
    const std::vector<GameObject*> parts = reef->gameObject.Children();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->Name(), "Reef");
}

TEST_F(TowerTest, ChoosesTheShipNearestItsGoalButNeverOneBeforeItsFirstUpdate) {
    Tower* cannon = AddTower(*field, TowerType::Cannon, {3, 1}, 1);
    // Two ships on one spot: equal Remaining, so the first in the board's list is shot.
    Enemy* first = AddShip(*field, UnitType::Boat, {3, 2}, field->CellCenter({3, 2}), 1, route);
    Enemy* second = AddShip(*field, UnitType::Boat, {3, 2}, field->CellCenter({3, 2}), 1, route);
    AddShip(*field, UnitType::Boat, {4, 2}, field->CellCenter({4, 2}), 5, route);  // nearer, but another team's
    // The tower updates before the ships: in this frame they still have no Remaining.
    Step();
    EXPECT_EQ(Shots(), 0);
    EXPECT_EQ(first->Remaining, second->Remaining);
    // Remaining was filled in at the end of the last frame, so the tower can choose now.
    Step();
    EXPECT_EQ(Shots(), 1);
    // Runs until the shot has landed, for at most 30 frames, which is too short for the cannon to
    // reload.
    for (int i = 0; i < 30 && Shots() > 0; ++i) Step();
    EXPECT_FLOAT_EQ(first->Hp, 60.0f - 40.0f);
    EXPECT_FLOAT_EQ(second->Hp, 60.0f);
    (void)cannon;
}

TEST_F(TowerTest, ANewShooterFiresOnItsFirstFrameAndTurnsItsTurret) {
    // A ship that cannot move, right below the tower.
    AddShip(*field, UnitType::Kraken, {4, 2}, field->CellCenter({4, 2}), 1, route, -1, false, 0.0f);
    Step();  // the ship has a Remaining now
    Tower* harpoon = AddTower(*field, TowerType::Harpoon, {4, 3}, 1);
    GameObject* turret = harpoon->gameObject.FindChild("Turret");
    Step();
    EXPECT_EQ(Shots(), 1);
    // Facing (0, -1) is -180 degrees, half a turn either way; at most 540 degrees a second.
    const float dt = Time::DeltaTime();
    // At 60 frames a second one frame allows 9 degrees. The sign is dropped because both ways
    // round are equally long.
    EXPECT_NEAR(std::fabs(turret->transform.LocalRotation()), 540.0f * dt, 1e-3f);
    Step(30);
    // Half a turn takes 20 frames at that speed, so 30 are enough. The result may read 180 or
    // -180, and DeltaAngle treats both as the same.
    EXPECT_NEAR(std::fabs(Facing::DeltaAngle(turret->transform.LocalRotation(), -180.0f)), 0.0f, 0.5f);
    EXPECT_EQ(Shots(), 0);  // the shot has hit; the next waits 1 / 0.7 s
}

TEST_F(TowerTest, ASpringPulsesOnItsFirstFrameAndThenOnceASecond) {
    int pulses = 0;
    field->SpringPulse = [&](Tower&, float share) {
        ++pulses;
        EXPECT_FLOAT_EQ(share, 0.06f);
    };
    AddTower(*field, TowerType::Spring, {5, 0}, 1);
    AddTower(*field, TowerType::Lighthouse, {6, 0}, 1);  // support towers without heal never pulse
    Step();
    EXPECT_EQ(pulses, 1);
    // This makes 59 frames, just short of the second pulse.
    Step(58);
    EXPECT_EQ(pulses, 1);
    // 58 + 92 = 150 frames after the first pulse. The next two fall at about 60 and 120, which
    // makes three.
    Step(92);  // 2.5 s after the first pulse
    EXPECT_EQ(pulses, 3);
}

// Harbour pieces and slot towers come from the saved world: types, cells and
// levels may be anything, and the battle must still run.
TEST_F(TowerTest, StoredPiecesOutOfRangeNeverBreakTheBattle) {
    const HarborPiece pieces[] = {{99, -3, 42, 7}, {3, 3, -1, -5}, {2, 1, 3, 1000000}, {5, 1, 0, INT_MAX},
                                  {-2147483647, 2147483647, 7, INT_MIN}};
    for (const HarborPiece& piece : pieces) {
        // The number is cast without a check, so Defs::Tower has to return a usable row for types
        // that do not exist.
        const TowerDef def = Defs::Tower(static_cast<TowerType>(piece.type));
        const Cell cell{piece.x, piece.y};
        GameObject* object = GameObject::Create("Piece", field->UnitsRoot());
        object->transform.SetPosition(field->CellCenter(cell));
        Tower* t = object->AddComponent<Tower>();
        t->Init(def, field.get(), cell, 1, false);
        // Walls keep level 1. For the rest SetLevel has to cut values such as INT_MAX or INT_MIN
        // to the range from 1 to MaxLevel.
        if (!def.isWall) t->SetLevel(piece.level);
        EXPECT_GE(t->Level, 1);
        EXPECT_LE(t->Level, Tower::MaxLevel);
        // The tower is entered by hand, as AddTower is not used here. Cells off the board are then
        // simply dropped by Blocked and Reef.
        field->Towers.emplace_back(t);
        field->Blocked.Set(cell, true);
        if (def.isWall) field->Reef.Set(cell, true);
    }
    field->RefreshSupport();
    // A new route is needed because the one from SetUp was mapped before the pieces blocked their
    // cells.
    const int r = field->AddRoute({11, 2, 1, 1}, field->CellCenter({11, 2}));
    int gone = 0;
    // Either end counts, since whether the ship is sunk or arrives depends on the pieces. What
    // matters is that it is reported once.
    field->Killed = [&](Enemy&) { ++gone; };
    field->Arrived = [&](Enemy&) { ++gone; };
    AddShip(*field, UnitType::Boat, {0, 2}, field->CellCenter({0, 2}), 1, r);
    AddShip(*field, static_cast<UnitType>(9), {0, 2}, field->CellCenter({0, 2}), 1, r);  // an empty row
    Step(600);
    EXPECT_EQ(gone, 1);  // the real Boat; the empty row has no hit points and never sails
}

}  // namespace
}  // namespace qv
