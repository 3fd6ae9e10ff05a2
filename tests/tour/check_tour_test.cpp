// scripts/check-tour as CI runs it on the tour's folder: a shot without its
// record, or a record without a field its shot is checked on, fails like a
// wrong value; nothing is passed over in silence.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/wait.h>

#include "tour/tour_script.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome CheckTour(const fs::path& folder) {
    const std::string command =
        "python3 '" + std::string(QV_SOURCE_DIR) + "/scripts/check-tour' '" + folder.string() + "' 1280 720 2>&1";
    Outcome out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 512> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe)) out.output += chunk.data();
    const int raw = ::pclose(pipe);
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// A PNG's first bytes as the checker reads them: signature, IHDR and size,
// then a byte that makes every shot unlike the one before.
void WriteShot(const fs::path& path, int n) {
    std::ofstream png(path, std::ios::binary);
    const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0,    0,   5,   0,   0,    0,    2,    208, static_cast<unsigned char>(n)};
    png.write(reinterpret_cast<const char*>(head), sizeof head);
}

struct RecordCase {
    const char* name;
    const char* record;  // of "0-start-screen"; nullptr: none
    const char* problem;  // a line the checker must print
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

// A folder of the 58 shots, without records.
class CheckTourFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) / ("qv_check_tour_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        int n = 0;
        for (const TourStep& step : TourScript::Steps()) {
            if (step.then == TourThen::Shot) WriteShot(folder / (std::string(step.shot) + ".png"), n++);
        }
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

class CheckTourRecords : public CheckTourFolder, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(CheckTourRecords, AShotsRecordMissingOrShortOfAFieldFails) {
    const RecordCase& c = GetParam();
    if (c.record) std::ofstream(folder / "0-start-screen.json") << c.record;
    const Outcome out = CheckTour(folder);
    EXPECT_EQ(out.status, 1) << out.output;
    EXPECT_NE(out.output.find(c.problem), std::string::npos) << out.output;
    // The shots themselves pass: only the records are wanting.
    EXPECT_EQ(out.output.find("not a PNG"), std::string::npos) << out.output;
    EXPECT_EQ(out.output.find("the same picture"), std::string::npos) << out.output;
    EXPECT_NE(out.output.find("9d-daily-tide: no record 9d-daily-tide.json"), std::string::npos) << out.output;
}

TEST_F(CheckTourRecords, ARecordThatShowsWhatItsShotIsNamedAfterPasses) {
    std::ofstream(folder / "0-start-screen.json") << R"({"shot": "0-start-screen", "screen": "start", "tutorial": true})";
    const Outcome out = CheckTour(folder);
    EXPECT_EQ(out.output.find("0-start-screen:"), std::string::npos) << out.output;
    EXPECT_NE(out.output.find("1-world-start: no record"), std::string::npos) << out.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckTourRecords,
    ::testing::Values(
        RecordCase{"Missing", nullptr, "check-tour: 0-start-screen: no record 0-start-screen.json"},
        RecordCase{"Unreadable", "{\"shot\": ", "check-tour: 0-start-screen: record unreadable"},
        RecordCase{"OfAnotherShot", R"({"shot": "1-world-start", "screen": "start", "tutorial": true})",
                   "check-tour: 0-start-screen: record is of '1-world-start'"},
        RecordCase{"ShortOfAField", R"({"shot": "0-start-screen", "screen": "start"})",
                   "check-tour: 0-start-screen: no field tutorial"},
        RecordCase{"WrongValue", R"({"shot": "0-start-screen", "screen": "world", "tutorial": true})",
                   "check-tour: 0-start-screen: screen is \"world\", not \"start\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The player's rally on a rival clan's Catch: the Catch is named with the
// clan's name in the possessive, "'" alone after a final "s", else "'s".
struct CatchCase {
    const char* name;
    const char* target;
    bool named;  // the checker takes it for a Catch's name
};

void PrintTo(const CatchCase& c, std::ostream* os) { *os << c.name; }

class CheckTourCatch : public CheckTourFolder, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(CheckTourCatch, TheRallysTargetIsAClansCatchInItsPossessive) {
    const CatchCase& c = GetParam();
    std::ofstream(folder / "5-rally-at-catch.json")
        << R"({"shot": "5-rally-at-catch", "screen": "world", "rallies": {"ours": {"playerLeads": true,)"
        << R"( "boss": null, "target": ")" << c.target
        << R"(", "launched": true, "mine": 120, "alive": 200, "nearest": 1}}})";
    const Outcome out = CheckTour(folder);
    EXPECT_EQ(out.status, 1) << out.output;  // the other records are missing
    const std::string problem = std::string("check-tour: 5-rally-at-catch: rallies.ours.target is \"") + c.target +
                                "\", not a clan's possessive before \"Catch\"";
    EXPECT_EQ(out.output.find(problem) == std::string::npos, c.named) << out.output;
    // Nothing else of the record is wanting.
    EXPECT_EQ(out.output.find("5-rally-at-catch: no field"), std::string::npos) << out.output;
    if (c.named) {
        EXPECT_EQ(out.output.find("5-rally-at-catch:"), std::string::npos) << out.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckTourCatch,
    ::testing::Values(CatchCase{"NameWithoutFinalS", "Coral Throne's Catch", true},
                      CatchCase{"NameEndingInS", "Iron Gulls' Catch", true},
                      CatchCase{"FinalSGivenApostropheS", "Iron Gulls's Catch", false},
                      CatchCase{"ApostropheAloneWithoutS", "Coral Throne' Catch", false},
                      CatchCase{"AMonster", "the Leviathan (Lv 1)", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
