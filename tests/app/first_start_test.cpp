// A new player's first start in the window, through the whole game: the
// start screen, the tutorial's eleven steps over the map, the city, a battle
// and the harbour, then the hints on the map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/account.h"
#include "app/app.h"
#include "app/hints.h"
#include "app/sprite_factory.h"
#include "app/start_screen.h"
#include "app/tutorial.h"
#include "app/ui.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/capture.h"
#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render_backend.h"
#include "platform/screen.h"
#include "platform/texture.h"
#include "platform/time.h"
#include "support/engine_rig.h"
#include "support/gui_rig.h"
#include "support/screen_rig.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv::test {
namespace {

class FirstStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        SilenceMusic();
        PrepareScreen("qv_first_start_no_art");
        rig = std::make_unique<EngineRig>();
        Account::Current = Account::Kind::None;
        App::Boot();
        ASSERT_NE(App::I, nullptr);
    }
    void TearDown() override {
        rig.reset();
        ResetGame();
        Account::Current = Account::Kind::None;
        Log::SetQuiet(false);
    }
    void Step(int n = 1) { rig->Step(n); }
    bool Card(int step) const { return FindLabel(Tutorial::Steps[static_cast<size_t>(step)].text) != nullptr; }
    // Taps the place the tutorial points at, as the player would.
    void TapPoint(const char* key) {
        ASSERT_TRUE(Tutorial::I->pointFinder);
        const auto point = Tutorial::I->pointFinder(key);
        ASSERT_TRUE(point.has_value()) << key;
        EngineRig::TapWorld(*point);
        Step(2);
    }
    std::unique_ptr<EngineRig> rig;
};

TEST_F(FirstStartTest, StartScreenTutorialThenHints) {
    Step(2);
    ASSERT_TRUE(StartScreen::Showing);
    EXPECT_NE(FindLabel("Welcome, Captain"), nullptr);
    EXPECT_FALSE(Card(0));  // the tutorial waits under the start screen

    ASSERT_TRUE(Click("Play as guest"));
    Step(2);
    EXPECT_FALSE(StartScreen::Showing);
    EXPECT_EQ(Account::Current, Account::Kind::Guest);
    ASSERT_EQ(Tutorial::I->step, 0);
    ASSERT_TRUE(Card(0));

    // 0: read and go on.
    ASSERT_TRUE(Click("Next"));
    Step(6);  // the map's camera settles on the empty ring
    ASSERT_EQ(Tutorial::I->step, 1);
    EXPECT_TRUE(Card(1));
    // 1: the player taps the empty ring the card points at.
    TapPoint("emptySlot");
    ASSERT_EQ(Tutorial::I->step, 2);
    // 2: a tower is built (the build bar's event).
    Tutorial::Event("tower_built");
    ASSERT_EQ(Tutorial::I->step, 3);
    Step(1);
    EXPECT_TRUE(Card(3));

    // 3 -> 4: into the city.
    App::I->ShowCity();
    ASSERT_EQ(Tutorial::I->step, 4);
    Step(2);
    EXPECT_TRUE(Card(4));
    // The harbour editor is no place for the city's card.
    App::I->ShowHarbor();
    Step(2);
    EXPECT_FALSE(Card(4));
    App::I->ShowCity();
    Step(2);
    EXPECT_TRUE(Card(4));
    Tutorial::Event("building_up");
    ASSERT_EQ(Tutorial::I->step, 5);

    // 5 -> 6: back to sea ends the step itself.
    App::I->ShowWorld();
    ASSERT_EQ(Tutorial::I->step, 6);
    Step(2);
    EXPECT_TRUE(Card(6));
    Tutorial::Event("trained");
    ASSERT_EQ(Tutorial::I->step, 7);

    // 7 -> 8: an attack; leaving before it ends goes back to 7.
    const CityData* lone = nullptr;
    for (const CityData& c : WorldData::S->cities)
        if (c.clan < 0 && !c.isPlayer) lone = &c;
    ASSERT_NE(lone, nullptr);
    const CityData target = *lone;
    App::I->ShowBattle(target);
    ASSERT_EQ(Tutorial::I->step, 8);
    Step(2);
    EXPECT_TRUE(Card(8));
    App::I->ShowWorld();
    ASSERT_EQ(Tutorial::I->step, 7);
    App::I->ShowBattle(target);
    ASSERT_EQ(Tutorial::I->step, 8);
    Tutorial::Event("battle_done");
    ASSERT_EQ(Tutorial::I->step, 9);
    App::I->BattleOver("Victory!");
    ASSERT_EQ(Tutorial::I->step, 9);
    Step(6);
    EXPECT_TRUE(Card(9));

    // 9: the player taps a rival Catch.
    TapPoint("rivalCatch");
    ASSERT_EQ(Tutorial::I->step, 10);
    Step(2);
    EXPECT_TRUE(Card(10));
    ASSERT_TRUE(Click("Done"));
    Step(1);
    EXPECT_FALSE(Tutorial::Active());
    EXPECT_EQ(Prefs::GetInt("tutorialStep", 0), 11);

    // Hints held back during the tutorial now show on the map, one at a time.
    ASSERT_FALSE(Hints::I->queue.empty());
    const std::string first = Hints::I->queue.front();
    ASSERT_TRUE(rig->StepUntil([] { return FindButton("Got it") != nullptr; }, 120));
    EXPECT_NE(FindLabel(Hints::Find(first)->title), nullptr);
    ASSERT_TRUE(Click("Got it"));
    Step(1);
    EXPECT_TRUE(Hints::Seen(first));
}

