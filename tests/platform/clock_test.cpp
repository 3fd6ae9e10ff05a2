/*
 * Checks the process-wide Clock in its two modes: the real clock, compared loosely with std::time,
 * and a virtual one that the tests move by frames, by seconds or by setting the wall time. Clock
 * keeps its state in statics, so a mode chosen in one test would reach the next. The fixture
 * therefore switches back to the real clock after each test, and the first test can expect it as
 * the default.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace qv {
namespace {

class ClockTest : public testing::Test {
protected:
    void TearDown() override { Clock::UseReal(); }
};

TEST_F(ClockTest, RealClockIsTheDefaultAndFollowsTheSystem) {
    EXPECT_FALSE(Clock::IsVirtual());
    EXPECT_EQ(Clock::FrameStep(), 0.0);
    const double before = static_cast<double>(std::time(nullptr));
    const double utc = Clock::UtcNow();
    EXPECT_GE(utc, before);
    // std::time counts whole seconds, so the exact time may already be almost a second past
    // `before`; two seconds leave room for that and a slow run.
    EXPECT_LE(utc, before + 2.0);
    const double a = Clock::SinceStart();
    Clock::AdvanceFrame();
    Clock::Advance(100.0);  // ignored by the real clock
    const double b = Clock::SinceStart();
    EXPECT_GE(b, a);
    EXPECT_LT(b - a, 50.0);
}

TEST_F(ClockTest, VirtualClockStepsPerFrameAndUtcFollowsElapsedTime) {
    // A step of 0.25 is exact in binary, so six frames make exactly 1.5 and the comparisons need
    // no tolerance.
    Clock::UseVirtual(1700000000.0, 0.25);
    EXPECT_TRUE(Clock::IsVirtual());
    EXPECT_EQ(Clock::FrameStep(), 0.25);
    EXPECT_EQ(Clock::SinceStart(), 0.0);
    EXPECT_EQ(Clock::UtcNow(), 1700000000.0);
    for (int i = 0; i < 6; ++i) Clock::AdvanceFrame();
    EXPECT_EQ(Clock::SinceStart(), 1.5);
    EXPECT_EQ(Clock::UtcNow(), 1700000001.5);
    Clock::Advance(86400.0);  // a day later
    EXPECT_EQ(Clock::SinceStart(), 86401.5);
    EXPECT_EQ(Clock::UtcNow(), 1700086401.5);
}

TEST_F(ClockTest, SetUtcMovesTheWallClockOnly) {
    Clock::UseVirtual(1000.0, 0.5);
    Clock::AdvanceFrame();
    Clock::SetUtc(5000.0);
    EXPECT_EQ(Clock::UtcNow(), 5000.0);
    EXPECT_EQ(Clock::SinceStart(), 0.5);
    Clock::AdvanceFrame();
    // Frames after SetUtc count on from the new wall time: 5000 + 0.5.
    EXPECT_EQ(Clock::UtcNow(), 5000.5);
    // Time never runs backwards, even when asked.
    Clock::Advance(-10.0);
    EXPECT_EQ(Clock::SinceStart(), 1.0);
}

TEST_F(ClockTest, ManySixtiethsAddUpWithoutDrift) {
    Clock::UseVirtual(0.0);
    EXPECT_DOUBLE_EQ(Clock::FrameStep(), 1.0 / 60.0);
    // One hour of frames is 216,000 steps of 1/60 s, a value binary cannot hold exactly; the 1e-9
    // bound leaves almost no room for rounding errors to pile up.
    for (int i = 0; i < 60 * 3600; ++i) Clock::AdvanceFrame();
    EXPECT_NEAR(Clock::SinceStart(), 3600.0, 1e-9);
    Clock::UseReal();
    EXPECT_FALSE(Clock::IsVirtual());
    EXPECT_LT(Clock::SinceStart(), 60.0);  // restarted
}

}  // namespace
}  // namespace qv
