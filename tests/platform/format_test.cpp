/*
 * Checks the number and text formatting helpers against tables of expected strings. Fixed, N, N0,
 * Trim and Percent share one rounding rule, half away from zero on the exact binary value, and
 * differ in grouping, trailing zeros and the percent sign. The tables mix true ties with decimals
 * that are stored slightly above or below a tie. Pad and Sub are checked for their handling of
 * signs, widths and braces.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <string>

namespace qv::fmt {
namespace {

// Expected texts round the exact binary value of each double half away from
// zero; the exact values were expanded with an arbitrary-precision decimal
// library (2.345 is 2.34500000000000019..., 2.675 is 2.67499999999999982...).
struct Case {
    double value;
    int decimals;
    const char* fixed;
    // Expected from N; the Trim and Percent tables reuse the struct with null here and read only
    // `fixed`.
    const char* grouped;
};

TEST(Format, FixedAndGroupedDecimals) {
    // 0.125 is a true tie and goes up to 0.13, while 2.675 is stored just below its tie and gives
    // 2.67. Scaling by 100 in double first would round it to 267.5 and wrongly give 2.68. A
    // negative value that rounds to zero loses its sign, as -0.001 does.
    const Case cases[] = {
        {2.345, 2, "2.35", "2.35"},
        {2.675, 2, "2.67", "2.67"},
        {0.125, 2, "0.13", "0.13"},
        {-0.125, 2, "-0.13", "-0.13"},
        {0.375, 2, "0.38", "0.38"},
        {1.005, 2, "1.00", "1.00"},
        {9.995, 2, "9.99", "9.99"},
        {123.455, 2, "123.45", "123.45"},
        {0.045, 2, "0.04", "0.04"},
        {0.5, 0, "1", "1"},
        {1.5, 0, "2", "2"},
        {2.5, 0, "3", "3"},
        {-2.5, 0, "-3", "-3"},
        {0.05, 1, "0.1", "0.1"},
        {0.15, 1, "0.1", "0.1"},
        {0.25, 1, "0.3", "0.3"},
        {0.45, 1, "0.5", "0.5"},
        {1234.567, 1, "1234.6", "1,234.6"},
        {-1234.5, 2, "-1234.50", "-1,234.50"},
        {-0.001, 2, "0.00", "0.00"},
        {0.0005, 3, "0.001", "0.001"},
        {9.313225746154785e-10, 2, "0.00", "0.00"},
        {1e21, 0, "1000000000000000000000", "1,000,000,000,000,000,000,000"},
        {0.1, 20, "0.10000000000000000555", "0.10000000000000000555"},
        {19.99, 2, "19.99", "19.99"},
        {7.0, 0, "7", "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fixed(c.value, c.decimals), c.fixed) << c.value;
        EXPECT_EQ(N(c.value, c.decimals), c.grouped) << c.value;
    }
}

TEST(Format, N0GroupsThousands) {
    // LLONG_MIN is included because its magnitude does not fit a long long, so its digits cannot
    // come from a plain negation. -999 and -100000 check that the sign does not count as a digit
    // when grouping.
    const std::pair<long long, const char*> ints[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"},
        {-999, "-999"},
        {-100000, "-100,000"},
        {LLONG_MAX, "9,223,372,036,854,775,807"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, text] : ints) EXPECT_EQ(N0(value), text) << value;
    EXPECT_EQ(N0(1234), "1,234");  // int
    EXPECT_EQ(N0(int64_t{-5000}), "-5,000");

    // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 to it rounds to 1.0, so
    // floor(x + 0.5) would give "1" instead of "0".
    const std::pair<double, const char*> doubles[] = {
        {1234.5, "1,235"}, {-1234.5, "-1,235"}, {2.5, "3"},     {0.4, "0"},
        {-0.4, "0"},       {-0.5, "-1"},        {999.5, "1,000"}, {0.49999999999999994, "0"},
        {1e15, "1,000,000,000,000,000"},
    };
    for (const auto& [value, text] : doubles) EXPECT_EQ(N0(value), text) << value;
    EXPECT_EQ(N0(2.5f), "3");  // floats widen exactly
}

TEST(Format, TrimDropsTrailingZeros) {
    // Rounding comes first and the zeros go afterwards, together with a bare decimal point: -3.96
    // becomes -4.0 and then "-4".
    const Case cases[] = {
        {2.25, 1, "2.3", nullptr}, {2.0, 1, "2", nullptr},      {2.04, 1, "2", nullptr},
        {0.04, 1, "0", nullptr},   {-0.04, 1, "0", nullptr},    {1.5, 2, "1.5", nullptr},
        {0.35, 1, "0.3", nullptr}, {1234.5, 1, "1234.5", nullptr}, {-3.96, 1, "-4", nullptr},
        {0.125, 2, "0.13", nullptr}, {10.0, 2, "10", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(Trim(c.value, c.decimals), c.fixed) << c.value;
}

TEST(Format, PadAndPercent) {
    EXPECT_EQ(Pad(5, 2), "05");
    EXPECT_EQ(Pad(0, 2), "00");
    EXPECT_EQ(Pad(12, 2), "12");
    EXPECT_EQ(Pad(123, 2), "123");
    // The width counts digits, not the sign, so -5 at width 2 needs one zero. Longer numbers are
    // left whole.
    EXPECT_EQ(Pad(-5, 2), "-05");
    EXPECT_EQ(Pad(7, 0), "7");
    EXPECT_EQ(Pad(LLONG_MIN, 2), "-9223372036854775808");

    // The exact value is what gets scaled and rounded: 0.285 is stored slightly low, so 28.4999...
    // gives 28%, while 0.005 is stored slightly high and gives 1%. Large results are grouped, as
    // in "1,235%".
    const Case cases[] = {
        {0.25, 0, "25%", nullptr},   {0.125, 0, "13%", nullptr}, {0.125, 1, "12.5%", nullptr},
        {1.0, 0, "100%", nullptr},   {12.345, 0, "1,235%", nullptr}, {0.005, 0, "1%", nullptr},
        {0.0049, 0, "0%", nullptr},  {0.001, 1, "0.1%", nullptr}, {0.285, 0, "28%", nullptr},
        {0.0145, 1, "1.5%", nullptr}, {-0.25, 0, "-25%", nullptr}, {0.0, 0, "0%", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(Percent(c.value, c.decimals), c.fixed) << c.value;
}

TEST(Format, NonFiniteValuesAreNamed) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(N0(nan), "NaN");
    EXPECT_EQ(Fixed(inf, 2), "Infinity");
    // Decimals and grouping do not apply here; only the sign of an infinity is kept.
    EXPECT_EQ(N(-inf, 1), "-Infinity");
    EXPECT_EQ(Trim(-inf, 1), "-Infinity");
}

TEST(Format, SubReplacesNumberedPlaceholders) {
    struct SubCase {
        const char* pattern;
        std::initializer_list<std::string_view> args;
        const char* out;
    };
    // Arguments are already text, so a format after the colon is dropped: "{0:N0}" just inserts
    // argument 0. Doubled braces become single ones, making "{{0}}" a literal "{0}". An index
    // without an argument, or braces without a valid number, stay as written.
    const SubCase cases[] = {
        {"{0} and {1}", {"a", "b"}, "a and b"},
        {"{1}{0}{1}", {"x", "y"}, "yxy"},
        {"{0:N0} gold", {"1,234"}, "1,234 gold"},
        {"{{0}} {0}", {"a"}, "{0} a"},
        {"Fortress left at {1}/{2:0}.", {"x", "40", "50"}, "Fortress left at 40/50."},
        {"{2} {x} { {} {-1}", {"a"}, "{2} {x} { {} {-1}"},
        {"}} {10}", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}, "} k"},
        {"", {"a"}, ""},
    };
    for (const SubCase& c : cases) EXPECT_EQ(Sub(c.pattern, c.args), c.out) << c.pattern;
}

}  // namespace
}  // namespace qv::fmt
