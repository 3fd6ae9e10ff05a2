// Routes released and handed out again, and ships listed by the team they
// sail against, which is what towers walk on a sea field.
#include <gtest/gtest.h>

#include <vector>

#include "battle/sea_field.h"
#include "battle_rig.h"

namespace qv::test {
namespace {

// Both objects are made anew for each test, so route numbers start again at 0 and no ship is
// carried over from another test.
class SeaFieldTeamsTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        unitsRoot = GameObject::Create("Units");
        field = std::make_unique<SeaField>(12, 8, Vec3{});
        field->SetUnitsRoot(unitsRoot);
    }
    // The target is one cell in row 3. Its own cell is not set as blocked here, so the cells
    // beside it are the goals.
    int Route(int x) { return field->AddRoute({x, 3, 1, 1}, field->CellCenter({x, 3})); }

    GameObject* unitsRoot = nullptr;
    std::unique_ptr<SeaField> field;
};

TEST_F(SeaFieldTeamsTest, AReleasedRouteReadsUnreachableAndItsIndexIsHandedOutAgain) {
    const int a = Route(2), b = Route(6), c = Route(10);
    ASSERT_EQ(field->RouteCount(), 3);
    ASSERT_GE(field->DistanceOnRoute(b, {0, 0}), 0);
    // The middle route is released while its neighbours stay: a and c keep their numbers, because
    // ships hold a route by index.
    field->ReleaseRoute(b);
    EXPECT_EQ(field->DistanceOnRoute(b, {0, 0}), -1);
    EXPECT_GE(field->DistanceOnRoute(a, {0, 0}), 0);
    EXPECT_GE(field->DistanceOnRoute(c, {0, 0}), 0);
    EXPECT_EQ(Route(4), b);
    EXPECT_EQ(field->DistanceOnRoute(b, {4, 2}), 0);  // the new target's goal cell
    // Released routes at the end shrink the list.
    field->ReleaseRoute(c);
    // With c gone the list ends at b, so this release trims it down to a alone.
    field->ReleaseRoute(b);
    EXPECT_EQ(field->RouteCount(), 1);
    // A negative number and one past the end are both ignored.
    field->ReleaseRoute(-1);
    field->ReleaseRoute(7);
    EXPECT_EQ(field->RouteCount(), 1);
}

TEST_F(SeaFieldTeamsTest, ShipsAreListedByTargetTeamInListOrderUntilTakenOff) {
    const int route = Route(10);
    std::vector<Enemy*> ships;
    // i % 2 is the target team, so ships 0, 2 and 4 go to team 0 and ships 1, 3 and 5 to team 1.
    for (int i = 0; i < 6; ++i) ships.push_back(AddShip(*field, UnitType::Boat, {0, i}, field->CellCenter({0, i}), i % 2, route));
    const auto ids = [&](int team) {
        std::vector<ObjectId> out;
        for (const Handle<Enemy>& h : field->Targeting(team)) out.push_back(h.Id());
        return out;
    };
    EXPECT_EQ(ids(0), (std::vector<ObjectId>{ships[0]->Id(), ships[2]->Id(), ships[4]->Id()}));
    EXPECT_EQ(ids(1), (std::vector<ObjectId>{ships[1]->Id(), ships[3]->Id(), ships[5]->Id()}));
    // A team that no ship sails against gives an empty list, not an error.
    EXPECT_TRUE(ids(7).empty());
    field->EnemyKilled(*ships[2]);
    // A ship that gets through is taken off just like a sunk one, and the order of the rest stays.
    field->EnemyEscaped(*ships[5]);
    EXPECT_EQ(ids(0), (std::vector<ObjectId>{ships[0]->Id(), ships[4]->Id()}));
    EXPECT_EQ(ids(1), (std::vector<ObjectId>{ships[1]->Id(), ships[3]->Id()}));
    field->ClearEnemies();
    EXPECT_TRUE(ids(0).empty());
}

TEST_F(SeaFieldTeamsTest, ATowerShootsOnlyShipsSailingAgainstItsTeam) {
    const int route = Route(11);
    Tower* tower = AddTower(*field, TowerType::Cannon, {5, 5}, 1);
    // Both ships are one cell diagonally from the tower, and this one is closer to its goal (5
    // steps against 7). It would be shot first if teams were not compared.
    Enemy* other = AddShip(*field, UnitType::Boat, {6, 4}, field->CellCenter({6, 4}), 2, route);
    Enemy* mine = AddShip(*field, UnitType::Boat, {4, 4}, field->CellCenter({4, 4}), 1, route);
    const float otherHp = other->Hp, mineHp = mine->Hp;
    // The ship may be sunk and destroyed within the 90 frames, so it is looked up through a handle
    // afterwards, not through the raw pointer.
    const Handle<Enemy> otherShip(other), mineShip(mine);
    Step(90);
    // The ship against the tower's team is hit (or already sunk); the other is untouched.
    ASSERT_TRUE(otherShip.Get());
    EXPECT_EQ(otherShip.Get()->Hp, otherHp);
    EXPECT_TRUE(!mineShip.Get() || mineShip.Get()->Hp < mineHp);
    (void)tower;
}

}  // namespace
}  // namespace qv::test
