#include "app/tutorial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/juice.h"
#include "app/start_screen.h"
#include "app/ui.h"
#include "overlay_fixture.h"
#include "app/sprite_factory.h"
#include "platform/camera.h"
#include "platform/capture.h"
#include "platform/render_backend.h"
#include "platform/gui.h"
#include "platform/prefs.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace qv::test {
namespace {

using W = Tutorial::Where;

class TutorialTest : public OverlayDiskTest {
protected:
    void Create(std::optional<int> stored = std::nullopt) {
        if (stored) Prefs::SetInt("tutorialStep", *stored);
        Tutorial::Create(host);
        ASSERT_NE(Tutorial::I, nullptr);
        tut = Tutorial::I;
    }
    // The world map as the tutorial sees it: a point finder that knows "city"
    // and a focuser that records what it was asked.
    void ReportWorld() {
        Tutorial::OnScreen(
            W::World,
            [this](std::string_view key) -> std::optional<Vec3> {
                if (key == "city") return cityPoint;
                return std::nullopt;
            },
            [this](std::string_view key) { focused.emplace_back(key); });
    }
    std::string CardText() const { return Tutorial::Steps[static_cast<size_t>(tut->step)].text; }
    bool CardShown() const { return tut->step < Tutorial::StepCount && FindLabel(Tutorial::Steps[static_cast<size_t>(tut->step)].text); }

