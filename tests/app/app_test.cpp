#include "app/app.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/hints.h"
#include "app/juice.h"
#include "app/sea_shimmer.h"
#include "app/sprite_factory.h"
#include "app/start_screen.h"
#include "app/tutorial.h"
#include "app/ui.h"
#include "platform/audio_source.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "city/city_battle.h"
#include "city/city_view.h"
#include "online/online.h"
#include "online/update_check.h"
#include "platform/application.h"
#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render_backend.h"
#include "platform/scene.h"
#include "tides/game_manager.h"
#include "tour/dev_shots.h"
#include "world/world_data.h"
#include "support/gui_rig.h"
#include "support/screen_rig.h"
#include "support/store_rig.h"
#include "worldmap/world_map.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using S = AppStep;

// Gives each test a clean store, clock and art folder, but no engine: a test may prepare stored
// data, pictures or scene objects before it calls StartEngine or Boot.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseVirtual(1.7e9);
        Prefs::OpenInMemory();
        // The process id keeps test processes that run side by side out of each other's folder;
        // leftovers under the same name are wiped before use.
        art = fs::path(::testing::TempDir()) / ("qv_app_art_" + std::to_string(::getpid()));
        fs::remove_all(art);
        fs::create_directories(art);
        SpriteFactory::Reset(art.string());
        // Songs are not what these tests are about: render them as a moment of silence.
        test::SilenceMusic();
        Gui::Install();
    }
    void TearDown() override {
        engine.reset();
        // An observer may refer to local variables of the test that set it, so it must not outlive
        // that test.
        App::StepObserver = nullptr;
        test::ResetGame();
        // The factory lets go of the temporary folder before the folder is deleted.
        SpriteFactory::Reset();
        fs::remove_all(art);
    }
    void StartEngine(std::vector<std::string> args = {"quillaven"}) {
        EngineOptions options;
        options.args = std::move(args);
        engine = std::make_unique<Engine>(options);
    }
    // An engine that is already running is kept and args are then ignored, so a test can call
    // StartEngine, put objects in the scene and boot afterwards. A failed assertion here returns
    // from this helper, not from the test that called it.
    void Boot(std::vector<std::string> args = {"quillaven"}) {
        if (!engine) StartEngine(std::move(args));
        App::Boot();
        ASSERT_NE(App::I, nullptr);
    }
    void Picture(const char* name) {
        // An opaque white picture: 4 x 4 pixels of 4 bytes make the 64 bytes.
        CapturedImage image{.width = 4, .height = 4, .rgba = std::vector<std::uint8_t>(64, 255)};
        std::string error;
        ASSERT_TRUE(WritePng(image, (art / (std::string(name) + ".png")).string(), &error)) << error;
    }
    // The steps a call runs.
    template <class F>
    std::vector<AppStep> StepsOf(F&& call) {
        std::vector<AppStep> steps;
        // The observer holds a reference to the local list, so it has to be cleared before the
        // list is returned. It also replaces an observer set earlier; a test that must act during
        // a step installs its own instead.
        App::StepObserver = [&](AppStep s) { steps.push_back(s); };
        call();
        App::StepObserver = nullptr;
        return steps;
    }
    fs::path art;
    std::unique_ptr<Engine> engine;
};

// The full list runs whichever screen was open before, and it also closes the start-up, so the
// start-up, ShowWorld and BattleOver expectations share it.
const std::vector<AppStep> kShowWorldSteps = {S::HideTides, S::HideBattle, S::HideCity, S::UnwatchDefense,
                                              S::ShowMap,   S::HintsOnMap, S::MusicCalm};

