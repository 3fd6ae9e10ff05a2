/*
 * Drives the UI helpers through a running engine, one frame per step, and checks what they leave
 * behind: draw items, styles, covered areas, marks and clicks. Apart from the last test, a test
 * hangs a GUI callback, and sometimes an update callback, on the shared host, steps the engine and
 * reads the results. Callbacks that need inputs capture the test's locals by reference, so a test
 * changes a local and steps again for its next case. The helpers keep their state in statics,
 * which is why the fixture resets them before and after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "app/sprite_factory.h"
#include "app/ui.h"
#include "platform/audio_source.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/render_backend.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "support/gui_rig.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class UiKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseVirtual(1.7e9);
        Gui::Reset();
        Gui::Install();
        Ui::Reset();
        // The process id keeps test processes running at the same time from deleting each other's
        // pictures.
        art = fs::path(::testing::TempDir()) / ("qv_ui_art_" + std::to_string(::getpid()));
        fs::remove_all(art);
        fs::create_directories(art);
        SpriteFactory::Reset(art.string());
        EngineOptions options;
        options.width = 1280;
        options.height = 720;
        engine = std::make_unique<Engine>(options);
        host = GameObject::Create("host");
    }
    // The engine goes first, while the static state its components use is still in place. The
    // sound and music resets matter only to the test that sets them up, but are made here so that
    // a failed assertion cannot skip them.
    void TearDown() override {
        engine.reset();
        Ui::Reset();
        Gui::Reset();
        SpriteFactory::Reset();
        Sound::Reset();
        Music::SetRenderer(nullptr);
        Screen::Reset();
        fs::remove_all(art);
    }
    // The host holds the probe; the returned pointer owns nothing. Callbacks that capture a test's
    // locals may run only while the test body does, so the engine must not be stepped from
    // TearDown.
    test::GuiProbe* Add(std::function<void()> gui, std::function<void()> update = {}) {
        auto* p = host->AddComponent<test::GuiProbe>();
        p->gui = std::move(gui);
        p->update = std::move(update);
        return p;
    }
    // Writes an opaque white PNG into the directory given to SpriteFactory, so the name without
    // its extension is what a test passes as an icon. A failed ASSERT here leaves only this
    // helper, and the test itself goes on.
    void Picture(const char* name, int w, int h) {
        CapturedImage image{.width = w, .height = h, .rgba = std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4, 255)};
        std::string error;
        ASSERT_TRUE(WritePng(image, (art / (std::string(name) + ".png")).string(), &error)) << error;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step();
    }
    // The pointers refer to items of the latest draw list, so fetch them again after every Step.
    static std::vector<const DrawItem*> Textures() { return DrawList::Last().OfKind(DrawKind::Texture); }
    fs::path art;
    std::unique_ptr<Engine> engine;
    GameObject* host = nullptr;
};

// The three heights lie below, on and above the point where the bar's minimum stops applying: 300
// / 11 is about 27.3 and is raised to 36, 396 / 11 is exactly 36, and 1080 / 11 is about 98.2. The
// first two rows must therefore agree in every size.
TEST_F(UiKitTest, FontSizesFollowTheScreenHeight) {
    struct Case {
        int height;
        float bar;
        std::array<int, 6> sizes;  // Label, Center, Small, Title, Warn, Button
        int caption;
    };
    const Case cases[] = {
        {300, 36.0f, {10, 10, 8, 12, 11, 8}, 7},
        {396, 36.0f, {10, 10, 8, 12, 11, 8}, 7},
        {1080, 1080.0f / 11.0f, {27, 27, 22, 32, 29, 23}, 20},
    };
    Add([] {
        Ui::Begin();
        Ui::IconBtn(Rect{0, 0, 200, 100}, "none", "Go");
    });
    for (const Case& c : cases) {
        Screen::SetSize(1280, c.height);
        // The styles are read after a whole frame, so that Ui::Begin has run under the new height.
        Step();
        EXPECT_FLOAT_EQ(Ui::Bar(), c.bar);
        const std::array<int, 6> sizes = {Ui::Label().fontSize, Ui::Center().fontSize, Ui::Small().fontSize,
                                          Ui::Title().fontSize, Ui::Warn().fontSize, Ui::Button().fontSize};
        EXPECT_EQ(sizes, c.sizes) << c.height;
        const DrawItem* caption = test::FindLabel("Go");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->fontSize, c.caption) << c.height;
    }
    EXPECT_EQ(Ui::Label().alignment, TextAnchor::MiddleLeft);
    EXPECT_EQ(Ui::Warn().alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(Ui::Title().fontStyle, FontStyle::Bold);
    EXPECT_EQ(Ui::Small().normal.textColor, (Color{0.75f, 0.88f, 0.9f, 1}));
    EXPECT_TRUE(Ui::Button().richText && Ui::Button().wordWrap);
}

TEST_F(UiKitTest, TapsAreTestedAgainstWhatWasCoveredTwoFramesBack) {
    // Spans x 100 to 300 and y 100 to 200. The probes at x = 300 and y = 200 lie exactly on the
    // far edges, which do not count as covered.
    const Rect panel{100, 100, 200, 100};
    bool draw = true;
    std::vector<std::array<bool, 3>> seen;  // inside, on the right edge, on the bottom edge
    Add([&] {
        Ui::Begin();
        if (draw) Ui::Panel(panel);
    }, [&] {
        const float h = static_cast<float>(Screen::Height());
        // Screen points have y up: GUI y = h - screen y.
        seen.push_back({Ui::IsCovered({150, h - 150}), Ui::IsCovered({300, h - 150}), Ui::IsCovered({150, h - 200})});
    });
    Step(3);
    // Frames 0 to 2 drew the panel and frames 3 to 5 do not, yet the update of frame 4 still finds
    // it covered.
    draw = false;
    Step(3);
    const std::vector<std::array<bool, 3>> expected = {
        {false, false, false},  // frame 0: nothing set aside yet
        {false, false, false},  // frame 1: frame 0's panel is set aside only at frame 1's first layout
        {true, false, false},   // frames 2 to 4 see frames 0 to 2
        {true, false, false},
        {true, false, false},
        {false, false, false},  // frame 5 sees frame 3, which drew no panel
    };
    EXPECT_EQ(seen, expected);
}

// The frame that sets the mark counts as the first of the three: set in frame 1, it is fresh in
// the updates of frames 2 and 3 and stale from frame 4.
TEST_F(UiKitTest, MarksStayFreshForThreeFrames) {
    int markAt = -1;
    std::vector<bool> fresh;
    Rect found;
    Add([&] {
        if (Time::FrameCount() == 1) {
            markAt = Time::FrameCount();
            Ui::Mark("hud_gold", Rect{1, 2, 3, 4});
        }
    }, [&] {
        Rect r;
        fresh.push_back(Ui::TryGetMark("hud_gold", r));
        // Taken whatever the call returned, to show that a stale mark still hands out its rect.
        found = r;
    });
    Step(6);
    ASSERT_EQ(markAt, 1);
    // Updates of frames 0..5; the mark is set in frame 1's GUI pass, after its update.
    EXPECT_EQ(fresh, (std::vector<bool>{false, false, true, true, false, false}));
    EXPECT_EQ(found, (Rect{1, 2, 3, 4}));  // still stored, though stale
    // Starts non-zero so that the check below proves an unknown name clears the output.
    Rect never{9, 9, 9, 9};
    EXPECT_FALSE(Ui::TryGetMark("btn_city", never));
    EXPECT_EQ(never, Rect{});
}

TEST_F(UiKitTest, DisabledButtonsNeverClickAndKeepTheEnabledFlag) {
    // Finished at once with 100 silent samples, so this test never waits for a song to be
    // composed.
    Music::SetRenderer([](Track) { return Task<std::vector<float>>::FromResult(std::vector<float>(100, 0.0f)); });
    Sound::Init(host);
    auto sounds = [] { return Sound::Source()->OneShotsPlaying(); };
    int clicks = 0;
    bool enabled = false;
    std::vector<bool> flagAfter;
    Add([&] {
        Ui::Begin();
        Gui::enabled = Time::FrameCount() % 2 == 0;  // the caller's own flag, either way
        const bool before = Gui::enabled;
        if (Ui::Btn(Rect{10, 10, 100, 40}, "Train", enabled)) ++clicks;
        // Btn may change the GUI flag while it draws but has to put the caller's value back, true
        // or false.
        flagAfter.push_back(Gui::enabled == before);
    });
    Step();
    // The two taps fall on consecutive frames, so one meets a true GUI flag and the other a false
    // one. The button's own argument is false both times, and neither tap may count or make a
    // sound.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(test::Click("Train"));
        Step();
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(sounds(), 0);
    EXPECT_EQ(std::count(flagAfter.begin(), flagAfter.end(), false), 0);
    // Enabled by the caller and by the GUI flag (even frames): the tap clicks.
    enabled = true;
    // Runs one more frame when needed, so that the tap is handled in an even frame, where the GUI
    // flag is true as well.
    Step(Time::FrameCount() % 2 == 0 ? 0 : 1);
    ASSERT_TRUE(test::Click("Train"));
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds(), 1);  // the click sound
    // The button covered its rect.
    Step(2);
    // The GUI point (50, 30) lies inside the button, which spans x 10 to 110 and y 10 to 50.
    // Coverage lags by two frames, hence the extra steps before asking.
    EXPECT_TRUE(Ui::IsCovered(test::GuiToScreen({50, 30})));
}

TEST_F(UiKitTest, IconButtonsPlaceIconAndCaptionAndLeaveOutMissingPictures) {
    Picture("icon_ship", 40, 20);
    const Rect r{100, 50, 80, 100};
    std::string icon = "icon_ship";
    bool enabled = true;
    Add([&] {
        Ui::Begin();
        // A dark tint tells the two parts apart: the icon below is expected in plain white, while
        // the caption takes the tint. The button also has to leave this colour as it found it.
        Gui::color = Color{0.3f, 0.3f, 0.3f, 1};
        Ui::IconBtn(r, icon, "Ships", enabled, "btn_train");
        EXPECT_EQ(Gui::color, (Color{0.3f, 0.3f, 0.3f, 1}));
    });
    Step();
    auto textures = Textures();
    ASSERT_EQ(textures.size(), 1u);
    // Side s = 0.6 * 100 (under 0.8 * 80 = 64) at (100 + 40 - s/2, 50 + 6); a 2:1 picture fits as s x s/2, centred.
    const float s = 100 * 0.6f;
    // Comes to (110, 56, 60, 60). The item's rect stays this square, while its quad holds the
    // fitted picture: 60 x 30, from y = 71 to y = 101.
    const Rect iconRect{100 + 80 / 2.0f - s / 2, 50 + 0.06f * 100, s, s};
    EXPECT_EQ(textures[0]->rect, iconRect);
    EXPECT_EQ(textures[0]->quad[0], (Vec2{iconRect.x, iconRect.y + s / 4}));
    EXPECT_EQ(textures[0]->quad[2], (Vec2{iconRect.xMax(), iconRect.y + s / 4 + s / 2}));
    EXPECT_EQ(textures[0]->color, (Color{1, 1, 1, 1}));
    const DrawItem* caption = test::FindLabel("Ships");
    ASSERT_NE(caption, nullptr);
    // Comes to y = 114 and height 32, which leaves 4 below the caption before the button's bottom
    // edge at 150.
    EXPECT_EQ(caption->rect, (Rect{100, 50 + 100 - 0.36f * 100, 80, 0.32f * 100}));
    EXPECT_EQ(caption->color, (Color{0.3f, 0.3f, 0.3f, 1}));  // white, tinted by the GUI colour
    Rect marked;
    EXPECT_TRUE(Ui::TryGetMark("btn_train", marked));
    EXPECT_EQ(marked, r);

    // A disabled button is still drawn whole, only fainter, with separate alphas for icon and
    // caption.
    enabled = false;
    Step();
    textures = Textures();
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0]->color.a, 0.4f);
    EXPECT_EQ(test::FindLabel("Ships")->color.a, 0.45f);

    // No file has this name. The icon alone drops out, and the box and caption stay, so the button
    // remains readable.
    icon = "no_such_icon";
    enabled = true;
    Step();
    EXPECT_TRUE(Textures().empty());
    EXPECT_NE(test::FindLabel("Ships"), nullptr);
    EXPECT_EQ(DrawList::Last().OfKind(DrawKind::Box).empty(), false);
}

TEST_F(UiKitTest, PanelsAndBarsDrawPlainRectsAndRestoreTheColour) {
    struct Case {
        float fraction;
        float fillWidth;  // 0: only the background
    };
    // A fraction made from damaged numbers (0 / 0) draws only the background too.
    const Case cases[] = {{-0.5f, 0}, {0.25f, 50}, {1.7f, 200}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    const Color green{0.2f, 0.9f, 0.3f, 1};
    float fraction = 0;
    Add([&] {
        Ui::Begin();
        // The colours expected below are exact, so this 0.8 alpha must not be multiplied into the
        // panel or the bar, and it must be back afterwards.
        Gui::color = Color{1, 1, 1, 0.8f};
        Ui::Panel(Rect{10, 20, 300, 100});
        Ui::Bar01(Rect{20, 200, 200, 10}, fraction, green);
        EXPECT_EQ(Gui::color, (Color{1, 1, 1, 0.8f}));
    });
    for (const Case& c : cases) {
        fraction = c.fraction;
        Step();
        const auto t = Textures();
        // Panel edge, panel fill and bar background make three items; a bar with something to show
        // adds the fourth. Later indices rely on this drawing order, in which the edge comes first
        // because the fill is laid over it.
        ASSERT_EQ(t.size(), c.fillWidth > 0 ? 4u : 3u) << c.fraction;
        // The edge is the panel's rect grown by 2 on each side: 10 - 2 = 8 and 300 + 4 = 304.
        EXPECT_EQ(t[0]->rect, (Rect{8, 18, 304, 104}));
        EXPECT_EQ(t[0]->color, Ui::PanelEdge);
        EXPECT_EQ(t[1]->rect, (Rect{10, 20, 300, 100}));
        EXPECT_EQ(t[1]->color, Ui::PanelFill);
        EXPECT_EQ(t[2]->rect, (Rect{20, 200, 200, 10}));
        EXPECT_EQ(t[2]->color, (Color{0, 0, 0, 0.6f}));
        if (c.fillWidth > 0) {
            // The fraction is held to 0 to 1 before it scales the width of 200: 0.25 gives 50, and
            // 1.7 gives 200 instead of 340.
            EXPECT_EQ(t[3]->rect, (Rect{20, 200, c.fillWidth, 10}));
            EXPECT_EQ(t[3]->color, green);
        }
    }
}

TEST_F(UiKitTest, IconValuePlacesIconThenTextAndReturnsTheNextX) {
    Picture("icon_gold", 16, 16);
    float next = 0;
    Add([&] {
        Ui::Begin();
        next = Ui::IconValue(10, 20, 40, "icon_gold", "1,234", Ui::Label());
    });
    Step();
    const auto t = Textures();
    ASSERT_EQ(t.size(), 1u);
    // With a size of 40 the icon is 28 wide, and starting 6 down from y = 20 centres it in the
    // row.
    EXPECT_EQ(t[0]->rect, (Rect{10, 26, 28, 28}));
    const DrawItem* text = test::FindLabel("1,234");
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->rect.x, 10 + 0.78f * 40);
    EXPECT_EQ(text->rect.height, 40);
    // The label's rect is 4 wider than the measured text. That slack is not part of the returned
    // x, which is 41.2 + w + 14.
    const float w = text->rect.width - 4;
    EXPECT_FLOAT_EQ(next, 10 + 0.78f * 40 + w + 0.35f * 40);
    EXPECT_FLOAT_EQ(w, Ui::Label().CalcSize("1,234").x);
}

TEST(UiTexts, ArmyAndCentredStyles) {
    const int counts[] = {3, 0, 12};
    EXPECT_EQ(Ui::Army(counts), "Boats 3  Krakens 0  Sirens 12");
    // A copy of the skin's style. The odd size shows that Center carries the other fields over,
    // and the last check that it returns a new style instead of changing its argument.
    GuiStyle s = Gui::Skin().label;
    s.fontSize = 17;
    const GuiStyle c = StyleExtensions::Center(s);
    EXPECT_EQ(c.alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(c.fontSize, 17);
    EXPECT_EQ(s.alignment, Gui::Skin().label.alignment);
}

}  // namespace
}  // namespace qv
