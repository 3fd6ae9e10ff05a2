// The screenshot tour: its script as data, a whole run of the real game on the
// virtual clock (order and timing of the shots), and the ways it fails.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/hints.h"
#include "app/sea_shimmer.h"
#include "app/sprite_factory.h"
#include "app/start_screen.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/tasks.h"
#include "platform/time.h"
#include "support/screen_rig.h"
#include "tour/dev_shots.h"
#include "tour/tour_script.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> ShotNames() {
    std::vector<std::string> names;
    for (const auto& step : TourScript::Steps()) {
        if (step.then == TourThen::Shot) names.emplace_back(step.shot);
    }
    return names;
}

TEST(TourScript, FiftyEightDistinctShotsFromTheStartScreenToTheDailyTide) {
    const auto names = ShotNames();
    ASSERT_EQ(names.size(), 58u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 58u);
    EXPECT_EQ(names.front(), "0-start-screen");
    EXPECT_EQ(names.back(), "9d-daily-tide");
    // The shop shots stand between the chest and the confirmation.
    const std::vector<std::string> shop = {"3g-chest", "3ga-shop", "3gb-shop", "3gc-shop",
                                           "3gd-shop", "3ge-shop", "3gf-shop-confirm"};
    auto at = std::find(names.begin(), names.end(), shop.front());
    ASSERT_NE(at, names.end());
    EXPECT_EQ(std::vector<std::string>(at, at + static_cast<long>(shop.size())), shop);
}

TEST(TourScript, StepsRunInTheirNumberingAndTheRealWaitsAddUpTo119Seconds) {
    int last = -1;
    float real = 0.0f;
    for (const auto& step : TourScript::Steps()) {
        EXPECT_GE(step.number, last);
        last = step.number;
        if (step.then == TourThen::RealSeconds) real += step.seconds;
    }
    EXPECT_EQ(last, 99);
    EXPECT_EQ(TourScript::Steps().back().then, TourThen::Quit);
    // 1.5 + 0.45 + 3 + 7 + 12 + 9 + 15 + 7 + 14 + 6 + 8 + 1.5 + 3 + 25 + 0.4 + 5 + 0.4 + 1
    EXPECT_NEAR(real, 119.25f, 1e-4f);
}

TEST(TourScript, WithoutTheSwitchOrWithItLastThereIsNoTour) {
    EXPECT_FALSE(DevShots::FolderIn({"quillaven"}));
    EXPECT_FALSE(DevShots::FolderIn({"quillaven", "-qshots"}));
    EXPECT_EQ(DevShots::FolderIn({"quillaven", "x", "-qshots", "out", "y"}), std::optional<std::string>("out"));
    // The tour's store is inside its own folder, never the player's.
    EXPECT_EQ(DevShots::StoreFor("out"), (fs::path("out") / ".store").string());
}

// The whole game booted in-process with the tour's switch, on the virtual clock.
class TourRun : public ::testing::Test {
protected:
    static constexpr double FrameStep = 1.0 / 30.0;

    void SetUp() override {
        Clock::UseVirtual(1.7e9, FrameStep);
        Prefs::OpenInMemory();
        Prefs::SetString("player.key", "kept");
        base = fs::path(::testing::TempDir()) / ("qv_tour_" + std::to_string(::getpid()));
        fs::remove_all(base);
        SpriteFactory::Reset((base / "no_art").string());
        test::SilenceMusic();
        Gui::Install();
        Log::SetQuiet(true);
        DevShots::exitStatus = 0;
    }
    void TearDown() override {
        engine.reset();
        DevShots::ShotObserver = nullptr;
        DevShots::CaptureOverride = nullptr;
        DevShots::exitStatus = 0;
        test::ResetGame();
        SpriteFactory::Reset();
        Time::SetTimeScale(1.0f);
        Log::SetQuiet(false);
        fs::remove_all(base);
    }
    void Boot(const std::string& folder) {
        EngineOptions options;
        options.args = {"quillaven", "-qshots", folder};
        engine = std::make_unique<Engine>(options);
        App::Boot();
        ASSERT_NE(App::I, nullptr);
    }
    // Steps until the tour quits the game; false when it did not within maxFrames.
    bool RunToQuit(int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            engine->Step();
            if (Application::IsQuitting()) return true;
        }
        return false;
    }
    fs::path base;
    std::unique_ptr<Engine> engine;
};