TEST_F(AppTest, StartUpRunsInItsOrderAndEndsOnTheWorldMap) {
    // The engine starts outside the recording, so that the list holds the steps of App::Boot
    // alone.
    StartEngine();
    std::vector<AppStep> steps = StepsOf([] { App::Boot(); });
    std::vector<AppStep> expected = {
        S::SetInstance,  S::FrameRate,        S::CountArt,       S::LogStart,        S::TakeCamera,  S::SetUpCamera,
        S::SoundInit,    S::TourIfAsked,      S::LoadWorld,      S::OnlineBegin,     S::UpdateCheckBegin,
        S::AddTides,     S::AddBattle,        S::AddDefense,     S::AddWorldMap,     S::DefenseCallback,
        S::AddCityView,  S::CreateTutorial,   S::CreateHints,    S::CreateJuice,     S::CreateShimmer,
        S::CreateStartScreen};
    expected.insert(expected.end(), kShowWorldSteps.begin(), kShowWorldSteps.end());
    EXPECT_EQ(steps, expected);

    App& app = *App::I;
    EXPECT_EQ(app.gameObject.Name(), "Quillaven");
    // The components sit on the root object in the order they were added.
    const std::vector<Component*> parts = app.gameObject.Components();
    // A component that is not on the root gets the index parts.size(), one past the end. That
    // breaks either the sort check or the check on the last index below, so an absent part cannot
    // slip through.
    auto indexOf = [&](Component* c) { return std::find(parts.begin(), parts.end(), c) - parts.begin(); };
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts.front(), &app);
    Component* badge = app.gameObject.GetComponent<Online::OnlineBadge>();
    Component* update = app.gameObject.GetComponent<UpdateCheck>();
    ASSERT_TRUE(badge && update && Music::I);
    ASSERT_TRUE(Tutorial::I && Hints::I && Juice::I && SeaShimmer::I && StartScreen::I);
    const std::vector<long> order = {indexOf(Music::I),   indexOf(badge),          indexOf(update),      indexOf(app.tides),
                                     indexOf(app.battle), indexOf(app.Defense),    indexOf(app.world),   indexOf(app.city),
                                     indexOf(Tutorial::I), indexOf(Hints::I),      indexOf(Juice::I),    indexOf(SeaShimmer::I),
                                     indexOf(StartScreen::I)};
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // Also proves that nothing was added after the start screen.
    EXPECT_EQ(order.back(), static_cast<long>(parts.size()) - 1);
    // A search for a city battle finds the attack battle.
    EXPECT_EQ(app.gameObject.GetComponent<CityBattle>(), app.battle);
    // The two battles live at different heights of the same scene, so an attack and a raid on the
    // harbour can exist together without sharing space.
    EXPECT_EQ(app.battle->Origin, (Vec3{0, -100, 0}));
    EXPECT_EQ(app.Defense->Origin, (Vec3{0, -200, 0}));
    EXPECT_EQ(app.battle->cam.Get(), app.Cam);
    EXPECT_FALSE(app.battle->Enabled() || app.Defense->Enabled() || app.city->Enabled() || app.tides->Enabled());
    EXPECT_TRUE(app.world->Enabled());
    // The start screen stands over the first world map.
    EXPECT_TRUE(StartScreen::Showing);
    EXPECT_TRUE(Hints::OnMap);
    EXPECT_EQ(Music::I->Wanted(), Track::Calm);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_NE(WorldData::S, nullptr);
    EXPECT_TRUE(Prefs::HasKey(WorldData::SaveKey));
    // The first frames run.
    for (int i = 0; i < 3; ++i) engine->Step();
}

// Two labels tell the screens apart: the welcome text belongs to the start screen and "Tide" to
// the map's own GUI. Both are looked up before and after the way out, so each has to swap.
TEST_F(AppTest, TheFirstFramesShowTheStartScreenOverTheMapWhichLeavesThroughStartPlaying) {
    Ui::Reset();
    Boot();
    for (int i = 0; i < 2; ++i) engine->Step();
    // The start screen is drawn and the map holds back its own GUI.
    EXPECT_NE(test::FindLabel("Welcome, Captain"), nullptr);
    EXPECT_EQ(test::FindLabel("Tide"), nullptr);
    // The way out shows the map again and nothing else.
    ASSERT_NE(StartScreen::I, nullptr);
    EXPECT_EQ(StepsOf([] { StartScreen::DebugContinue(); }), (std::vector<AppStep>{S::ShowMap}));
    EXPECT_FALSE(StartScreen::Showing);
    EXPECT_FALSE(StartScreen::I->Enabled());
    EXPECT_TRUE(App::I->world->Enabled());
    // The label search looks at what was drawn, so new frames are needed before the change of
    // screen can be seen.
    for (int i = 0; i < 2; ++i) engine->Step();
    EXPECT_EQ(test::FindLabel("Welcome, Captain"), nullptr);
    EXPECT_NE(test::FindLabel("Tide"), nullptr);
}