// The tutorial over a map that runs: no clanmate's rally panel comes up over
// what the card points at, however long the player reads; once the tutorial
// is over, the clanmates' schedule starts where it stood.
class TutorialOnARunningMapTest : public ::testing::Test {
protected:
    // Minutes of map time in few frames: quarter-second frames at eight
    // times the speed, two seconds of map time each (sums stay exact).
    static constexpr double RealFrame = 0.25;
    static constexpr float Speed = 8.0f;
    static constexpr double Frame = RealFrame * Speed;

    void SetUp() override {
        SilenceMusic();
        PrepareScreen("qv_first_start_arrow_art");
        // An arrow picture, so that the pointer's arrow is drawn.
        const auto art = std::filesystem::path(::testing::TempDir()) / "qv_first_start_arrow_art";
        CapturedImage image{.width = 4, .height = 4, .rgba = std::vector<std::uint8_t>(64, 255)};
        std::string error;
        ASSERT_TRUE(WritePng(image, (art / "icon_arrow.png").string(), &error)) << error;
        SpriteFactory::Reset(art.string());
        RigOptions options;
        options.frameStep = RealFrame;
        rig = std::make_unique<EngineRig>(options);
        Account::Current = Account::Kind::None;
        App::Boot();
        ASSERT_NE(App::I, nullptr);
        map = App::I->world;
        ASSERT_NE(map, nullptr);
        rig->Step(2);
        ASSERT_TRUE(Click("Play as guest"));
        rig->Step(2);
        ASSERT_FALSE(StartScreen::Showing);
        ASSERT_EQ(Tutorial::I->step, 0);
    }
    void TearDown() override {
        Time::SetTimeScale(1.0f);
        rig.reset();
        ResetGame();
        SpriteFactory::Reset();
        Account::Current = Account::Kind::None;
        Log::SetQuiet(false);
    }

    // The arrow of the pointer: the tutorial's picture 0.9 bars wide.
    static const DrawItem* Arrow() {
        const float s = 0.9f * Ui::Bar();
        for (const DrawItem& item : DrawList::Last().items)
            if (item.depth == -100 && item.kind == DrawKind::Texture && item.texture && item.texture != Texture::White() &&
                std::fabs(item.rect.width - s) < 1e-3f)
                return &item;
        return nullptr;
    }
    // Where the step's pointer belongs: its mark as last drawn, or its point
    // seen through the camera as a square one bar wide.
    static std::optional<Rect> TargetOf(const Tutorial::Step& s) {
        Rect r;
        if (s.mark && Ui::TryGetMark(s.mark, r)) return r;
        if (!s.point || !Tutorial::I->pointFinder) return std::nullopt;
        const std::optional<Vec3> world = Tutorial::I->pointFinder(s.point);
        if (!world) return std::nullopt;
        const Vec3 sp = App::I->Cam->WorldToScreenPoint(*world);
        const float bar = Ui::Bar();
        return Rect{sp.x - bar / 2, static_cast<float>(Screen::Height()) - sp.y - bar / 2, bar, bar};
    }
    // Runs the map for the given seconds on the current step; after every
    // frame the card shows, its arrow stands over (or, near the top, under)
    // the step's target, and no rally of the player's clan gathers.
    void ReadCard(double seconds) {
        const int step = Tutorial::I->step;
        const Tutorial::Step& s = Tutorial::Steps[static_cast<std::size_t>(step)];
        ASSERT_EQ(s.where, Tutorial::Where::World);
        // Every screen switch puts the time scale back to 1.
        Time::SetTimeScale(Speed);
        for (double read = 0.0; read < seconds; read += Frame) {
            rig->Step(1);
            ASSERT_EQ(Time::DeltaTime(), Frame);
            mapTime += Frame;
            ASSERT_EQ(Tutorial::I->step, step);
            ASSERT_FALSE(map->ours) << "a rally of our clan at step " << step << " after " << mapTime << " s";
            ASSERT_EQ(FindButton("Send all"), nullptr) << "the rally panel is up at step " << step;
            ASSERT_NE(FindLabel(s.text), nullptr) << "step " << step;
            const std::optional<Rect> target = TargetOf(s);
            ASSERT_TRUE(target.has_value()) << "step " << step;
            const DrawItem* arrow = Arrow();
            ASSERT_NE(arrow, nullptr) << "step " << step;
            const Vec2 tip = GuiCenter(*arrow);
            ASSERT_NEAR(tip.x, target->center().x, 0.5f) << "step " << step;
            if (target->y < 0.3f * static_cast<float>(Screen::Height())) {
                ASSERT_GE(tip.y, target->yMax()) << "step " << step;
            } else {
                ASSERT_LE(tip.y, target->y) << "step " << step;
            }
        }
    }
    void TapPoint(const char* key) {
        const auto point = Tutorial::I->pointFinder(key);
        ASSERT_TRUE(point.has_value()) << key;
        EngineRig::TapWorld(*point);
        rig->Step(2);
    }
    // Steps the map until our clan's rally starts; the map seconds it took.
    double UntilOurRally(double most) {
        double waited = 0.0;
        Time::SetTimeScale(Speed);
        while (!map->ours && waited < most) {
            rig->Step(1);
            waited += Time::DeltaTime();
        }
        return waited;
    }

