/*
 * Follows a vacation through its states (pending, active, cooling down and free again) by moving a
 * virtual clock past the dates kept in the record. A request writes start, end and end of the wait
 * together, and the three state queries are checked against these dates at their edges. Cancelling
 * and the debug start rewrite the same dates, so the tests look at the stored numbers as well as
 * at the answers.
 */
#include "world/vacation.h"

#include "rules_fixture.h"

namespace qv::test {
namespace {

using VacationTest = RulesTest;

constexpr double Week = 604800.0;

// The length is held between 2 and 14 days, so 1 and -3 become 2 and 30 becomes 14. Each case
// needs a new world because a second request would be refused while the first is set.
TEST_F(VacationTest, RequestsPlanTwoToFourteenDaysStartingADayLater) {
    struct Case { int asked, planned; };
    const Case cases[] = {{1, 2}, {2, 2}, {5, 5}, {14, 14}, {30, 14}, {-3, 2}};
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(Vacation::Request(c.asked), "") << c.asked;
        EXPECT_DOUBLE_EQ(S().vacationStart, Start + Day);
        EXPECT_DOUBLE_EQ(S().vacationEnd, Start + Day + c.planned * Day) << c.asked;
        EXPECT_DOUBLE_EQ(S().vacationCooldown, S().vacationEnd + Week);
        EXPECT_TRUE(Vacation::Pending());
        TearDown();
    }
}

TEST_F(VacationTest, AVacationRunsItsCourseAndIsFollowedByAWeeksWait) {
    ASSERT_EQ(Vacation::Request(2), "");
    // One day of notice plus the two days asked for.
    const double end = Start + 3 * Day;
    struct Probe { double at; bool pending, active, cooling; const char* answer; };
    // A state includes its first moment and excludes its last: at Start + Day the vacation is
    // active, at end it is over. Long waits drop the seconds (604799 s reads 167h 59m), while a
    // part of a second counts as a whole one, so 59.2 s reads 1:00.
    const Probe probes[] = {
        {Start + 1, true, false, false, "Vacation is already set."},
        {Start + Day - 0.5, true, false, false, "Vacation is already set."},
        {Start + Day, false, true, false, "Vacation is already set."},
        {end - 0.001, false, true, false, "Vacation is already set."},
        {end, false, false, true, "You can plan another vacation in 168h 00m."},
        {end + 1, false, false, true, "You can plan another vacation in 167h 59m."},
        {end + Week - 3599, false, false, true, "You can plan another vacation in 59:59."},
        {end + Week - 59.2, false, false, true, "You can plan another vacation in 1:00."},
    };
    for (const Probe& p : probes) {
        Clock::SetUtc(p.at);
        EXPECT_EQ(Vacation::Pending(), p.pending) << p.at - Start;
        EXPECT_EQ(Vacation::Active(), p.active) << p.at - Start;
        EXPECT_EQ(Vacation::CoolingDown(), p.cooling) << p.at - Start;
        EXPECT_EQ(Vacation::Request(7), p.answer) << p.at - Start;
        EXPECT_DOUBLE_EQ(S().vacationEnd, end);  // refusals change nothing
    }
    Clock::SetUtc(end + Week);
    EXPECT_FALSE(Vacation::CoolingDown());
    EXPECT_EQ(Vacation::Request(3), "");
    // The new plan has the same day of notice: 1 + 3 days after the request.
    EXPECT_DOUBLE_EQ(S().vacationEnd, end + Week + 4 * Day);
}

TEST_F(VacationTest, CancellingBeforeTheStartLeavesNoWait) {
    ASSERT_EQ(Vacation::Request(5), "");
    Vacation::Cancel();
    EXPECT_EQ(S().vacationStart, 0.0);
    EXPECT_EQ(S().vacationEnd, 0.0);
    EXPECT_EQ(S().vacationCooldown, 0.0);
    EXPECT_FALSE(Vacation::Pending() || Vacation::Active() || Vacation::CoolingDown());
    EXPECT_EQ(Vacation::Request(5), "");
}

// The vacation began after one day and has run for another when it is cancelled. End and wait are
// counted from that moment, not from the planned end at Start + 6 days.
TEST_F(VacationTest, CancellingARunningVacationEndsItAndStartsTheWait) {
    ASSERT_EQ(Vacation::Request(5), "");
    Clock::Advance(2 * Day);
    ASSERT_TRUE(Vacation::Active());
    Vacation::Cancel();
    EXPECT_DOUBLE_EQ(S().vacationEnd, Start + 2 * Day);
    EXPECT_DOUBLE_EQ(S().vacationCooldown, Start + 2 * Day + Week);
    EXPECT_FALSE(Vacation::Active());
    EXPECT_EQ(Vacation::Request(5), "You can plan another vacation in 168h 00m.");
    Vacation::Cancel();  // nothing planned or running: no change
    EXPECT_DOUBLE_EQ(S().vacationCooldown, Start + 2 * Day + Week);
}

TEST_F(VacationTest, DebugStartMovesAPlannedVacationToNowAndKeepsItsLength) {
    ASSERT_EQ(Vacation::Request(5), "");
    // Taken after the request, which saves at once, so a difference later could only come from the
    // debug start.
    const std::string saved = WorldData::SavedJson();
    Clock::Advance(3600);
    Vacation::DebugStartNow();
    const double now = Start + 3600;
    EXPECT_DOUBLE_EQ(S().vacationStart, now);
    EXPECT_DOUBLE_EQ(S().vacationEnd, now + 5 * Day);
    EXPECT_DOUBLE_EQ(S().vacationCooldown, now + 5 * Day + Week);
    EXPECT_TRUE(Vacation::Active());
    EXPECT_EQ(WorldData::SavedJson(), saved);  // not saved by itself
}

TEST_F(VacationTest, DebugStartWithNothingPlannedCreatesNoWait) {
    Vacation::DebugStartNow();
    EXPECT_EQ(S().vacationStart, 0.0);
    EXPECT_EQ(S().vacationCooldown, 0.0);
    EXPECT_FALSE(Vacation::CoolingDown());
    EXPECT_EQ(Vacation::Request(5), "");

    // Nor while one is already running or over.
    Clock::Advance(Day + 60);
    Vacation::DebugStartNow();
    EXPECT_DOUBLE_EQ(S().vacationStart, Start + Day);
    Clock::Advance(6 * Day);
    ASSERT_TRUE(Vacation::CoolingDown());
    const double cooldown = S().vacationCooldown;
    Vacation::DebugStartNow();
    EXPECT_DOUBLE_EQ(S().vacationCooldown, cooldown);
}

// With the record gone, the two calls at the end have no result to compare; getting through them
// is the test. S() must not be used here, as it dereferences the missing record.
TEST_F(VacationTest, NothingIsPlannedWithoutAWorld) {
    WorldData::Reset();
    EXPECT_FALSE(Vacation::Pending());
    EXPECT_FALSE(Vacation::Active());
    EXPECT_FALSE(Vacation::CoolingDown());
    Vacation::Cancel();
    Vacation::DebugStartNow();
}

}  // namespace
}  // namespace qv::test