// With an app already there, Boot must return before its first step; the recorded list is
// therefore empty and the number of root objects stays the same.
TEST_F(AppTest, ASecondBootCreatesNothing) {
    Boot();
    App* first = App::I;
    const size_t roots = Scene::Roots().size();
    EXPECT_TRUE(StepsOf([] { App::Boot(); }).empty());
    EXPECT_EQ(App::I, first);
    EXPECT_EQ(Scene::Roots().size(), roots);
}

TEST_F(AppTest, LogLineCountsThePicturesAfterTheirWarnings) {
    // "water", "lane" and "tower_base" are plain shapes by design: they count
    // as found without a picture and never warn, so the count falls short of
    // 7 by the warnings before it.
    struct Case {
        std::vector<const char*> present;
        int found;
    };
    const Case cases[] = {{{}, 3}, {{"boat", "harbor", "tower_base"}, 5}, {{"boat", "kraken", "siren", "harbor"}, 7}};
    for (const Case& c : cases) {
        for (const char* name : c.present) Picture(name);
        SpriteFactory::Reset(art.string());
        LogCapture log;
        Boot();
        int warnings = 0, infoAt = -1;
        const std::vector<LogLine> lines = log.Lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            const LogLine& line = lines[i];
            if (line.text.ends_with("' not found - using a plain shape instead.") && infoAt < 0) ++warnings;
            if (line.text == "Quillaven started. Art pictures found: " + std::to_string(c.found) + " of 7 checked.") {
                EXPECT_EQ(line.level, LogLevel::Info);
                infoAt = static_cast<int>(i);
            }
        }
        EXPECT_GE(infoAt, 0) << c.found;
        EXPECT_EQ(warnings, 7 - c.found);
        engine.reset();
        WorldData::Reset();
    }
}

// Boots twice, first into an empty scene and then into one that already holds a tagged camera.
// Both ways must end with the same background colour.
TEST_F(AppTest, CameraIsTakenFromTheSceneOrMade) {
    // None in the scene: a new "Main Camera", tagged, in the game's colour.
    Boot();
    ASSERT_NE(App::I->Cam, nullptr);
    EXPECT_EQ(App::I->Cam->gameObject.Name(), "Main Camera");
    EXPECT_TRUE(App::I->Cam->gameObject.CompareTag("MainCamera"));
    EXPECT_EQ(App::I->Cam->backgroundColor, (Color{0.02f, 0.08f, 0.16f, 1}));
    engine.reset();
    WorldData::Reset();

    // One in the scene: kept, only recoloured.
    StartEngine();
    // The name differs from the one the app gives its own camera, so finding no "Main Camera"
    // later shows that none was made.
    GameObject* existing = GameObject::Create("Scene Camera");
    existing->SetTag("MainCamera");
    Camera* camera = existing->AddComponent<Camera>();
    camera->backgroundColor = Color{1, 0, 0, 1};
    Boot();
    EXPECT_EQ(App::I->Cam, camera);
    EXPECT_EQ(camera->backgroundColor, (Color{0.02f, 0.08f, 0.16f, 1}));
    EXPECT_EQ(Scene::Find("Main Camera"), nullptr);
    EXPECT_EQ(Camera::All().size(), 1u);
}

// Each boot reads the same store. If the wipe came after the world or the tutorial had been read,
// the old gold or step 7 would still show up in the tour case.
TEST_F(AppTest, TheTourSwitchWipesTheStoreBeforeAnythingReadsIt) {
    // A stored game: a world with a known gold count and a tutorial half done.
    WorldData::Load();
    WorldData::S->gold = 123457;
    WorldData::Save();
    // Drops the copy in memory, so that the gold seen after the boot can have come only from the
    // store.
    WorldData::Reset();
    // (A World step: showing the map at start-up neither ends it nor sends it back.)
    Prefs::SetInt("tutorialStep", 7);

    struct Case {
        std::vector<std::string> args;
        bool tour;
    };
    // The tour case has to stay last: it wipes the store that the two before it expect to find
    // filled.
    const Case cases[] = {{{"quillaven"}, false},
                          {{"quillaven", "-qshots"}, false},  // the switch needs a folder after it
                          {{"quillaven", "-qshots", "/tmp/shots"}, true}};
    for (const Case& c : cases) {
        Boot(c.args);
        DevShots* tour = App::I->gameObject.GetComponent<DevShots>();
        EXPECT_EQ(tour != nullptr, c.tour);
        // Compares two truths: the known gold must be there without a tour and must be gone with
        // one.
        EXPECT_EQ(WorldData::S->gold == 123457, !c.tour);
        ASSERT_NE(Tutorial::I, nullptr);
        EXPECT_EQ(Tutorial::I->step, c.tour ? 0 : 7);
        if (tour) {
            EXPECT_EQ(tour->folder, "/tmp/shots");
            EXPECT_TRUE(Sound::Muted());
            EXPECT_TRUE(Application::RunInBackground());
        }
        engine.reset();
        WorldData::Reset();
    }
}

