/*
 * Checks the sea grid's path maps and the support that towers give on it. Small seas are drawn as
 * text rows, a route is added to the drawn target, and the tests then ask for distances, next
 * steps, goal cells and start cells. A route's maps are made when it is added, so cells must be
 * blocked before that call, and later changes show only in new routes. Tower boosts and slowing
 * likewise wait for RefreshSupport. One test compares the maps with a slow, independent
 * calculation.
 */
#include "battle/sea_field.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "battle/battle_rig.h"
#include "battle/fx.h"

namespace qv {
namespace {

using test::BattleTest;

class SeaFieldTest : public BattleTest {
protected:
    // Rows from the top (highest y) down: '#' blocked, 'r' reef, 'T' the target block cell.
    void Build(const std::vector<std::string>& rows, Vec3 origin = {10.0f, -5.0f, 0.0f}) {
        const int h = static_cast<int>(rows.size());
        const int w = static_cast<int>(rows[0].size());
        field = std::make_unique<SeaField>(w, h, origin);
        field->SetUnitsRoot(GameObject::Create("Units"));
        for (int row = 0; row < h; ++row) {
            for (int x = 0; x < w; ++x) {
                // Text runs downwards while y runs upwards, so the row is flipped: in a sea of 5
                // rows, text row 0 is y = 4 and row 4 is y = 0.
                const Cell c{x, h - 1 - row};
                const char ch = rows[row][x];
                // A reef is a blocked cell with a second mark. Surface ships look at the first,
                // and the mark opens the cell to divers again.
                if (ch == '#' || ch == 'r' || ch == 'T') field->Blocked.Set(c, true);
                if (ch == 'r') field->Reef.Set(c, true);
                if (ch == 'T') target = c;
            }
        }
        // This comes after the loops because the distance maps are built here from the cells as
        // they stand.
        route = field->AddRoute({target.x, target.y, 1, 1}, field->CellCenter(target));
    }

    // A ship of the type that only NextStep and the distance lookups read.
    Enemy* Ship(UnitType type, int shipRoute) {
        // The ship is not entered in the field's list and never sails. It has just the two values
        // that the lookups need.
        Enemy* ship = GameObject::Create("Ship")->AddComponent<Enemy>();
        ship->Def = Defs::Enemy(type);
        ship->Route = shipRoute;
        return ship;
    }

