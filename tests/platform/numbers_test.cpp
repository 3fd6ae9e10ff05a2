/*
 * Checks rounding and conversion to int where plain C++ gives surprising or undefined results:
 * exact halves, values outside the int range, infinities and NaN. Most cases sit in tables of
 * input and expected output, with the boundary values next to their neighbours.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace qv::num {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct FloatCase {
    float in;
    float out;
};

TEST(Numbers, RoundHalfEvenTakesTheEvenNeighbourOnlyAtExactHalves) {
    // 0.49999997f catches rounding by adding 0.5, which would give 1. At 8388607.5f halves are the
    // finest step a float has left, and the tie still goes to the even 8388608.
    const FloatCase cases[] = {
        {0.5f, 0.0f},          {1.5f, 2.0f},           {2.5f, 2.0f},          {3.5f, 4.0f},
        {-0.5f, 0.0f},         {-1.5f, -2.0f},         {-2.5f, -2.0f},        {0.49999997f, 0.0f},
        {2.5000002f, 3.0f},    {-2.5000002f, -3.0f},   {1.4999999f, 1.0f},    {-0.3f, 0.0f},
        {-0.7f, -1.0f},        {8388607.5f, 8388608.0f}, {8388606.5f, 8388606.0f}, {16777218.0f, 16777218.0f},
        {1e20f, 1e20f},        {-7.0f, -7.0f},
    };
    for (const FloatCase& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    // NaN is not equal even to itself, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(RoundHalfEven(kNaN)));
    EXPECT_EQ(RoundHalfEven(-kInf), -kInf);
}

struct IntCase {
    float in;
    int round;
    int floor;
    int ceil;
};

TEST(Numbers, FloatToIntConversionsSaturateAndMapNaNToZero) {
    // Casting a float outside the int range is undefined in C++, so the limits must be tested
    // before the cast. INT_MAX itself is no float: the step after 2147483520 is already 2^31.
    const IntCase cases[] = {
        {2.5f, 2, 2, 3},
        {-2.5f, -2, -3, -2},
        {-0.5f, 0, -1, 0},
        {1.0000001f, 1, 1, 2},
        {2147483520.0f, 2147483520, 2147483520, 2147483520},  // largest float below 2^31
        {2147483648.0f, INT_MAX, INT_MAX, INT_MAX},
        {-2147483648.0f, INT_MIN, INT_MIN, INT_MIN},
        {-3e9f, INT_MIN, INT_MIN, INT_MIN},
        {kInf, INT_MAX, INT_MAX, INT_MAX},
        {-kInf, INT_MIN, INT_MIN, INT_MIN},
        {kNaN, 0, 0, 0},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(RoundToInt(c.in), c.round) << c.in;
        EXPECT_EQ(FloorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(CeilToInt(c.in), c.ceil) << c.in;
    }
}

TEST(Numbers, DoubleConversions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(RoundToInt(2.5), 2);
    // Both neighbours are equally near, and -4 is the even one.
    EXPECT_EQ(RoundToInt(-3.5), -4);
    EXPECT_EQ(RoundToInt(0.49999999999999994), 0);  // adding 0.5 would give 1
    EXPECT_EQ(RoundToInt(4503599627370497.0), INT_MAX);
    EXPECT_EQ(RoundToInt(nan), 0);
    // However small, a negative fraction lies below zero, so its floor is -1.
    EXPECT_EQ(FloorToInt(-1e-300), -1);
    EXPECT_EQ(FloorToInt(-2147483648.5), INT_MIN);
    // ClampToInt truncates like a cast but never overflows.
    EXPECT_EQ(ClampToInt(-2.9), -2);
    EXPECT_EQ(ClampToInt(2.9), 2);
    // Cutting the fraction first gives exactly INT_MIN, so this value still fits.
    EXPECT_EQ(ClampToInt(-2147483648.9), INT_MIN);
    EXPECT_EQ(ClampToInt(2147483647.9), INT_MAX);
    EXPECT_EQ(ClampToInt(1e100), INT_MAX);
    EXPECT_EQ(ClampToInt(-1e100), INT_MIN);
    EXPECT_EQ(ClampToInt(nan), 0);
}

TEST(Numbers, SmallHelpers) {
    // The % operator would give -1 here; the result is moved into 0 to 6.
    EXPECT_EQ(PositiveMod(-1, 7), 6);
    EXPECT_EQ(PositiveMod(-14, 7), 0);
    EXPECT_EQ(PositiveMod(15, 7), 1);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    // The factor is held between 0 and 1, so 3 yields the end value instead of 8.
    EXPECT_EQ(Lerp(2.0f, 4.0f, 3.0f), 4.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
}

}  // namespace
}  // namespace qv::num