    std::unique_ptr<EngineRig> rig;
    WorldMap* map = nullptr;
    double mapTime = 0.0;
};

TEST_F(TutorialOnARunningMapTest, EveryMapStepKeepsItsPointerFreeForMinutesThenTheClanRalliesAfterDone) {
    constexpr double kRead = 80.0;  // per map step; eight steps make more than 10 minutes
    ASSERT_NO_FATAL_FAILURE(ReadCard(kRead));
    ASSERT_TRUE(Click("Next"));
    rig->Step(1);
    ASSERT_EQ(Tutorial::I->step, 1);
    ASSERT_NO_FATAL_FAILURE(ReadCard(kRead));
    ASSERT_NO_FATAL_FAILURE(TapPoint("emptySlot"));
    ASSERT_EQ(Tutorial::I->step, 2);
    ASSERT_NO_FATAL_FAILURE(ReadCard(kRead));
    // The build bar's first tower, as the player taps it.
    Rect bar;
    ASSERT_TRUE(Ui::TryGetMark("build_bar", bar));
    TapGui(Vec2{bar.x + 0.5f * Ui::Bar(), bar.center().y});
    rig->Step(2);
    ASSERT_EQ(Tutorial::I->step, 3);
    ASSERT_NO_FATAL_FAILURE(ReadCard(kRead));
    ASSERT_TRUE(Click("City"));
    rig->Step(2);
    ASSERT_EQ(Tutorial::I->step, 4);
    Tutorial::Event("building_up");
    App::I->ShowWorld();
    ASSERT_EQ(Tutorial::I->step, 6);
    ASSERT_NO_FATAL_FAILURE(ReadCard(kRead));
    Tutorial::Event("trained");
    ASSERT_EQ(Tutorial::I->step, 7);
    ASSERT_NO_FATAL_FAILURE(ReadCard(kRead));
    const CityData* lone = nullptr;
    for (const CityData& c : WorldData::S->cities)
        if (c.clan < 0 && !c.isPlayer) lone = &c;
    ASSERT_NE(lone, nullptr);
    App::I->ShowBattle(*lone);
    ASSERT_EQ(Tutorial::I->step, 8);
    Tutorial::Event("battle_done");
    App::I->BattleOver("Victory!");
    ASSERT_EQ(Tutorial::I->step, 9);
    ASSERT_NO_FATAL_FAILURE(ReadCard(kRead));
    TapPoint("rivalCatch");
    ASSERT_EQ(Tutorial::I->step, 10);
    ASSERT_NO_FATAL_FAILURE(ReadCard(kRead));
    EXPECT_GE(mapTime, 600.0);
    ASSERT_TRUE(Click("Done"));
    rig->Step(1);
    ASSERT_FALSE(Tutorial::Active());

    // The clanmates' first rally comes 90 s of map time after the tutorial.
    EXPECT_EQ(UntilOurRally(120.0), 90.0);
    EXPECT_TRUE(map->ours);
}

TEST_F(TutorialOnARunningMapTest, AfterSkippingTheClanmatesRallyOnTheirSchedule) {
    ASSERT_NO_FATAL_FAILURE(ReadCard(10.0));
    ASSERT_TRUE(Click("Next"));
    rig->Step(1);
    ASSERT_NO_FATAL_FAILURE(ReadCard(100.0));  // past the 90 s at which a clanmate would have rallied
    ASSERT_TRUE(Click("Skip tutorial"));
    rig->Step(1);
    ASSERT_FALSE(Tutorial::Active());
    EXPECT_EQ(UntilOurRally(120.0), 90.0);
    ASSERT_TRUE(map->ours);
    EXPECT_FLOAT_EQ(map->nextClanRally, 240.0f);  // and the next one after it
}

}  // namespace
}  // namespace qv::test