// One screen switch and the exact steps it must report; an empty list means the call must do
// nothing.
struct SwitchCase {
    const char* name;
    std::function<void(App&)> call;
    std::vector<AppStep> steps;
};

// The cases run on one app, so each begins on the screen the one before it left. The steps are
// fixed all the same: they do not depend on which screen is open.
TEST_F(AppTest, EverySwitchRunsItsStepsInOrder) {
    Boot();
    App& app = *App::I;
    // A copy, so the target stays valid whatever the switches do to the world's list of cities.
    const CityData target = WorldData::S->cities.at(1);
    std::vector<AppStep> battleOver = kShowWorldSteps;
    battleOver.push_back(S::Announce);
    const SwitchCase cases[] = {
        {"ShowWorld", [](App& a) { a.ShowWorld(); }, kShowWorldSteps},
        {"StartPlaying", [](App& a) { a.StartPlaying(); }, {S::ShowMap}},
        {"ShowTides", [](App& a) { a.ShowTides(); },
         {S::HintsOffMap, S::HideMap, S::HideBattle, S::HideCity, S::OpenTides, S::MusicBattle, S::TutorialTides}},
        {"ShowCity", [](App& a) { a.ShowCity(); }, {S::HintsOffMap, S::HideMap, S::HideBattle, S::OpenCity, S::TutorialCityOpened}},
        {"ShowHarbor", [](App& a) { a.ShowHarbor(); }, {S::HintsOffMap, S::HideMap, S::HideCity, S::OpenEditor, S::TutorialHarbor}},
        {"ShowBattle", [&](App& a) { a.ShowBattle(target); },
         {S::HintsOffMap, S::HideMap, S::OpenBattle, S::MusicBattle, S::Whoosh, S::TutorialBattle, S::TutorialBattleOpened}},
        // Not defending: nothing at all.
        {"WatchHarbor", [](App& a) { a.WatchHarbor(); }, {}},
        {"BattleOver", [](App& a) { a.BattleOver("Victory!"); }, battleOver},
    };
    for (const SwitchCase& c : cases) EXPECT_EQ(StepsOf([&] { c.call(app); }), c.steps) << c.name;
}

// Walks through the screens on one app and checks the state behind the steps: which components are
// enabled, the wanted track, the tutorial's screen and the shimmer area. The order is part of the
// test, since each check relies on the switch before it.
TEST_F(AppTest, SwitchesLeaveOneScreenShown) {
    Boot();
    App& app = *App::I;
    const CityData target = WorldData::S->cities.at(1);

    app.ShowTides();
    EXPECT_TRUE(app.tides->Enabled());
    EXPECT_FALSE(app.world->Enabled());
    EXPECT_FALSE(Hints::OnMap);
    EXPECT_EQ(Music::I->Wanted(), Track::Battle);
    EXPECT_EQ(Tutorial::I->screen, Tutorial::Where::Tides);
    EXPECT_EQ(SeaShimmer::Area, (Rect{0, 0, 16, 9}));

    // The Tides return to the world through ShowWorld, which hides them.
    app.ShowWorld();
    EXPECT_FALSE(app.tides->Enabled());
    EXPECT_TRUE(app.world->Enabled());
    EXPECT_TRUE(Hints::OnMap);
    EXPECT_EQ(Music::I->Wanted(), Track::Calm);

    app.ShowCity();
    EXPECT_TRUE(app.city->Enabled());
    EXPECT_FALSE(app.world->Enabled());
    EXPECT_EQ(Tutorial::I->screen, Tutorial::Where::City);
    EXPECT_EQ(Music::I->Wanted(), Track::Calm);  // the city keeps the track

    app.ShowHarbor();
    EXPECT_FALSE(app.city->Enabled());
    EXPECT_TRUE(app.battle->Enabled());
    // The editor and the attack share one CityBattle component, so being enabled does not say
    // which is open; the mode does.
    EXPECT_EQ(app.battle->mode, CityBattle::Mode::Edit);
    EXPECT_EQ(Tutorial::I->screen, Tutorial::Where::Harbor);  // no City card over the editor

    app.ShowWorld();
    app.ShowBattle(target);
    EXPECT_TRUE(app.battle->Enabled());
    EXPECT_EQ(app.battle->mode, CityBattle::Mode::Attack);
    EXPECT_EQ(app.battle->targetId, target.id);
    EXPECT_FALSE(app.world->Enabled());
    EXPECT_EQ(Tutorial::I->screen, Tutorial::Where::Battle);
    EXPECT_EQ(Music::I->Wanted(), Track::Battle);

    app.BattleOver("Victory! 120 gold");
    EXPECT_FALSE(app.battle->Enabled());
    EXPECT_TRUE(app.world->Enabled());
    EXPECT_EQ(app.world->message, "Victory! 120 gold");
}

