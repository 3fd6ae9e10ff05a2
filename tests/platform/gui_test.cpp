/*
 * Runs the immediate-mode GUI inside a real engine and checks which events reach components, how
 * buttons turn presses into clicks, and what ends up in the draw list. A Probe component records
 * the type of each event it gets and then runs a function supplied by the test. Tests inject
 * pointer input, step the engine, and read the probes' records or DrawList::Last(). Input takes
 * effect only in the next step, so the order of injecting, clearing records and stepping matters.
 * Gui state is static, which is why the fixture resets it around each test.
 */
#include "platform/gui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "support/gui_rig.h"

namespace qv {
namespace {

// A component whose GUI pass is whatever the test gives it.
class Probe : public Component {
public:
    std::function<void(Probe&)> gui;
    std::vector<EventType> seen;
    void OnGui() override {
        // Recorded before the test's function runs, because that function may use up the event or
        // disable the component; the call must show up in `seen` either way.
        seen.push_back(Event::Current().type);
        if (gui) gui(*this);
    }
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseVirtual(1.7e9);
        // Hot control, depths and other Gui state outlive an engine, so leftovers are cleared
        // before the new engine is built on top of them.
        Gui::Reset();
        Gui::Install();
        EngineOptions options;
        options.width = 800;
        options.height = 600;
        engine = std::make_unique<Engine>(options);
        host = GameObject::Create("host");
    }
    void TearDown() override {
        // The engine goes first, so that none of its components can run against Gui state that has
        // already been reset.
        engine.reset();
        Gui::Reset();
    }
    Probe* Add(std::function<void(Probe&)> gui = {}) {
        Probe* p = host->AddComponent<Probe>();
        // The function is attached after the component exists but before the next step, so the
        // first event already reaches it.
        p->gui = std::move(gui);
        return p;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step();
    }
    std::unique_ptr<Engine> engine;
    // Not owned through this pointer. The texture test destroys the object and stores a new one
    // here, and Add uses whichever is current.
    GameObject* host = nullptr;
};

constexpr EventType L = EventType::Layout, R = EventType::Repaint, D = EventType::MouseDown, U = EventType::MouseUp;

TEST_F(GuiTest, EventsOfAFrameComeInOrder) {
    struct Case {
        bool down, up;
        std::vector<EventType> expected;
    };
    // A frame opens with one layout pass; then each input event, and finally the repaint, comes
    // with a layout pass of its own. A press and a release in one frame thus read L, then L D, L U
    // and L R.
    const Case cases[] = {
        {false, false, {L, L, R}},
        {true, true, {L, L, D, L, U, L, R}},
        {true, false, {L, L, D, L, R}},
        {false, true, {L, L, U, L, R}},
    };
    Probe* p = Add();
    Step();  // release anything held from before
    for (const Case& c : cases) {
        if (c.down) test::PressGui({5, 5});
        if (c.up) test::ReleaseGui({5, 5});
        p->seen.clear();
        Step();
        EXPECT_EQ(p->seen, c.expected) << c.down << c.up;
    }
}

TEST_F(GuiTest, LowerDepthGetsInputFirstAndDrawsLast) {
    std::vector<std::string> calls;
    auto make = [&](std::string name, int depth) {
        return Add([&calls, name, depth](Probe&) {
            Gui::depth = depth;
            calls.push_back(name + (Event::Current().type == R ? ":paint" : ""));
            if (Event::Current().type == R) Gui::Label(Rect{0, 0, 100, 20}, name);
        });
    };
    // Created in an order that matches neither sorted sequence, so the expected calls can only
    // come from the depths.
    make("screen", 0);
    make("overlay", -100);
    make("card", -90);
    Step();  // each takes its depth in its first pass
    calls.clear();
    Step();
    const std::vector<std::string> layout = {"overlay", "card", "screen"};
    std::vector<std::string> expected;
    // An idle frame has two layout passes, both from the lowest depth up. The repaint runs the
    // other way, so that the lowest depth is painted over the rest.
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), layout.begin(), layout.end());
    expected.insert(expected.end(), {"screen:paint", "card:paint", "overlay:paint"});
    EXPECT_EQ(calls, expected);
    // The draw list holds the lowest depth last: on top.
    const auto texts = DrawList::Last().OfKind(DrawKind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->text, "screen");
    EXPECT_EQ(texts[2]->text, "overlay");
    EXPECT_EQ(texts[2]->depth, -100);
}

TEST_F(GuiTest, AUsedEventReachesNoFurtherComponent) {
    Probe* top = Add([](Probe&) {
        Gui::depth = -10;
        if (Event::Current().type == D) Event::Current().Use();
    });
    Probe* below = Add();
    Step();
    test::TapGui({5, 5});
    top->seen.clear();
    below->seen.clear();
    Step();
    EXPECT_EQ(top->seen, (std::vector<EventType>{L, L, D, L, U, L, R}));
    // Only the used press is missing: the layout pass that precedes it still arrives, which leaves
    // three L entries in a row.
    EXPECT_EQ(below->seen, (std::vector<EventType>{L, L, L, U, L, R}));
}

