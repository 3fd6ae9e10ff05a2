#include "battle/facing.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Pictures point up: facing (dx, dy) is atan2(dy, dx) in degrees minus 90.
TEST(FacingTest, TowardADirectionAndTurningTheShorterWay) {
    struct Toward {
        float dx, dy, want;
    };
    const Toward towards[] = {{0, 1, 0}, {1, 0, -90}, {-1, 0, 90}, {0, -1, -180}, {1, 1, -45}, {-1, -1, -225}};
    for (const Toward& t : towards) EXPECT_NEAR(Facing::Toward(t.dx, t.dy), t.want, 1e-4f) << t.dx << "," << t.dy;

    struct Turn {
        float from, to, most, want;
    };
    const Turn turns[] = {
        {0, -90, 5, -5},        // clockwise when that is shorter
        {170, -170, 10, 180},   // across the half turn, not back round the long way
        {170, -170, 30, -170},  // close enough: lands on the target exactly
        {-225, 90, 20, -245},   // -225 and 135 are one direction; 90 is 45 further clockwise
        {720, 0, 1, 0},         // whole turns apart: already there, and set to the target
        {10, 350, 5, 5},
    };
    for (const Turn& t : turns)
        EXPECT_NEAR(Facing::TurnToward(t.from, t.to, t.most), t.want, 1e-4f) << t.from << " to " << t.to;
}

}  // namespace
}  // namespace qv