TEST_F(AppTest, ShowBattleWhooshesEvenWhenTheBattleTrackIsPlaying) {
    Boot();
    App& app = *App::I;
    app.ShowTides();
    // The playing track may lag behind the wanted one, so up to five frames are given for the
    // change. The assertion after the loop stops the test if they were not enough.
    for (int i = 0; i < 5 && Music::I->Playing() != Track::Battle; ++i) engine->Step();
    ASSERT_EQ(Music::I->Playing(), Track::Battle);
    // No frame is stepped between the two counts, so the difference of one comes from the call
    // itself.
    const int before = Sound::Source()->OneShotsPlaying();
    app.ShowBattle(WorldData::S->cities.at(1));
    EXPECT_EQ(Sound::Source()->OneShotsPlaying(), before + 1);
}

// Watching changes only whether the raid is shown. Defending() must still hold after the return to
// the map, because the fight is not tied to the screen.
TEST_F(AppTest, AWatchedDefenceGoesBackToHiddenFightingAndItsEndIsAnnounced) {
    Boot();
    App& app = *App::I;
    CityBattle& defense = *app.Defense;
    // A raid being fought (as the defence sets itself up when the first pirate arrives).
    defense.SetEnabled(true);
    defense.mode = CityBattle::Mode::Defend;
    defense.phase = CityBattle::Phase::Fighting;
    defense.visible = false;
    EXPECT_EQ(StepsOf([&] { app.WatchHarbor(); }), (std::vector<AppStep>{S::HintsOffMap, S::HideMap, S::WatchDefense, S::TutorialHarbor}));
    EXPECT_TRUE(defense.visible);
    EXPECT_FALSE(app.world->Enabled());
    // The area starts at y -200, the defence's own origin, so the shimmer lies over the harbour
    // that is being watched.
    EXPECT_EQ(SeaShimmer::Area, (Rect{0, -200, 15, 9}));
    EXPECT_EQ(Tutorial::I->screen, Tutorial::Where::Harbor);

    app.ShowWorld();
    EXPECT_FALSE(defense.visible);
    EXPECT_TRUE(defense.Defending());  // the raid goes on, unseen
    EXPECT_TRUE(app.world->Enabled());

    app.ShowCity();  // the end text reaches the map even while it is hidden
    ASSERT_TRUE(defense.DefenseOver);
    // Calls the callback by hand in place of fighting the raid to its end. The city is open at
    // this point, so the map takes the message while disabled.
    defense.DefenseOver("The pirates were driven off.");
    EXPECT_EQ(app.world->message, "The pirates were driven off.");
}

// The gold is changed before each event, so the stored number tells which event saved: losing
// focus stores 4321, regaining it leaves 4321 although memory holds 999, and quitting stores 999.
TEST_F(AppTest, PauseAndQuitSaveAndResumeDoesNot) {
    Boot();
    // Reads the stored text afresh on each call, never the live record, which would show the new
    // gold even if nothing had been saved.
    auto storedGold = [] {
        WorldSave saved;
        EXPECT_TRUE(FromJson(WorldData::SavedJson(), saved));
        return saved.gold;
    };
    WorldData::S->gold = 4321;
    engine->SetFocused(false);
    engine->Step();
    EXPECT_EQ(storedGold(), 4321);
    WorldData::S->gold = 999;
    engine->SetFocused(true);
    engine->Step();
    EXPECT_EQ(storedGold(), 4321);
    engine->Quit();
    EXPECT_EQ(storedGold(), 999);

    // Before the world record exists nothing is saved.
    WorldData::Reset();
    // The store is emptied too; otherwise the key from the earlier saves would hide whether these
    // two calls wrote anything.
    Prefs::DeleteAll();
    App::I->OnPause(true);
    App::I->OnQuit();
    EXPECT_FALSE(Prefs::HasKey(WorldData::SaveKey));
}