    Tutorial* tut = nullptr;
    Vec3 cityPoint{0, 0, 0};
    std::vector<std::string> focused;
};

struct StoredCase {
    int stored;
    int step;
};

class TutorialStoredTest : public TutorialTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(TutorialStoredTest, AStoredStepOutsideTheTableIsClampedOnReading) {
    Create(GetParam().stored);
    EXPECT_EQ(tut->step, GetParam().step);
    EXPECT_EQ(Tutorial::Active(), GetParam().step < Tutorial::StepCount);
    // Events, screen reports and drawing never reach outside the table.
    ReportWorld();
    Tutorial::Event("slot_selected");
    Tutorial::OnScreen(W::City, {}, {});
    Tutorial::OnScreen(W::World, {}, {});
    Step(3);
    EXPECT_GE(tut->step, 0);
    EXPECT_LE(tut->step, Tutorial::StepCount);
}

INSTANTIATE_TEST_SUITE_P(Stored, TutorialStoredTest,
                         ::testing::Values(StoredCase{-2147483647 - 1, 0}, StoredCase{-3, 0}, StoredCase{0, 0}, StoredCase{7, 7},
                                           StoredCase{10, 10}, StoredCase{11, 11}, StoredCase{12, 11},
                                           StoredCase{2147483647, 11}),
                         [](const auto& info) {
                             const int s = info.param.stored;
                             return (s < 0 ? "minus" + std::to_string(-static_cast<long long>(s)) : std::to_string(s));
                         });

TEST_F(TutorialTest, AFreshStoreStartsAtStepZeroWhichOnlyItsButtonEnds) {
    Create();
    EXPECT_EQ(tut->step, 0);
    ReportWorld();
    Step(2);
    ASSERT_NE(FindLabel("Welcome, Captain! This is your city. The Fortress in the middle shoots at enemy ships."), nullptr);
    ASSERT_NE(FindButton("Next"), nullptr);
    ASSERT_NE(FindButton("Skip tutorial"), nullptr);
    // No event ends a step that waits for none.
    for (const char* e : {"world_opened", "slot_selected", "tower_built", "city_opened"}) Tutorial::Event(e);
    EXPECT_EQ(tut->step, 0);
    ASSERT_TRUE(Click("Next"));
    Step(1);
    EXPECT_EQ(tut->step, 1);
    EXPECT_EQ(OnDisk("tutorialStep"), 1);  // written to disk at once
}

// The whole introduction with the events and screen reports the game sends.
TEST_F(TutorialTest, TheElevenStepsFollowTheirEventsInOrder) {
    Create(1);
    struct Beat {
        const char* what;  // an event, or "@world" / "@city" / "@battle" for a screen report
        int stepAfter;
    };
    const Beat beats[] = {
        {"tower_built", 1},    // step 1 waits for the slot, not the tower
        {"slot_selected", 2},  {"slot_selected", 2}, {"tower_built", 3},  {"city_opened", 4}, {"@city", 4},
        {"building_up", 5},    {"trained", 5},       {"@world", 5},       {"world_opened", 6}, {"trained", 7},
        {"battle_done", 7},    {"@battle", 7},       {"battle_opened", 8}, {"battle_done", 9}, {"@world", 9},
        {"harbor_built", 9},   {"catch_selected", 10}, {"catch_selected", 10},
    };
    for (const Beat& b : beats) {
        const std::string what = b.what;
        if (what == "@world")
            Tutorial::OnScreen(W::World, {}, {});
        else if (what == "@city")
            Tutorial::OnScreen(W::City, {}, {});
        else if (what == "@battle")
            Tutorial::OnScreen(W::Battle, {}, {});
        else
            Tutorial::Event(what);
        EXPECT_EQ(tut->step, b.stepAfter) << "after " << what;
    }
    // Step 10 offers only Done, which ends the tutorial.
    ReportWorld();
    Step(2);
    EXPECT_EQ(FindButton("Skip tutorial"), nullptr);
    ASSERT_NE(FindButton("Done"), nullptr);
    ASSERT_TRUE(Click("Done"));
    Step(1);
    EXPECT_EQ(tut->step, 11);
    EXPECT_FALSE(Tutorial::Active());
    EXPECT_EQ(OnDisk("tutorialStep"), 11);
    Step(1);
    EXPECT_EQ(FindLabel("Earn Pearls any time in Endless Tide. Good luck, Captain!"), nullptr);
}

struct FallbackCase {
    int step;
    int after;  // the step after the map is shown again
};

class TutorialFallbackTest : public TutorialTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(TutorialFallbackTest, ReturningToTheMapGoesBackToTheStepsWayIn) {
    Create(GetParam().step);
    Tutorial::OnScreen(W::City, {}, {});
    Tutorial::OnScreen(W::World, {}, {});
    EXPECT_EQ(tut->step, GetParam().after);
    EXPECT_EQ(OnDisk("tutorialStep").value_or(GetParam().step), GetParam().after);
}

// Step 4 (the dock) goes back to 3; step 5 waits for the map itself; step 8
// (the battle) goes back to 7; World steps never fall back.
INSTANTIATE_TEST_SUITE_P(Steps, TutorialFallbackTest,
                         ::testing::Values(FallbackCase{0, 0}, FallbackCase{1, 1}, FallbackCase{2, 2}, FallbackCase{3, 3},
                                           FallbackCase{4, 3}, FallbackCase{5, 5}, FallbackCase{6, 6}, FallbackCase{7, 7},
                                           FallbackCase{8, 7}, FallbackCase{9, 9}, FallbackCase{10, 10}, FallbackCase{11, 11}),
                         [](const auto& info) { return "step" + std::to_string(info.param.step); });

TEST_F(TutorialTest, TheCardShowsOnlyOnItsOwnScreenAndWhenNothingStandsOverIt) {
    Create(4);  // a City step
    Tutorial::OnScreen(W::City, {}, {});
    Step(2);
    EXPECT_TRUE(CardShown());
    // The harbour editor and a watched defence belong to no step.
    Tutorial::OnScreen(W::Harbor, {}, {});
    Step(1);
    EXPECT_FALSE(CardShown());
    EXPECT_EQ(tut->step, 4);
    Tutorial::OnScreen(W::City, {}, {});
    Step(1);
    ASSERT_TRUE(CardShown());

    Time::SetTimeScale(0.0f);
    Step(1);
    EXPECT_FALSE(CardShown());
    Time::SetTimeScale(1.0f);

    StartScreen::Showing = true;
    Step(1);
    EXPECT_FALSE(CardShown());
    StartScreen::Showing = false;

    Juice::Create(host);
    Juice::PlayTestAd([] {});
    Step(1);
    EXPECT_FALSE(CardShown());
    Step(64 * 5 + 1);  // "Reward unlocked!" waits: the card may show again
    ASSERT_EQ(Juice::I->adLeft, Juice::AdWaiting);
    EXPECT_TRUE(CardShown());

    Tutorial::OnScreen(W::Tides, {}, {});
    Step(1);
    EXPECT_FALSE(CardShown());
}

TEST_F(TutorialTest, SkipEndsTheTutorialForGood) {
    Create(2);
    ReportWorld();
    Step(2);
    ASSERT_TRUE(Click("Skip tutorial"));
    Step(1);
    EXPECT_EQ(tut->step, 11);
    EXPECT_EQ(OnDisk("tutorialStep"), 11);
    // The next run never shows it.
    tut->Destroy();
    Step(1);
    Create();
    EXPECT_FALSE(Tutorial::Active());
}

TEST_F(TutorialTest, TheFocuserRunsOncePerStepAndScreenVisit) {
    Create(0);
    ReportWorld();
    Step(5);
    EXPECT_EQ(focused, (std::vector<std::string>{"city"}));
    ReportWorld();  // a new visit of the map
    Step(2);
    EXPECT_EQ(focused, (std::vector<std::string>{"city", "city"}));
    tut->SetStep(3);  // a mark-only step hands its mark to the focuser
    Step(2);
    EXPECT_EQ(focused, (std::vector<std::string>{"city", "city", "btn_city"}));
}

// The pointer: a frame around the target and an arrow above it, or below it
// turned upwards in the top 30 % of the screen.
TEST_F(TutorialTest, ThePointerFramesTheMarkAndPlacesItsArrow) {
    Create(3);  // points at the mark "btn_city"
    ReportWorld();
    GuiProbe* screen = host->AddComponent<GuiProbe>();
    Rect button{500, 600, 120, 60};
    screen->gui = [&] { Ui::Mark("btn_city", button); };
    Step(2);
    const float bar = Bar();
    const float t = std::max(3.0f, 0.06f * bar);
    auto frameTop = [&]() -> const DrawItem* {
        for (const DrawItem& item : DrawList::Last().items)
            if (item.depth == -100 && item.rect == Rect{button.x - t, button.y - t, button.width + 2 * t, t}) return &item;
        return nullptr;
    };
    ASSERT_NE(frameTop(), nullptr);
    EXPECT_EQ(frameTop()->color.r, 1.0f);
    EXPECT_EQ(frameTop()->color.g, 0.85f);

    // Without the mark drawn for 3 frames, no pointer.
    screen->gui = nullptr;
    Step(4);
    EXPECT_EQ(frameTop(), nullptr);
    EXPECT_TRUE(CardShown());
}

TEST_F(TutorialTest, AWorldPointBecomesASquareTargetThroughTheCamera) {
    Create(0);
    Camera* cam = screen->camera;
    cam->orthographicSize = 5.0f;
    cam->transform.SetPosition(Vec3{0, 0, -10});
    cityPoint = Vec3{1, -1, 0};
    ReportWorld();
    Step(2);
    const Vec3 sp = cam->WorldToScreenPoint(cityPoint);
    const float bar = Bar();
    const float H = static_cast<float>(Screen::Height());
    const Rect target{sp.x - bar / 2, H - sp.y - bar / 2, bar, bar};
    const float t = std::max(3.0f, 0.06f * bar);
    bool framed = false;
    for (const DrawItem& item : DrawList::Last().items)
        if (item.depth == -100 && item.rect == Rect{target.x - t, target.y + target.height, target.width + 2 * t, t}) framed = true;
    EXPECT_TRUE(framed);
}

TEST_F(TutorialTest, TheArrowSitsAboveATargetOrBelowItTurnedUpNearTheTop) {
    // An arrow picture, so that the arrow is drawn.
    const auto art = std::filesystem::path(::testing::TempDir()) / "qv_tutorial_arrow_art";
    std::filesystem::create_directories(art);
    CapturedImage image{.width = 4, .height = 4, .rgba = std::vector<std::uint8_t>(64, 255)};
    std::string error;
    ASSERT_TRUE(WritePng(image, (art / "icon_arrow.png").string(), &error)) << error;
    SpriteFactory::Reset(art.string());

    Create(3);
    ReportWorld();
    GuiProbe* screen = host->AddComponent<GuiProbe>();
    Rect button{500, 600, 120, 60};
    screen->gui = [&] { Ui::Mark("btn_city", button); };
    const float bar = Bar();
    const float t = std::max(3.0f, 0.06f * bar);
    const float s = 0.9f * bar;
    auto arrow = [&]() -> const DrawItem* {
        for (const DrawItem& item : DrawList::Last().items)
            if (item.depth == -100 && item.kind == DrawKind::Texture && item.texture && item.texture != Texture::White() &&
                item.rect.width == s)
                return &item;
        return nullptr;
    };
    Step(2);
    const float p = 0.5f + 0.5f * std::sin(6.0f * Time::UnscaledTime());
    ASSERT_NE(arrow(), nullptr);
    EXPECT_FLOAT_EQ(arrow()->rect.x, button.x + button.width / 2 - s / 2);
    EXPECT_NEAR(arrow()->rect.y, button.y - t - s - 0.25f * bar * p, 1e-3f);
    EXPECT_EQ(arrow()->matrix.Apply(Vec2{0, 0}), (Vec2{0, 0}));  // not turned

    // In the top 30 % of the screen: below the target, turned by 180 degrees about its centre.
    button = Rect{500, 100, 120, 60};
    Step(1);
    const float p2 = 0.5f + 0.5f * std::sin(6.0f * Time::UnscaledTime());
    ASSERT_NE(arrow(), nullptr);
    const Rect r = arrow()->rect;
    EXPECT_NEAR(r.y, button.y + button.height + t + 0.25f * bar * p2, 1e-3f);
    const Vec2 corner = arrow()->matrix.Apply(Vec2{r.x, r.y});
    EXPECT_NEAR(corner.x, r.xMax(), 1e-2f);
    EXPECT_NEAR(corner.y, r.yMax(), 1e-2f);
    SpriteFactory::Reset();
}

}  // namespace
}  // namespace qv::test