TEST_F(GuiTest, StateIsResetBeforeEachComponentAndDisabledComponentsDropOut) {
    std::vector<Color> colours;
    Probe* second = nullptr;
    // Leaves colour, enabled flag and matrix changed on purpose; the next component must find the
    // defaults again.
    Add([&](Probe&) {
        Gui::color = Color{1, 0, 0, 1};
        Gui::enabled = false;
        Gui::RotateAroundPivot(30, {5, 5});
    });
    second = Add([&](Probe&) {
        colours.push_back(Gui::color);
        EXPECT_TRUE(Gui::enabled);
        EXPECT_TRUE(Gui::matrix.IsIdentity());
    });
    Probe* quitter = Add([&](Probe& self) {
        if (Event::Current().type == L) self.SetEnabled(false);
    });
    Step();
    // Three entries, because an idle frame calls OnGui for two layouts and one repaint.
    EXPECT_EQ(colours, std::vector<Color>(3, Color::White()));
    EXPECT_EQ(second->seen.size(), 3u);
    // Disabled in its first layout event: it sees nothing more this frame.
    EXPECT_EQ(quitter->seen, (std::vector<EventType>{L}));
}

// What a button sees of the pointer, and what it returns on each frame.
struct ButtonCase {
    const char* name;
    bool enabled;
    Vec2 down;
    Vec2 up;
    // When false, a whole frame passes between press and release, so the button has to remember
    // that it holds the press.
    bool sameFrame;
    bool clicked;
    bool upUsed;  // a component below sees no mouse-up
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it a
// case would be printed as raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << "{" << (c.enabled ? "enabled" : "disabled") << ", down at (" << c.down.x << ", " << c.down.y
        << "), up at (" << c.up.x << ", " << c.up.y << ")" << (c.sameFrame ? " in the same frame" : " a frame later")
        << (c.clicked ? ", clicks" : ", no click") << (c.upUsed ? ", release used" : ", release passed on") << "}";
}

class ButtonTable : public GuiTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTable, ClicksOnReleaseOverTheButtonThatTookThePress) {
    const ButtonCase& c = GetParam();
    const Rect r{100, 100, 80, 40};
    int clicks = 0;
    Add([&](Probe&) {
        // The lower depth puts the button ahead of `below`, so a release that the button uses does
        // not get through to it.
        Gui::depth = -1;
        Gui::enabled = c.enabled;
        if (Gui::Button(r, "Go")) ++clicks;
    });
    Probe* below = Add();
    Step();
    test::PressGui(c.down);
    // For presses held across frames this step delivers the press alone; `below` is cleared
    // afterwards, so its record covers only the frame with the release.
    if (!c.sameFrame) Step();
    test::ReleaseGui(c.up);
    below->seen.clear();
    Step();
    EXPECT_EQ(clicks, c.clicked ? 1 : 0);
    const bool belowSawUp = std::find(below->seen.begin(), below->seen.end(), U) != below->seen.end();
    EXPECT_EQ(belowSawUp, !c.upUsed);
    // Whatever the outcome, the release must end the hold, or the next press would meet a button
    // that still claims the pointer.
    EXPECT_FALSE(Gui::HasHotControl());
}