TEST_F(AppTest, AQuitAskedForDuringTheStartUpStopsItAtOnce) {
    // Asked for while the sound starts: the world is never read nor stored.
    for (AppStep at : {S::SoundInit, S::LoadWorld}) {
        SCOPED_TRACE(static_cast<int>(at));
        // Each round needs an untouched store and no app, so the fixture is taken down and set up
        // again by hand inside the test.
        TearDown();
        SetUp();
        Prefs::SetString(WorldData::SaveKey, "player's world");
        StartEngine();
        std::vector<AppStep> steps;
        // Asks for the quit from within the reported step, the one moment at which the start-up
        // can be interrupted from here.
        App::StepObserver = [&](AppStep s) {
            steps.push_back(s);
            if (s == at) Application::Quit();
        };
        App::Boot();
        App::StepObserver = nullptr;
        EXPECT_EQ(steps.back(), at);  // nothing after it, ShowWorld neither
        EXPECT_TRUE(Engine::QuitRequested());
        // Runs the quit save. After a stop at SoundInit there is no world record, so the player's
        // stored text must survive it unchanged.
        engine->Quit();
        if (at == S::SoundInit) {
            EXPECT_EQ(WorldData::S, nullptr);
            EXPECT_EQ(Prefs::GetString(WorldData::SaveKey), "player's world");
        } else {
            // The load ran before the quit was seen: the quit save stores what it read.
            ASSERT_NE(WorldData::S, nullptr);
            EXPECT_EQ(WorldData::SavedJson(), ToJson(*WorldData::S));
        }
    }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// A raid starts hidden while the map is open, so adding the first raider must leave the shimmer
// where the map put it. The area may move only once the harbour is watched.
TEST_F(AppTest, TheFirstRaidOfARunKeepsTheMapsShimmerArea) {
    Boot();
    App& app = *App::I;
    ASSERT_TRUE(SeaShimmer::Area.has_value());
    const Rect map = *SeaShimmer::Area;
    EXPECT_FALSE(app.Defense->visible);
    app.Defense->AddRaider(UnitType::Boat, 1.0f);
    EXPECT_TRUE(app.Defense->Defending());
    EXPECT_EQ(SeaShimmer::Area, map);
    // Watching shows the harbour's sea; going back to the map shows the map's again.
    app.WatchHarbor();
    EXPECT_EQ(SeaShimmer::Area, (Rect{0.0f, -200.0f, 15.0f, 9.0f}));
    app.ShowWorld();
    EXPECT_EQ(SeaShimmer::Area, map);
    EXPECT_TRUE(app.Defense->Defending());
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The game on a store in a folder of its own, whose saves the tests make
// fail; frames of a quarter second, so that notices run out soon.
class AppSaveTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Clock::UseVirtual(1.7e9, 0.25);
        folder = fs::path(::testing::TempDir()) / ("qv_app_store_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        Prefs::SetBusyTimeout(20);
    }
    void TearDown() override {
        AppTest::TearDown();
        Prefs::Close();
        Prefs::SetBusyTimeout(Prefs::DefaultBusyTimeoutMs);
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
    }
    fs::path File() const { return folder / "prefs.db"; }
    // A value as the file holds it, empty when it holds none.
    std::string Stored(const char* key) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        const unsigned char* text = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
        std::string value = text ? reinterpret_cast<const char*>(text) : "";
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return value;
    }
    // The gold of the world as the file holds it, -1 when it holds none.
    int StoredGold() const {
        WorldSave saved;
        return FromJson(Stored("world"), saved) ? saved.gold : -1;
    }
    void SaveGold(int gold) {
        WorldData::S->gold = gold;
        WorldData::Save();
        engine->Step();
    }
    bool Drawn(std::string_view text) const { return test::FindLabel(text) != nullptr; }
    fs::path folder;
};