TEST_F(TourRun, ShotsComeInTheScriptsOrderAfterTheirWaits) {
    std::vector<std::pair<std::string, double>> shots;
    DevShots::ShotObserver = [&](std::string_view name, double real) { shots.emplace_back(name, real); };
    DevShots::CaptureOverride = [](const std::string&) { return true; };
    Boot((base / "shots").string());
    ASSERT_TRUE(RunToQuit(20000));
    EXPECT_EQ(DevShots::exitStatus, 0);

    std::vector<std::string> names;
    for (const auto& s : shots) names.push_back(s.first);
    EXPECT_EQ(names, ShotNames());

    // Between two shots at least the real waits of the script pass, plus the
    // half second after every shot (one frame of slack for the end-of-frame waits).
    std::vector<double> realBefore;  // real-second waits before each shot
    double pending = 0.0;
    for (const auto& step : TourScript::Steps()) {
        if (step.then == TourThen::RealSeconds) pending += step.seconds;
        if (step.then == TourThen::Shot) {
            realBefore.push_back(pending);
            pending = 0.0;
        }
    }
    ASSERT_EQ(realBefore.size(), shots.size());
    for (size_t i = 1; i < shots.size(); ++i) {
        const double gap = shots[i].second - shots[i - 1].second;
        EXPECT_GE(gap + 1e-6, TourScript::AfterShot + realBefore[i]) << shots[i].first;
    }
    // Every picture the game asked for on the way has a row in the art table:
    // drawn, or left out on purpose.
    std::set<std::string> rows;
    std::ifstream table(std::string(QV_SOURCE_DIR) + "/assets/art.tsv");
    for (std::string line; std::getline(table, line);) {
        if (!line.empty() && line[0] != '#') rows.insert(line.substr(0, line.find('\t')));
    }
    const auto looked = SpriteFactory::LookedUp();
    EXPECT_GT(looked.size(), 60u);
    for (const auto& name : looked) EXPECT_TRUE(rows.count(name)) << "no row in assets/art.tsv for " << name;

    // The tour's store held none of what was stored before it.
    EXPECT_FALSE(Prefs::HasKey("player.key"));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(TourRun, AMissingScreenEndsTheTourWithAnError) {
    DevShots::CaptureOverride = [](const std::string&) { return true; };
    Boot((base / "shots").string());
    // As if the game had no world map: the very first step needs it. (The
    // map itself still runs; only the tour's way to it is gone.)
    WorldMap* map = App::I->world;
    App::I->world = nullptr;
    LogCapture log;
    ASSERT_TRUE(RunToQuit(200));
    App::I->world = map;
    EXPECT_EQ(DevShots::exitStatus, 1);
    std::vector<std::string> errors;
    for (const auto& line : log.Lines()) {
        if (line.level == LogLevel::Exception) errors.push_back(line.text);
    }
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("step 0"), std::string::npos) << errors.back();
    EXPECT_NE(errors.back().find("world map"), std::string::npos) << errors.back();
}

// The real capture: the first shot's file is a full disk, or a folder
// stands where it should be. The tour stops at that shot with a message
// naming it, and fails.
struct BlockedShot {
    const char* name;
    void (*block)(const fs::path& shot);
};
class TourShotBlocked : public TourRun, public ::testing::WithParamInterface<BlockedShot> {};

TEST_P(TourShotBlocked, AShotThatCannotBeWrittenEndsTheTour) {
    const fs::path folder = base / "shots";
    fs::create_directories(folder);
    const fs::path shot = folder / "0-start-screen.png";
    GetParam().block(shot);
    int tries = 0;
    DevShots::ShotObserver = [&](std::string_view, double) { ++tries; };
    Boot(folder.string());
    LogCapture log;
    ASSERT_TRUE(RunToQuit(2000));
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(DevShots::exitStatus, 1);
    EXPECT_TRUE(log.Contains("[DevShots] the shot " + shot.string() + " could not be written"));
    EXPECT_TRUE(log.Contains("Couldn't write the screenshot " + shot.string() + ": "));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TourShotBlocked,
    ::testing::Values(BlockedShot{"FullDisk", [](const fs::path& shot) { fs::create_symlink("/dev/full", shot); }},
                      BlockedShot{"FolderInTheWay", [](const fs::path& shot) { fs::create_directories(shot); }}),
    [](const ::testing::TestParamInfo<BlockedShot>& info) { return std::string(info.param.name); });

TEST_F(TourRun, AFolderThatCannotBeMadeEndsTheTour) {
    fs::create_directories(base);
    { std::ofstream(base / "file") << "not a folder"; }
    DevShots::CaptureOverride = [](const std::string&) { return true; };
    Boot((base / "file" / "shots").string());
    ASSERT_TRUE(RunToQuit(200));
    EXPECT_EQ(DevShots::exitStatus, 1);
}

}  // namespace
}  // namespace qv
