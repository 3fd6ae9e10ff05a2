/*
 * Draws long runs from the shared generator and checks the bounds of single values and the
 * evenness of the whole. Each test seeds first, so its draws repeat from run to run and the
 * statistical checks do not fail by chance.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace qv {
namespace {

TEST(Random, SeedRepeatsTheSequence) {
    Random::Seed(42);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Value());
    Random::Seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Value(), first[i]);
}

TEST(Random, IntRangeExcludesItsTopAndSpreadsEvenly) {
    Random::Seed(1);
    std::array<int, 10> counts{};
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        const int v = Random::Range(3, 13);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 13);
        ++counts[v - 3];
    }
    // The mean is 10000 and the standard deviation about 95, so the margin of 1000 is wide for an
    // even generator.
    for (int c : counts) EXPECT_NEAR(c, kDraws / 10, kDraws / 100);  // within 10 % of the mean
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed int range gives its first argument, while the float version below
    // accepts reversed bounds.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(-4, -3), -4);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range, 4294967295, does not fit in an int.
        const int wide = Random::Range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
    }
}

TEST(Random, FloatsStayInsideTheirBounds) {
    Random::Seed(2);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float r = Random::Range(-2.5f, 7.0f);
        ASSERT_GE(r, -2.5f);
        ASSERT_LE(r, 7.0f);
        const float reversed = Random::Range(1.0f, -1.0f);
        ASSERT_GE(reversed, -1.0f);
        ASSERT_LE(reversed, 1.0f);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, PointsFillTheUnitDisc) {
    Random::Seed(3);
    std::array<int, 4> quadrants{};
    int inner = 0;  // within radius 1/2: a quarter of the area
    constexpr int kDraws = 40000;
    for (int i = 0; i < kDraws; ++i) {
        const Vec2 p = Random::InsideUnitCircle();
        ASSERT_LE(p.SqrLength(), 1.0f);
        ++quadrants[(p.x >= 0.0f ? 1 : 0) + (p.y >= 0.0f ? 2 : 0)];
        if (p.SqrLength() <= 0.25f) ++inner;
    }
    for (int q : quadrants) EXPECT_NEAR(q, kDraws / 4, kDraws / 40);
    // Picking the radius evenly would put half the points in here, 20000 instead of 10000.
    EXPECT_NEAR(inner, kDraws / 4, kDraws / 40);
}

}  // namespace
}  // namespace qv