TEST_F(AppSaveTest, FailedSavesAreToldOncePerKindAndSoIsTheFirstThatWorksAgain) {
    ASSERT_TRUE(Prefs::Open(folder.string()));
    Boot();
    StartScreen::DebugContinue();
    engine->Step();
    App& app = *App::I;
    ASSERT_TRUE(app.world->DrawsMessageLine());
    const std::string locked = "Saving failed: database is locked";

    // Another program's write lock: told on the map's message line. The
    // save point gives up after a moment, never the quit's long wait.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Prefs::SetBusyTimeout(Prefs::DefaultBusyTimeoutMs);
    const auto start = std::chrono::steady_clock::now();
    SaveGold(1111);
    const auto waited = std::chrono::steady_clock::now() - start;
    RecordProperty("waitedMs", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
    EXPECT_LT(waited, std::chrono::milliseconds(Prefs::DefaultBusyTimeoutMs) * 2 / 3);
    Prefs::SetBusyTimeout(20);
    EXPECT_EQ(app.world->message, locked);
    EXPECT_TRUE(Drawn(locked));
    // The same kind again is not told again.
    app.world->Announce("The pirates were driven off.");
    SaveGold(2222);
    EXPECT_EQ(app.world->message, "The pirates were driven off.");
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_NE(StoredGold(), 2222);

    // The next save point writes what waited.
    SaveGold(2223);
    EXPECT_EQ(StoredGold(), 2223);
    EXPECT_EQ(app.world->message, App::SaveWorksText);

    // Over another screen the app draws the line itself, and it goes.
    app.ShowCity();
    {
        test::KeepToFileModes modes;
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        SaveGold(3333);
        EXPECT_TRUE(Drawn("Saving failed: attempt to write a readonly database"));
        fs::permissions(folder, fs::perms::owner_all);
    }
    SaveGold(3334);
    EXPECT_EQ(StoredGold(), 3334);
    EXPECT_TRUE(Drawn(App::SaveWorksText));
    for (int i = 0; i < 27; ++i) engine->Step();  // 6.75 s more
    EXPECT_TRUE(Drawn(App::SaveWorksText));
    engine->Step();
    EXPECT_FALSE(Drawn(App::SaveWorksText));
}

// Damage that comes while the game runs, over the store's key index: the
// next save keeps the file aside and writes the world to a fresh one, so
// there is nothing to tell.
TEST_F(AppSaveTest, ASaveThatMeetsDamageLeavesTheWorldInAFreshFile) {
    ASSERT_TRUE(Prefs::Open(folder.string()));
    Boot();
    StartScreen::DebugContinue();
    engine->Step();
    test::ScribbleOver(File().string(), 8192, 4096, 11);
    test::CountAWriteByAnotherProgram(File().string());
    SaveGold(6666);
    EXPECT_TRUE(fs::exists(folder / "prefs.db.corrupt-1"));
    EXPECT_EQ(StoredGold(), 6666);
    EXPECT_EQ(Stored("pearls"), "25");
    EXPECT_EQ(Prefs::LastSave().failure, Prefs::SaveFailure::None);
    EXPECT_EQ(App::I->world->message.find("Saving failed"), std::string::npos);
}

// A file the game may only read, from the start: the start-up's own save
// fails under the start screen, and the line stands over it. Once the file
// may be written again, the next save point writes the session.
TEST_F(AppSaveTest, AStoreThatCannotBeWrittenFromTheStartIsToldOverTheStartScreen) {
    ASSERT_TRUE(Prefs::Open(folder.string()));
    Prefs::SetInt("pearls", 40);
    ASSERT_TRUE(Prefs::Close());
    test::KeepToFileModes modes;
    fs::permissions(File(), fs::perms::owner_read);
    ASSERT_TRUE(Prefs::Open(folder.string()));
    Boot();
    engine->Step();
    ASSERT_TRUE(StartScreen::Showing);
    EXPECT_TRUE(Drawn("Saving failed: attempt to write a readonly database"));
    EXPECT_EQ(StoredGold(), -1);

    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    StartScreen::DebugContinue();
    SaveGold(5555);
    EXPECT_EQ(StoredGold(), 5555);
    EXPECT_EQ(App::I->world->message, App::SaveWorksText);
    EXPECT_EQ(Stored("pearls"), "65");  // with a new world's 25
}

}  // namespace
}  // namespace qv
