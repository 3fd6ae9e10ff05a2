/*
 * Checks the time text and the bar height as plain functions, without an engine or a GUI pass.
 */
#include "app/ui.h"

#include <gtest/gtest.h>

#include "platform/screen.h"

namespace qv::test {
namespace {

// Fractions round up before the format is chosen, so 3599.5 becomes 3600 and takes the hour form,
// which drops seconds: 90061 gives 25h 01m.
TEST(UiTest, ClockCountsWholeSecondsUpInMinutesOrHours) {
    struct Case { float seconds; const char* text; };
    const Case cases[] = {
        {0.0f, "0:00"},
        {-12.0f, "0:00"},
        {0.1f, "0:01"},
        {59.2f, "1:00"},
        {61.0f, "1:01"},
        {3599.0f, "59:59"},
        {3599.5f, "1h 00m"},
        {3600.0f, "1h 00m"},
        {25 * 3600 + 61.0f, "25h 01m"},
        {604800.0f, "168h 00m"},
    };
    for (const Case& c : cases) EXPECT_EQ(Ui::Clock(c.seconds), c.text) << c.seconds;
}

TEST(UiTest, BarIsAnEleventhOfTheScreenHeightAndAtLeast36) {
    Screen::SetSize(800, 396);
    EXPECT_FLOAT_EQ(Ui::Bar(), 36.0f);
    Screen::SetSize(1920, 1080);
    EXPECT_FLOAT_EQ(Ui::Bar(), 1080.0f / 11.0f);
    Screen::Reset();
}

}  // namespace
}  // namespace qv::test
