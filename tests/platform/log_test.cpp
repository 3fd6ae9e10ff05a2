/*
 * Checks the two places a log line goes to: stderr, with a level tag and control characters
 * escaped, and any LogCapture alive at that moment, with the text as given. The quiet switch cuts
 * off stderr alone. It is shared by the whole process, so a test that turns it on also turns it
 * off again.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace qv {
namespace {

TEST(Log, WritesOneTaggedLinePerCallToStderr) {
    testing::internal::CaptureStderr();
    Log::Info("ready");
    Log::Warning("store failed");
    Log::Exception("bad thing");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[info] ready\n[warning] store failed\n[exception] bad thing\n");
}

// A path or stored text with control characters stays on one line and
// cannot drive the terminal; UTF-8 and plain punctuation pass unchanged.
TEST(Log, ControlCharactersAreWrittenEscaped) {
    LogCapture capture;
    testing::internal::CaptureStderr();
    // The length is the exact byte count of the literal, so the two have to change together.
    Log::Warning(std::string("a\nb\rc\td\x1b[31me\x7f\x01 \xc3\xa9 \\ ok", 23));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warning] a\\nb\\rc\\td\\x1b[31me\\x7f\\x01 \xc3\xa9 \\ ok\n");
    // Captures keep the line as it was given.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text.substr(0, 3), "a\nb");
    // The explicit length is needed because a zero byte would otherwise end the string at once.
    EXPECT_EQ(Log::Escaped(std::string_view("\0", 1)), "\\x00");
}

TEST(Log, QuietSilencesStderrButNotCaptures) {
    LogCapture capture;
    Log::SetQuiet(true);
    testing::internal::CaptureStderr();
    Log::Warning("hushed");
    const std::string err = testing::internal::GetCapturedStderr();
    // Reset before the checks, so a failure cannot leave later tests silent.
    Log::SetQuiet(false);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(capture.Contains("hushed"));
}

TEST(Log, CapturesSeeLinesOnlyWhileAlive) {
    Log::Info("before");
    LogCapture outer;
    {
        // Captures nest: both record while both live, and the outer one carries on after this
        // scope ends.
        LogCapture inner;
        Log::Warning("both see this");
        ASSERT_EQ(inner.Lines().size(), 1u);
        EXPECT_EQ(inner.Lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(inner.Lines()[0].text, "both see this");
    }
    Log::Exception("only outer");
    const std::vector<LogLine> lines = outer.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].level, LogLevel::Exception);
    EXPECT_FALSE(outer.Contains("before"));
    // Counts lines, not occurrences: "o" appears three times in these two lines.
    EXPECT_EQ(outer.Count("o"), 2);
    EXPECT_EQ(outer.Count("only"), 1);
    outer.Clear();
    EXPECT_TRUE(outer.Lines().empty());
}

TEST(Log, LinesFromManyThreadsAllArriveWhole) {
    LogCapture capture;
    Log::SetQuiet(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) Log::Info("worker line");
        });
    }
    // Joining first makes sure the 8 x 200 = 1600 lines have been logged before they are counted.
    for (std::thread& t : threads) t.join();
    Log::SetQuiet(false);
    EXPECT_EQ(capture.Count("worker line"), 1600);
}

}  // namespace
}  // namespace qv