// The button covers x 100 to 180 and y 100 to 140. In "releasedOutside" it took the press, so it
// uses up the release at (300, 300) without clicking. In "pressedOutside" it never held anything,
// and the release over it passes on. The names become part of the test names, so they must be
// unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(Gui, ButtonTable,
                         ::testing::Values(ButtonCase{"inside", true, {140, 120}, {140, 120}, true, true, true},
                                           ButtonCase{"acrossFrames", true, {101, 101}, {179, 139}, false, true, true},
                                           ButtonCase{"releasedOutside", true, {140, 120}, {300, 300}, true, false, true},
                                           ButtonCase{"pressedOutside", true, {300, 300}, {140, 120}, true, false, false},
                                           // Right and bottom edges are outside.
                                           ButtonCase{"rightEdge", true, {180, 120}, {180, 120}, true, false, false},
                                           ButtonCase{"bottomEdge", true, {140, 140}, {140, 140}, true, false, false},
                                           ButtonCase{"disabled", false, {140, 120}, {140, 120}, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiTest, FirstButtonUnderThePointerTakesThePressAndAVanishedButtonNeverFires) {
    int first = 0, second = 0;
    bool show = true;
    Add([&](Probe&) {
        if (!show) return;
        if (Gui::Button(Rect{0, 0, 100, 100}, "A")) ++first;
        if (Gui::Button(Rect{50, 50, 100, 100}, "B")) ++second;
    });
    Step();
    // (75, 75) lies in both rects. Button A is called first and uses the press, so B gets no share
    // of it.
    test::TapGui({75, 75});
    Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Pressed, then gone when released, then back: no click.
    test::PressGui({75, 75});
    Step();
    EXPECT_TRUE(Gui::HasHotControl());
    // The button is not called in the frame that delivers the release, so it cannot let go by
    // itself; the hold still has to end there. The two later frames show that no click was kept
    // for its return.
    show = false;
    test::ReleaseGui({75, 75});
    Step();
    EXPECT_FALSE(Gui::HasHotControl());
    show = true;
    Step(2);
    EXPECT_EQ(first, 1);
}

TEST_F(GuiTest, ButtonLooksFollowThePressAndTheEnabledFlag) {
    const GuiStyle& style = Gui::Skin().button;
    bool enabled = true;
    Add([&](Probe&) {
        Gui::enabled = enabled;
        Gui::Button(Rect{100, 100, 80, 40}, "Go");
    });
    // Reads the colour drawn in the last repaint. It uses EXPECT with a fallback because ASSERT
    // macros return without a value, which a lambda returning a colour does not allow.
    auto background = [&] {
        const DrawItem* b = test::FindButton("Go");
        EXPECT_NE(b, nullptr);
        return b ? b->color : Color::Clear();
    };
    // Pointer moves are injected in screen coordinates, so the GUI position has to be converted
    // first.
    Input::InjectPointerMove(test::GuiToScreen({140, 120}));
    Step();
    EXPECT_EQ(background(), style.hover.background);
    test::PressGui({140, 120});
    Step();
    EXPECT_EQ(background(), style.active.background);
    Input::InjectPointerMove(test::GuiToScreen({400, 400}));
    Step();
    EXPECT_EQ(background(), style.active.background);  // still holds the press
    test::ReleaseGui({400, 400});
    Step();
    EXPECT_EQ(background(), style.normal.background);
    enabled = false;
    Step();
    const DrawItem* b = test::FindButton("Go");
    ASSERT_NE(b, nullptr);
    // A disabled button takes the normal look even though it was just pressed, with the alpha
    // multiplied by kDisabledAlpha and the colour channels unchanged.
    EXPECT_EQ(b->color, style.normal.background.WithAlpha(style.normal.background.a * kDisabledAlpha));
    EXPECT_FALSE(b->enabled);
    EXPECT_EQ(b->element, GuiElement::Button);
    EXPECT_EQ(b->style, "button");
    EXPECT_EQ(b->rect, (Rect{100, 100, 80, 40}));
}

TEST_F(GuiTest, ARotatedButtonIsHitWhereItIsDrawn) {
    int clicks = 0;
    Add([&](Probe&) {
        // Rotated a quarter turn clockwise about (200, 200): the rect (210..250, 190..210)
        // right of the pivot lands below it, at x 190..210, y 210..250.
        Gui::RotateAroundPivot(90, {200, 200});
        if (Gui::Button(Rect{210, 190, 40, 20}, "Turn")) ++clicks;
    });
    Step();
    const DrawItem* b = test::FindButton("Turn");
    ASSERT_NE(b, nullptr);
    // The rect's centre (230, 200) lies 30 to the right of the pivot. A clockwise quarter turn
    // with y pointing down moves that offset to 30 below, giving (200, 230).
    EXPECT_NEAR(test::GuiCenter(*b).x, 200, 1e-3);
    EXPECT_NEAR(test::GuiCenter(*b).y, 230, 1e-3);
    test::TapGui({230, 200});  // where the rect would be unrotated
    Step();
    EXPECT_EQ(clicks, 0);
    // Hit testing must go through the same matrix as drawing, so a click aimed at the drawn button
    // counts although the untransformed rect lies elsewhere.
    ASSERT_TRUE(test::Click("Turn"));
    Step();
    EXPECT_EQ(clicks, 1);
}

// A label far longer than the screen draws only the pieces that show: a
// thousand wrapped lines centred on a small rect, and one wholly off screen.
TEST_F(GuiTest, OnlyTheTextThatShowsIsDrawn) {
    GuiStyle style = Gui::Skin().label;
    style.wordWrap = true;
    style.alignment = TextAnchor::MiddleLeft;
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "clan name ";
    Add([&](Probe&) {
        // Centred vertically on a small rect, the text runs far past both the top and the bottom
        // of the screen, so lines must be dropped at either end.
        Gui::Label(Rect{10, 300, 120, 20}, text, style);
        Gui::Label(Rect{10, -500, 120, 20}, "above the screen", style);
    });
    Step();
    const auto pieces = DrawList::Last().OfKind(DrawKind::Text);
    ASSERT_FALSE(pieces.empty());
    const float lineHeight = Text::LineHeight(style.fontSize, false, false);
    // At most the lines that fit the screen height, plus one cut off at the top and one at the
    // bottom.
    EXPECT_LE(pieces.size(), static_cast<size_t>(Screen::Height() / lineHeight) + 2);
    for (const DrawItem* p : pieces) {
        // Each piece carries the label's full text, so this also proves that nothing of the
        // off-screen label was drawn.
        EXPECT_EQ(p->text, text);
        // Corner 0 is the top left and corner 2 the bottom right, so the piece begins above the
        // lower screen edge and ends below the upper one.
        EXPECT_LT(p->quad[0].y, static_cast<float>(Screen::Height()));
        EXPECT_GT(p->quad[2].y, 0.0f);
    }
}

TEST_F(GuiTest, LabelsDrawTheirMeasuredTextInTheirColours) {
    GuiStyle style = Gui::Skin().label;
    style.richText = true;
    style.wordWrap = false;
    style.normal.textColor = Color{0.5f, 1, 1, 1};
    const std::string text = "Gold <color=#ff0000>120</color>";
    Add([&](Probe&) {
        Gui::color = Color{1, 1, 1, 0.5f};
        // The rect is exactly the measured size, so text drawn larger than CalcSize reports would
        // stick out and fail the corner checks.
        const Vec2 size = style.CalcSize(text);
        Gui::Label(Rect{10, 20, size.x, size.y}, text, style);
    });
    Step();
    const auto pieces = DrawList::Last().OfKind(DrawKind::Text);
    // The colour tag splits the line into two pieces, "Gold " and "120".
    ASSERT_EQ(pieces.size(), 2u);
    // Gui::color multiplies into each piece: (0.5, 1, 1, 1) becomes alpha 0.5. The tag's red
    // replaces the style's text colour, so its red channel is 1 and not 0.5, but it still takes
    // the alpha.
    EXPECT_EQ(pieces[0]->color, (Color{0.5f, 1, 1, 0.5f}));
    EXPECT_EQ(pieces[1]->color, (Color{1, 0, 0, 0.5f}));
    // Drawn inside the measured rect (padding included), and found by its text without tags.
    const Rect r = pieces[0]->rect;
    for (const DrawItem* p : pieces) {
        for (Vec2 corner : p->quad) {
            EXPECT_GE(corner.x, r.x);
            EXPECT_LE(corner.x, r.xMax());
            EXPECT_GE(corner.y, r.y);
            EXPECT_LE(corner.y, r.yMax());
        }
    }
    EXPECT_EQ(test::FindLabel("Gold 120"), pieces[0]);
    // Later frames draw the same texts from the cache.
    const auto rasterised = Text::Rasterised();
    const auto laidOut = Text::LayoutsComputed();
    Step(3);
    // The counters were read after the first drawn frame, so equal values mean that three more
    // frames neither rasterised nor laid out anything new.
    EXPECT_EQ(Text::Rasterised(), rasterised);
    EXPECT_EQ(Text::LayoutsComputed(), laidOut);
    EXPECT_EQ(DrawList::Last().OfKind(DrawKind::Text).size(), 2u);
}

TEST_F(GuiTest, TexturesStretchFitAndCrop) {
    auto wide = Texture::Create(200, 100, Color::White());
    struct Case {
        ScaleMode mode;
        Rect dest;
        Rect source;
    };
    // The texture is 200 by 100 and the target 100 by 100. Fitting scales by 0.5 to 100 by 50 and
    // centres it, leaving 25 above. Cropping keeps scale 1 to fill the height and takes the middle
    // 100 columns, starting at 50.
    const Case cases[] = {
        {ScaleMode::StretchToFill, {0, 0, 100, 100}, {0, 0, 200, 100}},
        {ScaleMode::ScaleToFit, {0, 25, 100, 50}, {0, 0, 200, 100}},
        {ScaleMode::ScaleAndCrop, {0, 0, 100, 100}, {50, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        // A new host for each case; the probe of the previous case would otherwise go on drawing,
        // and there would be more than one texture item.
        host->Destroy();
        host = GameObject::Create("host");
        Add([&](Probe&) {
            Gui::color = Color{0, 1, 0, 1};
            Gui::DrawTexture(Rect{0, 0, 100, 100}, wide, c.mode);
        });
        Step();
        const auto items = DrawList::Last().OfKind(DrawKind::Texture);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->quad[0], (Vec2{c.dest.x, c.dest.y}));
        EXPECT_EQ(items[0]->quad[2], (Vec2{c.dest.xMax(), c.dest.yMax()}));
        EXPECT_EQ(items[0]->source, c.source);
        EXPECT_EQ(items[0]->color, (Color{0, 1, 0, 1}));
    }
}

}  // namespace
}  // namespace qv
