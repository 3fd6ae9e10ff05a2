#include "tides/tide_maze.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qv {
namespace {

TEST(TideMaze, DefaultSeaMapsAreManhattanAndPreviewIsRowFour) {
    TideMaze maze;
    TideMap surface, dive;
    maze.ComputeDistances(surface, std::nullopt, false);
    maze.ComputeDistances(dive, std::nullopt, true);
    for (int x = 0; x < TideMaze::Width; ++x)
        for (int y = 0; y < TideMaze::Height; ++y) {
            const int expected = std::abs(15 - x) + std::abs(4 - y);
            EXPECT_EQ(surface.At({x, y}), expected) << x << "," << y;
            EXPECT_EQ(dive.At({x, y}), expected) << x << "," << y;
        }
    const std::vector<Cell> route = maze.RouteCells(surface);
    ASSERT_EQ(route.size(), 16u);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(route[static_cast<size_t>(x)], (Cell{x, 4}));
    EXPECT_EQ(surface.At({-1, 4}), -1);
    EXPECT_EQ(TideMaze::TilesToHarbor(surface, {16, 4}), 0);
}

TEST(TideMaze, RocksTowersAndReefsBlockAsTheyShould) {
    TideMaze maze;
    maze.SetRock({14, 4}, true);
    maze.SetPiece({15, 3}, TidePiece::Tower);
    maze.SetPiece({15, 5}, TidePiece::Reef);
    TideMap surface, dive;
    maze.ComputeDistances(surface, std::nullopt, false);
    maze.ComputeDistances(dive, std::nullopt, true);
    // The exit's only open neighbour for surface ships is gone: nothing else reaches it.
    EXPECT_EQ(surface.At({14, 3}), -1);
    EXPECT_EQ(surface.At({0, 4}), -1);
    EXPECT_EQ(TideMaze::TilesToHarbor(surface, {0, 4}), 0);
    // Divers pass the reef: (15,5) is 1, (14,5) is 2, around the rock to (13,4) is 4.
    EXPECT_EQ(dive.At({15, 5}), 1);
    EXPECT_EQ(dive.At({14, 5}), 2);
    EXPECT_EQ(dive.At({13, 4}), 4);
    EXPECT_EQ(dive.At({14, 4}), -1);  // rock
    EXPECT_EQ(dive.At({15, 3}), -1);  // tower
}

struct StepCase {
    Cell from, heading, expected;
};

TEST(TideMaze, NextStepPrefersHeadingThenRightUpDownLeft) {
    TideMaze maze;  // exit (15, 4), no obstacles
    TideMap map;
    maze.ComputeDistances(map, std::nullopt, false);
    const StepCase cases[] = {
        {{5, 5}, {0, -1}, {5, 4}},   // heading is one of the two nearest
        {{5, 5}, {0, 1}, {6, 5}},    // heading is farther: Right beats Down
        {{5, 5}, {0, 0}, {6, 5}},
        {{5, 3}, {0, 0}, {6, 3}},    // Right beats Up
        {{15, 6}, {1, 0}, {15, 5}},  // off-board heading ignored; only Down is nearer
        {{15, 2}, {0, 0}, {15, 3}},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(maze.NextStep(map, c.from, c.heading), c.expected) << c.from.x << "," << c.from.y;
}

TEST(TideMaze, NextStepWithNoWayGoesTowardTheExitIgnoringWalls) {
    TideMaze maze;
    TideMap map;
    map.steps.fill(-1);
    EXPECT_EQ(maze.NextStep(map, {3, 7}, {1, 0}), (Cell{4, 7}));
    EXPECT_EQ(maze.NextStep(map, {15, 1}, {0, 0}), (Cell{15, 2}));
    EXPECT_EQ(maze.NextStep(map, {15, 6}, {0, 0}), (Cell{15, 5}));
}

TEST(TideMaze, PathCheckKeepsGatesAndShipsConnected) {
    TideMaze maze;
    // A wall across column 3 with one gap at row 4.
    for (int y = 0; y < 9; ++y)
        if (y != 4) maze.SetPiece({3, y}, TidePiece::Tower);
    // A pocket around (8, 8) whose only way out is (8, 7).
    maze.SetPiece({7, 8}, TidePiece::Tower);
    maze.SetPiece({9, 8}, TidePiece::Tower);

    struct Case {
        Cell cell;
        bool reef;
        std::vector<TideShipCell> ships;
        bool expected;
    };
    const Case cases[] = {
        {{3, 4}, true, {}, false},   // a reef closing the last surface path, though divers could pass
        {{3, 4}, false, {}, false},
        {{5, 4}, true, {}, true},
        {{8, 7}, false, {{{8, 8}, true}}, false},  // a tower cuts the diver's next cell off
        {{8, 7}, true, {{{8, 8}, true}}, true},    // a reef does not block the diver
        {{8, 7}, true, {{{8, 8}, false}}, false},  // but it does block a surface ship
        {{8, 7}, false, {{{8, 8}, false}}, false},
        {{8, 7}, false, {{{-1, 4}, false}}, true},  // a ship still off the board is not checked
    };
    for (const Case& c : cases)
        EXPECT_EQ(maze.LeavesAPath(c.cell, c.reef, c.ships), c.expected) << c.cell.x << "," << c.cell.y << " reef " << c.reef;
}

TEST(TideMaze, RoutePreviewFollowsTheMazeFromEveryGate) {
    TideMaze maze;
    maze.gates = {{0, 1}, {0, 7}};
    maze.exitCell = {15, 1};
    TideMap map;
    maze.ComputeDistances(map, std::nullopt, false);
    const std::vector<Cell> route = maze.RouteCells(map);
    // Gate (0,1): straight along row 1 (16 cells). Gate (0,7): Right along row 7
    // to column 15 (16 cells), then Down to (15,1) (6 more cells): heading Right
    // ties with Down only while both are nearer, and Right wins on heading.
    ASSERT_EQ(route.size(), 16u + 16u + 6u);
    EXPECT_EQ(route[16], (Cell{0, 7}));
    EXPECT_EQ(route[31], (Cell{15, 7}));
    EXPECT_EQ(route.back(), (Cell{15, 1}));
}

}  // namespace
}  // namespace qv