    std::unique_ptr<SeaField> field;
    Cell target;
    int route = -1;
};

// Distances around the lone target (2, 2) of an open 5 x 5 sea are |dx| + |dy| - 1.
TEST_F(SeaFieldTest, NextStepPrefersHeadingThenRightUpDownLeftAndOnlyStrictlyNearer) {
    Build({".....", ".....", "..T..", ".....", "....."});
    const Enemy* boat = Ship(UnitType::Boat, route);
    struct Case {
        Cell from, heading, want;
    };
    // Worked case: from (3, 3) the cells (3, 2) and (2, 3) are both goals at distance 0. Without a
    // heading the fixed order Right, Up, Down, Left picks (3, 2), and heading Left picks (2, 3).
    // Neighbours are compared with each other and not with the ship's own cell, which is why a
    // ship on a goal still gets a step.
    const Case cases[] = {
        {{3, 3}, {0, 0}, {3, 2}},   // Down and Left tie at 0: Down comes first
        {{3, 3}, {-1, 0}, {2, 3}},  // the heading wins the tie
        {{3, 3}, {1, 0}, {3, 2}},   // a heading that is no nearer loses to a strictly nearer cell
        {{1, 1}, {0, 0}, {2, 1}},   // Right before Up
        {{1, 1}, {0, 1}, {1, 2}},
        {{3, 2}, {-1, 0}, {4, 2}},  // from a goal the step may lead away; the target cell itself is blocked
        {{4, 4}, {0, 1}, {4, 3}},   // off-board cells are ignored
        {{0, 0}, {0, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        const Cell got = field->NextStep(*boat, c.from, c.heading);
        EXPECT_EQ(got, c.want) << "from " << c.from.x << "," << c.from.y << " heading " << c.heading.x << ","
                               << c.heading.y;
    }
}

TEST_F(SeaFieldTest, SurfaceAndDivingMapsAndTheirShipLookups) {
    // The target's only open side is the corridor; the reef at (5, 2) closes it for surface ships.
    Build({".......",
           ".#####.",
           ".#T..r.",
           ".#####.",
           "......."});
    const Enemy* boat = Ship(UnitType::Boat, route);
    const Enemy* kraken = Ship(UnitType::Kraken, route);
    struct Case {
        Cell c;
        int surface, dive;
    };
    // The diver's way from (0, 2) goes down to the bottom row, along it to (6, 0), up to (6, 2)
    // and over the reef: 2 + 6 + 2 + 3 = 13. Blocked and off-board cells read -1 on both maps.
    const Case cases[] = {
        {{3, 2}, 0, 0},  {{4, 2}, 1, 1},   {{5, 2}, -1, 2},  {{6, 2}, -1, 3},  {{6, 0}, -1, 5},
        {{6, 4}, -1, 5}, {{3, 0}, -1, 8},  {{0, 2}, -1, 13}, {{2, 2}, -1, -1}, {{1, 2}, -1, -1},
        {{7, 2}, -1, -1},  // off the board
    };
    for (const Case& c : cases) {
        // DistanceOnRoute reads the surface map, so it says -1 behind the reef even where a diver
        // has a way.
        EXPECT_EQ(field->DistanceOnRoute(route, c.c), c.surface) << c.c.x << "," << c.c.y;
        // TilesToGoal gives 0 for a cell with no way, the same as for a goal. A caller that must
        // tell them apart needs DistanceOnRoute or IsGoalCell.
        EXPECT_FLOAT_EQ(field->TilesToGoal(*boat, c.c), c.surface < 0 ? 0.0f : static_cast<float>(c.surface));
        EXPECT_FLOAT_EQ(field->TilesToGoal(*kraken, c.c), c.dive < 0 ? 0.0f : static_cast<float>(c.dive));
    }
    // A diver walks down its own map; a surface ship with no way waits where it is.
    EXPECT_EQ(field->NextStep(*kraken, {6, 0}, {0, 0}), (Cell{6, 1}));
    // Same cell and heading as the diver above, but this ship's map has no way from here, so it
    // gets its own cell back.
    EXPECT_EQ(field->NextStep(*boat, {6, 0}, {0, 0}), (Cell{6, 0}));
    EXPECT_TRUE(field->IsReef({5, 2}));
    EXPECT_FALSE(field->IsReef({3, 3}));
    EXPECT_FALSE(field->IsReef({-1, 2}));
    EXPECT_TRUE(field->IsGoalCell(*boat, {3, 2}));
    EXPECT_FALSE(field->IsGoalCell(*boat, {4, 2}));

    // A reef cuts only the surface way; a tower on the same cell cuts both.
    field->Reef.Set({5, 2}, false);
    // The second route sees the changed cell: (4, 2) is still one step from the goal, while (6, 2)
    // is now cut off for divers too.
    const int walled = field->AddRoute({2, 2, 1, 1}, {});
    const Enemy* diver = Ship(UnitType::Kraken, walled);
    EXPECT_FLOAT_EQ(field->TilesToGoal(*diver, {4, 2}), 1.0f);
    EXPECT_FLOAT_EQ(field->TilesToGoal(*diver, {6, 2}), 0.0f);
    EXPECT_EQ(field->NextStep(*diver, {6, 2}, {-1, 0}), (Cell{6, 2}));
    // The first route keeps the maps made when it was added.
    EXPECT_FLOAT_EQ(field->TilesToGoal(*kraken, {6, 2}), 3.0f);
}

TEST_F(SeaFieldTest, EveryReachableCellHasANeighbourOneNearerAndNoneNearerStill) {
    Build({"..........",
           ".####.###.",
           ".#......#.",
           ".#.T#.#.r.",
           ".#..r.#...",
           ".###.##.#.",
           ".........."});
    // Both kinds of ship are walked over the same sea, since each uses its own map and the reefs
    // open extra ways for the diver.
    for (const Enemy* ship : {Ship(UnitType::Boat, route), Ship(UnitType::Kraken, route)}) {
        const bool diving = ship->Def.divesUnderReefs;
        Grid<int> map;
        // The goals and the map are worked out again here through the public calls, so the loop
        // below also checks that the route's stored maps agree with them.
        std::vector<Cell> goals = field->OpenCellsAround({target.x, target.y, 1, 1}, diving);
        field->Distances(map, goals, diving);
        int reachable = 0;
        for (int x = 0; x < field->Width(); ++x) {
            for (int y = 0; y < field->Height(); ++y) {
                const int d = map.Get({x, y}, -1);
                // Unreachable cells (-1) and goals (0) are skipped, because neither has a
                // neighbour that is one nearer.
                if (d <= 0) continue;
                ++reachable;
                int lowest = INT_MAX;
                for (Cell dir : SeaField::Directions) {
                    // Off-board neighbours read as -1 and drop out in the next test, just like
                    // blocked ones.
                    const int v = map.Get(Cell{x, y} + dir, -1);
                    if (v >= 0 && v < lowest) lowest = v;
                }
                EXPECT_EQ(lowest, d - 1) << x << "," << y;
                // Following the steps reaches a goal in exactly d steps.
                Cell at{x, y};
                // The walk starts without a heading and then passes on its last move, as a sailing
                // ship would. A heading may pick among equal cells but must never lengthen the
                // way.
                Cell heading{0, 0};
                for (int i = 0; i < d; ++i) {
                    const Cell next = field->NextStep(*ship, at, heading);
                    EXPECT_EQ(map.Get(next, -1), map.Get(at, -1) - 1);
                    heading = next - at;
                    at = next;
                }
                EXPECT_TRUE(field->IsGoalCell(*ship, at));
            }
        }
        // Guards against an empty map, on which the checks above would pass without having run.
        EXPECT_GT(reachable, 20);
    }
}

TEST_F(SeaFieldTest, OpenCellsAroundABlockInWalkOrderAndReefGoalsForDiversOnly) {
    Build({"....", "....", "....", "T..."});
    // A 2 x 2 block at (1, 1): rows from the bottom, x rising, each cell's neighbours Right, Up, Down, Left.
    const std::vector<Cell> around{{1, 0}, {0, 1}, {3, 1}, {2, 0}, {1, 3}, {0, 2}, {3, 2}, {2, 3}};
    EXPECT_EQ(field->OpenCellsAround({1, 1, 2, 2}, false), around);

    // (3, 1) becomes a reef and (0, 2) plain blocked, so the first drops out for surface ships
    // only and the second for both.
    field->Blocked.Set({3, 1}, true);
    field->Reef.Set({3, 1}, true);
    field->Blocked.Set({0, 2}, true);
    const std::vector<Cell> surface{{1, 0}, {0, 1}, {2, 0}, {1, 3}, {3, 2}, {2, 3}};
    const std::vector<Cell> diving{{1, 0}, {0, 1}, {3, 1}, {2, 0}, {1, 3}, {3, 2}, {2, 3}};
    EXPECT_EQ(field->OpenCellsAround({1, 1, 2, 2}, false), surface);
    EXPECT_EQ(field->OpenCellsAround({1, 1, 2, 2}, true), diving);

    const int r = field->AddRoute({1, 1, 2, 2}, {});
    // Build has already taken route 0.
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(field->IsGoalCell(*Ship(UnitType::Kraken, r), {3, 1}));
    // A Siren does not dive, so the reef cell is no goal for it.
    EXPECT_FALSE(field->IsGoalCell(*Ship(UnitType::Siren, r), {3, 1}));
}

TEST_F(SeaFieldTest, StartCellIsTheNearestOpenCellAroundHomeFirstOfEquals) {
    // Home (2, 2) at the top, target (2, 0) at the bottom, (2, 1) blocked between them.
    Build({".....", "..#..", "..T.."});
    const CellRect home{2, 2, 1, 1};
    // Home is blocked after the route was made. The search looks at the cells around it and not at
    // home itself.
    field->Blocked.Set({2, 2}, true);
    // Right (3, 2) and Left (1, 2) are both 2 steps away: Right comes first.
    EXPECT_EQ(field->StartCellNear(home, route), (std::optional<Cell>{Cell{3, 2}}));
    // A route that does not exist gives no start cell.
    EXPECT_EQ(field->StartCellNear(home, 7), std::nullopt);
}

TEST_F(SeaFieldTest, AWalledInTargetLeavesNoGoalsAndShipsWait) {
    Build({".....", ".###.", ".#T#.", ".###.", "....."});
    const Enemy* boat = Ship(UnitType::Boat, route);
    // With no goal to start from, nothing on the board gets a distance, not even the open outer
    // ring.
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) EXPECT_EQ(field->DistanceOnRoute(route, {x, y}), -1);
    EXPECT_EQ(field->StartCellNear({0, 0, 1, 1}, route), std::nullopt);
    // The heading points at an open cell, but a heading alone never moves a ship that has no way.
    EXPECT_EQ(field->NextStep(*boat, {0, 0}, {1, 0}), (Cell{0, 0}));
    EXPECT_FLOAT_EQ(field->TilesToGoal(*boat, {0, 0}), 0.0f);
}

// Cells, rectangles and route numbers that come from stored data or stale ships.
TEST_F(SeaFieldTest, OutOfRangeCellsRectsAndRoutesAreHarmless) {
    Build({"...", ".T.", "..."});
    // The rectangle reaches from far below zero to far above the board, so the loop has to be cut
    // to the board before it runs.
    field->SetBlock({INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX}, true);
    EXPECT_TRUE(field->Blocked.Get({0, 0}));
    EXPECT_TRUE(field->Blocked.Get({2, 2}));
    // x and y run from -5 to 0, so (0, 0) is the one board cell that is cleared.
    field->SetBlock({-5, -5, 6, 6}, false);
    EXPECT_FALSE(field->Blocked.Get({0, 0}));
    EXPECT_TRUE(field->Blocked.Get({1, 1}));
    EXPECT_FALSE(field->Blocked.Get({99, -3}));
    // A write off the board is dropped, and a read there gives false.
    field->Blocked.Set({99, -3}, true);
    field->Reef.Set({-1, 0}, true);
    EXPECT_FALSE(field->IsReef({-1, 0}));
    // The far edge, start plus size, does not fit in an int. The answer must still be an empty
    // list.
    EXPECT_TRUE(field->OpenCellsAround({INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX}, true).empty());
    // The rectangle lies wholly left of the board, at x = -3 to -1. Its last cell touches (0, 0),
    // which was cleared above and so is the one open neighbour.
    EXPECT_EQ(field->OpenCellsAround({-3, 0, 3, 1}, false), (std::vector<Cell>{{0, 0}}));

    // A ship may still hold a number whose route is gone. Each lookup must then answer as for a
    // cell with no way.
    for (int bad : {-1, 5, INT_MAX}) {
        const Enemy* boat = Ship(UnitType::Boat, bad);
        EXPECT_EQ(field->NextStep(*boat, {0, 0}, {1, 0}), (Cell{0, 0}));
        EXPECT_FLOAT_EQ(field->TilesToGoal(*boat, {0, 0}), 0.0f);
        EXPECT_FALSE(field->IsGoalCell(*boat, {0, 0}));
        EXPECT_EQ(field->DistanceOnRoute(bad, {0, 0}), -1);
    }
    field->ClearRoutes();
    // Clearing also restarts the numbering at 0.
    EXPECT_EQ(field->AddRoute({1, 1, 1, 1}, {}), 0);
}

TEST_F(SeaFieldTest, LighthousesGiveTheLargestBoostToShootersOfTheirTeamInRange) {
    Build({"..........", "..........", ".........T"}, {0.0f, 0.0f, 0.0f});
    const int team = 1;
    Tower* cannon = AddTower(*field, TowerType::Cannon, {5, 1}, team);
    AddTower(*field, TowerType::Lighthouse, {4, 1}, team, 1);  // boost 0.3
    AddTower(*field, TowerType::Lighthouse, {6, 1}, team, 2);  // boost 0.3 x 1.4, range 1.76
    // This gun is about 1.41 from both lighthouses and so within their ranges, which leaves the
    // team as the reason it gets nothing.
    Tower* rival = AddTower(*field, TowerType::Cannon, {5, 0}, 2);
    // Right below a lighthouse of its own team, but it does not shoot, so it gets no boost.
    Tower* pool = AddTower(*field, TowerType::Whirlpool, {4, 0}, team);
    Tower* far = AddTower(*field, TowerType::Bell, {8, 1}, team);  // 2 from the level-2 lighthouse
    field->RefreshSupport();

    // Boosts do not add up: of 0.3 and 0.42 the larger counts, so the factor is 1.42 and not 1.72.
    const float levelTwo = 1.0f + 0.3f * (1.0f + 0.4f * 1.0f * 1.0f);
    EXPECT_FLOAT_EQ(field->TowerBoost(*cannon), levelTwo);
    EXPECT_FLOAT_EQ(field->TowerBoost(*rival), 1.0f);
    EXPECT_FLOAT_EQ(field->TowerBoost(*pool), 1.0f);
    EXPECT_FLOAT_EQ(field->TowerBoost(*far), 1.0f);
    EXPECT_FLOAT_EQ(cannon->Damage(), 20.0f * levelTwo);

    // Exactly at the range counts as inside.
    Tower* edgeLight = AddTower(*field, TowerType::Lighthouse, {0, 2}, 3);
    Tower* edgeGun = AddTower(*field, TowerType::Harpoon, {1, 2}, 3);
    // The range is measured between the objects' positions, so moving them sets an exact distance
    // of 1.6 that whole cells could not give.
    edgeLight->transform.SetPosition({0.0f, 0.0f, 0.0f});
    edgeGun->transform.SetPosition({1.6f, 0.0f, 0.0f});
    // Not before the next refresh.
    EXPECT_FLOAT_EQ(field->TowerBoost(*edgeGun), 1.0f);
    field->RefreshSupport();
    EXPECT_FLOAT_EQ(field->TowerBoost(*edgeGun), 1.3f);

    // A destroyed lighthouse leaves the list at the refresh and its boost goes.
    const std::size_t before = field->Towers.size();
    edgeLight->gameObject.Destroy();
    // The boost is a stored value. It outlives its lighthouse until the next refresh works it out
    // again.
    EXPECT_FLOAT_EQ(field->TowerBoost(*edgeGun), 1.3f);
    field->RefreshSupport();
    EXPECT_EQ(field->Towers.size(), before - 1);
    EXPECT_FLOAT_EQ(field->TowerBoost(*edgeGun), 1.0f);
}

TEST_F(SeaFieldTest, TheStrongestSlowingTowerOfTheShipsTargetTeamInRangeCounts) {
    Build({"..........", "..........", ".........T"}, {0.0f, 0.0f, 0.0f});
    Enemy* boat = AddShip(*field, UnitType::Boat, {5, 1}, field->CellCenter({5, 1}), 1, route);
    // With no slowing tower the factor is 1, which is full speed.
    EXPECT_FLOAT_EQ(field->SpeedFactorFor(*boat), 1.0f);

    AddTower(*field, TowerType::Whirlpool, {4, 1}, 2);  // another team: no effect
    field->RefreshSupport();
    EXPECT_FLOAT_EQ(field->SpeedFactorFor(*boat), 1.0f);

    AddTower(*field, TowerType::Whirlpool, {5, 2}, 1);
    // Level 3 raises the slow to 0.35 x 1.5 = 0.525, above the 0.35 of the level 1 Whirlpool
    // beside the ship.
    Tower* wyrm = AddTower(*field, TowerType::Wyrm, {6, 0}, 1, 3);
    Tower* away = AddTower(*field, TowerType::Whirlpool, {9, 1}, 1, 3);  // 4 away, range 2.4
    field->RefreshSupport();
    const float wyrmSlow = 0.35f * (1.0f + 0.25f * 1.0f * 2.0f);
    EXPECT_FLOAT_EQ(wyrm->Slow(), wyrmSlow);
    // Just the strongest slow is taken, giving 0.475. Adding both would leave 0.125.
    EXPECT_FLOAT_EQ(field->SpeedFactorFor(*boat), 1.0f - wyrmSlow);
    EXPECT_FLOAT_EQ(away->Range(), 2.0f * 1.2f);
}

TEST_F(SeaFieldTest, HealingPulseHealsTheSpringsSideAndAlwaysRaisesTheEvent) {
    Build({"..........", "..........", ".........T"}, {0.0f, 0.0f, 0.0f});
    int pulses = 0;
    float pulseShare = 0.0f;
    field->SpringPulse = [&](Tower&, float share) {
        ++pulses;
        pulseShare = share;
    };
    Tower* spring = AddTower(*field, TowerType::Spring, {1, 1}, 4);
    // The ship sails against team 9 and belongs to team 8, so the spring of team 4 has no reason
    // to heal it.
    Enemy* stranger = AddShip(*field, UnitType::Boat, {2, 1}, field->CellCenter({2, 1}), 9, route, 8);
    stranger->TakeDamage(30.0f);
    auto rings = [&] {
        int n = 0;
        // Healing rings are counted by name among the children of the units root, where the towers
        // and ships also hang.
        for (GameObject* child : field->UnitsRoot()->Children())
            if (child->Name() == "Fx") ++n;
        return n;
    };
    field->HealAround(*spring, 0.06f);
    // The event is raised although nobody was healed. The ring appears only when a ship was.
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(rings(), 0);
    EXPECT_FLOAT_EQ(stranger->Hp, 30.0f);

    Enemy* friendly = AddShip(*field, UnitType::Kraken, {2, 2}, field->CellCenter({2, 2}), 9, route, 4);
    friendly->TakeDamage(50.0f);
    field->HealAround(*spring, 0.06f);
    EXPECT_EQ(pulses, 2);
    EXPECT_FLOAT_EQ(pulseShare, 0.06f);
    EXPECT_EQ(rings(), 1);
    // The share is taken from the full 120 hit points and not from the 70 left, so the pulse gives
    // 7.2.
    EXPECT_FLOAT_EQ(friendly->Hp, 70.0f + 120.0f * 0.06f);
    // Half of 120 would lift 77.2 to 137.2, so the result is cut at the maximum.
    field->HealAround(*spring, 0.5f);
    EXPECT_FLOAT_EQ(friendly->Hp, 120.0f);  // never above the maximum
}


// Ships destroyed with their scene and never reported stay listed only for a while.
TEST_F(SeaFieldTest, ShipsDestroyedWithoutAReportDoNotPileUpInTheList) {
    Build({".....", "..T.."});
    std::vector<Handle<Enemy>> kept;
    for (int i = 0; i < 1000; ++i) {
        Enemy* ship = AddShip(*field, UnitType::Boat, {0, 0}, field->CellCenter({0, 0}), 1, route);
        // One ship in 100 lives on, ten in all. The others are destroyed without EnemyKilled or
        // EnemyEscaped, so the field has to notice by itself that they are gone.
        if (i % 100 == 0) kept.emplace_back(ship);
        else ship->gameObject.Destroy();
        EXPECT_LE(field->Enemies().size(), 200u);
    }
    std::vector<Handle<Enemy>> live;
    // Some destroyed ships may still be listed at the end, so empty handles are skipped before
    // comparing. The clean-up must keep the living ships and their order.
    for (const Handle<Enemy>& h : field->Enemies())
        if (!h.IsNone()) live.push_back(h);
    ASSERT_EQ(live.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(live[i].Id(), kept[i].Id());
}


// On a scattered sea of 54 x 36 the maps agree with a plain relaxation to a fixed point.
TEST_F(SeaFieldTest, DistanceMapsMatchARelaxationOnAScatteredSea) {
    constexpr int W = 54;
    constexpr int H = 36;
    SeaField sea(W, H, {});
    // A fixed seed gives the same sea on each run, so a failure can be repeated.
    std::mt19937 rng(123);
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            const unsigned roll = rng() % 10;
            // Rolls 0 to 2 block about three cells in ten, and roll 0 also makes the cell a reef,
            // so about a third of the blocked cells are open to divers.
            if (roll < 3) sea.Blocked.Set({x, y}, true);
            if (roll == 0) sea.Reef.Set({x, y}, true);
        }
    }
    // Open goals, a repeated one, one off the board and a blocked one.
    std::vector<Cell> goals{{0, 0}, {53, 35}, {20, 10}, {20, 10}, {-1, 4}, {54, 0}};
    for (Cell g : {Cell{0, 0}, Cell{53, 35}, Cell{20, 10}}) sea.Blocked.Set(g, false);
    // Blocked without a reef mark, so this goal must be ignored on both maps.
    sea.Blocked.Set({30, 30}, true);
    sea.Reef.Set({30, 30}, false);
    goals.push_back({30, 30});
    for (bool diving : {false, true}) {
        auto passable = [&](int x, int y) {
            return x >= 0 && x < W && y >= 0 && y < H &&
                   (!sea.Blocked.Get({x, y}) || (diving && sea.Reef.Get({x, y})));
        };
        // The expected map is flat, with x * H + y as the index, and -1 means not reached yet.
        std::vector<int> want(W * H, -1);
        for (Cell g : goals)
            if (passable(g.x, g.y)) want[g.x * H + g.y] = 0;
        // Each pass lowers cells from their neighbours until a pass changes nothing. This is slow
        // but needs no queue, so it cannot share an ordering mistake with the code it checks.
        for (bool changed = true; changed;) {
            changed = false;
            for (int x = 0; x < W; ++x) {
                for (int y = 0; y < H; ++y) {
                    if (!passable(x, y)) continue;
                    const int pairs[4][2] = {{x + 1, y}, {x, y + 1}, {x, y - 1}, {x - 1, y}};
                    for (const auto& n : pairs) {
                        if (!passable(n[0], n[1])) continue;
                        const int v = want[n[0] * H + n[1]];
                        int& here = want[x * H + y];
                        if (v >= 0 && (here < 0 || v + 1 < here)) {
                            here = v + 1;
                            changed = true;
                        }
                    }
                }
            }
        }
        // The grid starts without a size, and Distances has to give it the sea's.
        Grid<int> got;
        sea.Distances(got, goals, diving);
        ASSERT_EQ(got.Width(), W);
        ASSERT_EQ(got.Height(), H);
        // Differences are counted and reported once, not cell by cell over 1944 cells. The
        // fallback of -2 never equals an expected value, so a cell missing from the map counts as
        // wrong.
        int mismatches = 0;
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y) mismatches += got.Get({x, y}, -2) != want[x * H + y] ? 1 : 0;
        EXPECT_EQ(mismatches, 0) << (diving ? "diving" : "surface");
    }
}

}  // namespace
}  // namespace qv
