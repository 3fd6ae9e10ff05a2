// Expected sequences come from seeded_random_reference.py, an independent
// implementation of the generator written from the rules text.
#include "world/seeded_random.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <stdexcept>
#include <vector>

namespace qv {
namespace {

// The expected values are in draw order, counted from a newly seeded generator.
struct RawCase {
    int seed;
    std::vector<int> first;
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe a
// parameter; otherwise it would print the struct's raw bytes.
void PrintTo(const RawCase& c, std::ostream* os) { *os << "{seed " << c.seed << ", first " << c.first.size() << " draws}"; }

// "seed_42", "seed_minus_42": test names allow letters, digits and underscores only.
std::string RawCaseName(const ::testing::TestParamInfo<RawCase>& info) {
    // Widened before the sign is turned: the lowest int has no positive counterpart in int, while
    // here it becomes "seed_minus_2147483648".
    const long long seed = info.param.seed;
    return seed < 0 ? "seed_minus_" + std::to_string(-seed) : "seed_" + std::to_string(seed);
}

class SeededRandomRaw : public ::testing::TestWithParam<RawCase> {};

TEST_P(SeededRandomRaw, FirstRawValuesMatchReference) {
    SeededRandom rng(GetParam().seed);
    for (size_t i = 0; i < GetParam().first.size(); ++i) EXPECT_EQ(rng.Raw(), GetParam().first[i]) << "draw " << i;
}

// Seed 0 and the highest int agree on their first two values and part at the third (1649316166
// against 1649316172), so shorter lists would not tell them apart. The lowest int shares the list
// of the highest.
INSTANTIATE_TEST_SUITE_P(
    Seeds, SeededRandomRaw,
    ::testing::Values(
        RawCase{0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829, 1200195957}},
        RawCase{1, {534011718, 237820880, 1002897798, 1657007234, 1412011072, 929393559}},
        RawCase{20261211, {534230765, 729383958, 1996204114, 1742062900, 92152846, 885874980}},
        // Negative seeds give the sequence of their absolute value.
        RawCase{-20261211, {534230765, 729383958, 1996204114, 1742062900, 92152846, 885874980}},
        // Large seeds wrap intermediate differences like the machine word.
        RawCase{1000000000, {1965755388, 874852998, 527432995, 308392674, 2086242696, 518533828}},
        RawCase{std::numeric_limits<int>::max(), {1559595546, 1755192844, 1649316172, 1198642031, 442452829, 1200195955}},
        RawCase{std::numeric_limits<int>::min(), {1559595546, 1755192844, 1649316172, 1198642031, 442452829, 1200195955}}),
    RawCaseName);

// The calls on one generator form a single sequence, so an expected value depends on the calls
// before it. Adding, dropping or reordering a call shifts the ones that follow. Limits 1 and 0
// both give 0.
TEST(SeededRandom, DerivedDrawsMatchReference) {
    SeededRandom below(42);
    const int maxes[] = {10, 100, 1, 0, 15, 9, 2, 3};
    const int belowWant[] = {6, 14, 0, 0, 2, 2, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(below.Below(maxes[i]), belowWant[i]) << "Below(" << maxes[i] << ")";

    // Between(5, 5) still consumes its sample: the draw after it matches.
    SeededRandom between(42);
    EXPECT_EQ(between.Between(1, 3), 2);
    EXPECT_EQ(between.Between(5, 5), 5);
    EXPECT_EQ(between.Between(-10, 10), -8);
    EXPECT_EQ(between.Between(0, 9), 4);

    SeededRandom unit(7);
    EXPECT_DOUBLE_EQ(unit.Unit(), 0.38322046929189024);
    EXPECT_DOUBLE_EQ(unit.Unit(), 0.8712556827213874);
    EXPECT_DOUBLE_EQ(unit.Unit(), 0.6609386227377405);
}

TEST(SeededRandom, LargeRangeTakesTwoSamples) {
    SeededRandom rng(7);
    const int lo = std::numeric_limits<int>::min();
    const int hi = std::numeric_limits<int>::max();
    // The span from lo to hi does not fit in an int. Two calls take four samples, which is why the
    // raw draw below is the fifth.
    EXPECT_EQ(rng.Between(lo, hi), 822959690);
    EXPECT_EQ(rng.Between(lo, hi), -1419354886);
    EXPECT_EQ(rng.Raw(), 786909589);  // the fifth raw value of seed 7
}

// An empty range is still allowed: Below(0) and Between(5, 5) return values in the test above.
// Only a negative limit or a minimum above the maximum throws.
TEST(SeededRandom, BadBoundsAreErrors) {
    SeededRandom rng(3);
    EXPECT_THROW(rng.Below(-1), std::invalid_argument);
    EXPECT_THROW(rng.Between(2, 1), std::invalid_argument);
}

TEST(SeededRandom, RangesHoldOverManyDraws) {
    SeededRandom rng(99);
    for (int i = 0; i < 10000; ++i) {
        const int r = rng.Raw();
        ASSERT_GE(r, 0);
        // The highest raw value is one less than the largest int. ASSERT ends the test at the
        // first bad draw instead of reporting thousands.
        ASSERT_LE(r, 2147483646);
        const int b = rng.Below(7);
        ASSERT_GE(b, 0);
        ASSERT_LT(b, 7);
        const double u = rng.Unit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

}  // namespace
}  // namespace qv
