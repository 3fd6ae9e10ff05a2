// The screenshot tour: its script as data, a whole run of the real game on the
// virtual clock (order and timing of the shots, the same records from a second
// run), and the ways it fails.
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
#include "platform/json.h"
#include "support/screen_rig.h"
#include "tour/dev_shots.h"
#include "tour/tour_script.h"
#include "world/regions.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"
#include "worldmap/world_map_rally.h"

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
    // Tuesday 2023-11-14 22:13 UTC.
    static constexpr double StartUtc = 1.7e9;

    void SetUp() override {
        base = fs::path(::testing::TempDir()) / ("qv_tour_" + std::to_string(::getpid()));
        fs::remove_all(base);
        Fresh(StartUtc);
        Log::SetQuiet(true);
    }
    void TearDown() override {
        EndGame();
        DevShots::ShotObserver = nullptr;
        DevShots::CaptureOverride = nullptr;
        Log::SetQuiet(false);
        fs::remove_all(base);
    }
    // As at the start of a process, the clock at startUtc: a store holding
    // only the player's key, no pictures, silent music.
    void Fresh(double startUtc) {
        Clock::UseVirtual(startUtc, FrameStep);
        Prefs::OpenInMemory();
        Prefs::SetString("player.key", "kept");
        SpriteFactory::Reset((base / "no_art").string());
        test::SilenceMusic();
        Gui::Install();
        DevShots::exitStatus = 0;
    }
    void EndGame() {
        engine.reset();
        DevShots::exitStatus = 0;
        test::ResetGame();
        SpriteFactory::Reset();
        Time::SetTimeScale(1.0f);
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
    // Steps until the tour has taken the shot `name` or quit; true for the shot.
    bool RunToShot(const std::string& name, int maxFrames) {
        bool taken = false;
        DevShots::ShotObserver = [&](std::string_view shot, double) { taken = taken || shot == name; };
        for (int i = 0; i < maxFrames && !taken && !Application::IsQuitting(); ++i) engine->Step();
        DevShots::ShotObserver = nullptr;
        return taken;
    }
    // A file's bytes; empty when there is none.
    static std::string Text(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The record the tour wrote beside a shot; null when there is none.
    Json Record(const std::string& shot) const {
        const std::string text = Text(base / "shots" / (shot + ".json"));
        if (text.empty()) return nullptr;
        Json record;
        return json::Parse(text, record) ? record : Json(nullptr);
    }
    // The shots named after the tour's own rallies show them: the clan's rally
    // slot is the tour's (a clanmate rally would take it, and the player's
    // army with it, from step 38 on).
    void ExpectTheRallyShotsRecordTheToursOwnRallies() const {
        // DebugBossRally (2): the monster of index 2 is the Frost Wyrm; every ship
        // in the rally is the player's (it sails at once, before any donation).
        const Json wyrm = Record("3z-wyrm-fight");
        ASSERT_TRUE(wyrm.is_object());
        EXPECT_EQ(wyrm["screen"], "world");
        const Json& boss = wyrm["rallies"]["ours"];
        ASSERT_TRUE(boss.is_object()) << wyrm.dump();
        EXPECT_EQ(boss["playerLeads"], true);
        EXPECT_EQ(boss["boss"], "Frost Wyrm");
        EXPECT_EQ(boss["launched"], true);
        EXPECT_GT(boss["mine"].get<int>(), 0);
        EXPECT_EQ(boss["mine"], boss["total"]);
        EXPECT_LE(boss["nearest"].get<int>(), 2) << "no ship at the monster";
        EXPECT_EQ(wyrm["boss"]["name"], "Frost Wyrm");

        // DebugPlanRallyAndLaunch (1): on clan 1's Catch, the player's army plus
        // 60 + 40 + 40 ships; at sea first, then at the Catch.
        const std::string target = WorldMap::Possessive(WorldData::S->clans[1].name) + " Catch";
        const Json sailing = Record("4-rally-sailing");
        const Json atCatch = Record("5-rally-at-catch");
        ASSERT_TRUE(sailing.is_object());
        ASSERT_TRUE(atCatch.is_object());
        for (const Json* shot : {&sailing, &atCatch}) {
            const Json& r = (*shot)["rallies"]["ours"];
            ASSERT_TRUE(r.is_object()) << shot->dump();
            EXPECT_EQ(r["playerLeads"], true) << (*shot)["shot"];
            EXPECT_EQ(r["target"], target) << (*shot)["shot"];
            EXPECT_TRUE(r["boss"].is_null()) << (*shot)["shot"];
            EXPECT_EQ(r["total"].get<int>() - r["mine"].get<int>(), 140) << (*shot)["shot"];
        }
        EXPECT_EQ(sailing["rallies"]["ours"]["arrived"], 0);
        EXPECT_GT(sailing["rallies"]["ours"]["nearest"].get<int>(), 5) << "not at sea";
        EXPECT_LE(atCatch["rallies"]["ours"]["nearest"].get<int>(), 2) << "not at the Catch";

        // No clanmate ever held the slot, and the clanmate countdown stood still.
        for (const auto& step : TourScript::Steps()) {
            if (step.then != TourThen::Shot) continue;
            const Json record = Record(std::string(step.shot));
            ASSERT_TRUE(record.is_object()) << "no record of " << step.shot;
            EXPECT_EQ(record["shot"], std::string(step.shot));
            const Json& ours = record["rallies"]["ours"];
            if (ours.is_object()) {
                EXPECT_EQ(ours["playerLeads"], true) << step.shot;
            }
        }
        EXPECT_NEAR(App::I->world->nextClanRally, 90.0f, 0.01f);
    }
    static std::string LastError(const LogCapture& log) {
        std::string last;
        for (const auto& line : log.Lines()) {
            if (line.level == LogLevel::Exception) last = line.text;
        }
        return last;
    }
    fs::path base;
    std::unique_ptr<Engine> engine;
};

TEST_F(TourRun, ShotsComeInTheScriptsOrderAfterTheirWaitsRecordWhatTheyShowAndRepeatInTheNextTour) {
    std::vector<std::pair<std::string, double>> shots;
    DevShots::ShotObserver = [&](std::string_view name, double real) { shots.emplace_back(name, real); };
    DevShots::CaptureOverride = [](const std::string&) { return true; };
    Boot((base / "shots").string());
    LogCapture log;
    ASSERT_TRUE(RunToQuit(20000));
    EXPECT_EQ(DevShots::exitStatus, 0) << LastError(log);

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

    // One whole run is dear: its records are checked here too.
    ExpectTheRallyShotsRecordTheToursOwnRallies();

    // A second tour, with the engine's generator where the first left it and
    // the clock on another day three weeks on (in the week's sea event that
    // brings the monsters back twice as fast), writes every record byte for
    // byte as the first did: the checks on its fights hold on every run.
    EndGame();
    DevShots::ShotObserver = nullptr;
    Fresh(StartUtc + 21.6 * 86400.0);
    Boot((base / "again").string());
    ASSERT_TRUE(RunToQuit(20000));
    EXPECT_EQ(DevShots::exitStatus, 0) << LastError(log);
    for (const std::string& name : ShotNames()) {
        const std::string first = Text(base / "shots" / (name + ".json"));
        ASSERT_FALSE(first.empty()) << "no record of " << name;
        EXPECT_EQ(Text(base / "again" / (name + ".json")), first) << name;
    }
}

// What stands in the clan's rally slot when the tour comes to its first boss
// rally (step 33): a clanmate's gathering rally is called off; a fleet at sea
// or a rally the tour did not expect stops the step. The step is played on
// the game booted without the tour.
struct SlotCase {
    const char* name;
    enum { Nobody, ClanmateGathering, ClanmateAtSea, PlayersOwn } holder;
    const char* error;  // the step's error; empty when it goes through
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class TourSlot : public TourRun, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(TourSlot, TheFirstBossRallyGetsTheSlotOrTheStepStops) {
    const SlotCase& c = GetParam();
    engine = std::make_unique<Engine>(EngineOptions{});
    App::Boot();
    ASSERT_NE(App::I, nullptr);
    engine->Step();
    WorldMap& map = *App::I->world;
    const int me = WorldData::Player()->clan;
    int leader = -1;
    int rival = -1;
    for (int i = 0; i < static_cast<int>(WorldData::S->cities.size()) && leader < 0; ++i) {
        const CityData& city = WorldData::S->cities[static_cast<std::size_t>(i)];
        if (!city.isPlayer && city.clan == me) leader = i;
    }
    for (int k = 0; k < static_cast<int>(WorldData::S->clans.size()) && rival < 0; ++k) {
        if (k != me) rival = k;
    }
    ASSERT_GE(leader, 0);
    ASSERT_GE(rival, 0);
    if (c.holder == SlotCase::PlayersOwn) map.PlanRally(rival);
    if (c.holder == SlotCase::ClanmateGathering || c.holder == SlotCase::ClanmateAtSea) {
        map.ours = ClanmateRally(leader, rival, 15, 29);
        if (c.holder == SlotCase::ClanmateAtSea) map.Launch(map.ours.get());
    }
    const WorldMap::Rally* before = map.ours.get();

    const auto step = std::find_if(TourScript::Steps().begin(), TourScript::Steps().end(),
                                   [](const TourStep& s) { return s.number == 33 && s.act; });
    ASSERT_NE(step, TourScript::Steps().end());
    TourContext context(*App::I);
    std::string error;
    try {
        step->act(context);
    } catch (const TourError& e) {
        error = e.what();
    }
    if (*c.error == '\0') {
        EXPECT_EQ(error, "");
        ASSERT_NE(map.ours, nullptr);
        EXPECT_TRUE(map.ours->playerLeads);
        EXPECT_TRUE(map.ours->launched);
        ASSERT_GE(map.ours->boss, 0);
        EXPECT_EQ(WorldData::S->npcs[static_cast<std::size_t>(map.ours->boss)].monster, 0);
        EXPECT_GT(map.ours->MineTotal(), 0);
        return;
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(map.ours.get(), before) << "the slot's rally was replaced";
}

INSTANTIATE_TEST_SUITE_P(
    Holders, TourSlot,
    ::testing::Values(SlotCase{"Nobody", SlotCase::Nobody, ""},
                      SlotCase{"ClanmateGathering", SlotCase::ClanmateGathering, ""},
                      SlotCase{"ClanmateAtSea", SlotCase::ClanmateAtSea, "freeing the clan's rally slot was refused"},
                      SlotCase{"PlayersOwn", SlotCase::PlayersOwn, "WorldMap::DebugBossRally(0) was refused"}),
    [](const auto& info) { return std::string(info.param.name); });

// A hook that does not reach its state ends the tour there: without gold the
// towers of step 5 cannot be built.
TEST_F(TourRun, ARefusedHookEndsTheTourWithAnErrorNamingTheStep) {
    DevShots::CaptureOverride = [](const std::string&) { return true; };
    Boot((base / "shots").string());
    ASSERT_TRUE(RunToShot("2-build-menu", 2000));
    WorldData::S->gold = 0;
    LogCapture log;
    ASSERT_TRUE(RunToQuit(2000));
    EXPECT_EQ(DevShots::exitStatus, 1);
    EXPECT_EQ(LastError(log), "[DevShots] step 5: WorldMap::DebugBuildAndZoomOut was refused");
    EXPECT_TRUE(Record("2-build-menu").is_object());
    EXPECT_TRUE(Record("3-world-zoomed-out").is_null()) << "a shot after the refusal";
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
