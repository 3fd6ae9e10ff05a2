/*
 * Feeds made-up pointer, touch and wheel events into Input and checks what the next frame reports.
 * Injected events take effect at rig.Step(), so a test injects, steps and then queries, and a
 * further step shows what was meant to last one frame. Screen supplies the height that turns a
 * pointer position into a GUI position, whose y runs the other way.
 */
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/screen.h"
#include "support/engine_rig.h"

namespace qv {
namespace {

class InputTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts with its own rig.
    test::EngineRig rig;  // 1280 x 720
};

TEST_F(InputTest, APressAndReleaseInOneFrameBothCount) {
    Input::InjectPointerDown({100, 200});
    Input::InjectPointerUp({110, 220});
    rig.Step();
    // Looking just at the state at the end of the frame would miss this press. Both edges are
    // reported although the pointer is no longer held, and the position is that of the last event.
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), Vec2(110, 220));
    ASSERT_EQ(Input::FrameEvents().size(), 2u);
    EXPECT_EQ(Input::FrameEvents()[0].kind, PointerEventKind::Down);
    // GUI y is the screen height minus the pointer y, here 720 - 200 = 520.
    EXPECT_EQ(Input::FrameEvents()[0].guiPosition, Vec2(100, 720 - 200));
    EXPECT_EQ(Input::FrameEvents()[1].kind, PointerEventKind::Up);
    EXPECT_EQ(Input::FrameEvents()[1].guiPosition, Vec2(110, 720 - 220));

    rig.Step();
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_FALSE(Input::PointerUp());
    EXPECT_TRUE(Input::FrameEvents().empty());
}

TEST_F(InputTest, APressHeldOverFramesIsDownOnceAndUpOnce) {
    struct Frame {
        bool down, held, up;
    };
    // One row per frame: press, move, release, nothing. Held is already true in the frame of the
    // press and already false in that of the release.
    const Frame expected[] = {{true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}};
    Input::InjectPointerDown({5, 5});
    rig.Step();
    const Frame f0{Input::PointerDown(), Input::PointerHeld(), Input::PointerUp()};
    Input::InjectPointerMove({50, 60});
    rig.Step();
    const Frame f1{Input::PointerDown(), Input::PointerHeld(), Input::PointerUp()};
    EXPECT_EQ(Input::PointerPosition(), Vec2(50, 60));
    Input::InjectPointerUp({50, 60});
    rig.Step();
    const Frame f2{Input::PointerDown(), Input::PointerHeld(), Input::PointerUp()};
    rig.Step();
    const Frame f3{Input::PointerDown(), Input::PointerHeld(), Input::PointerUp()};
    const Frame got[] = {f0, f1, f2, f3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].down, expected[i].down) << i;
        EXPECT_EQ(got[i].held, expected[i].held) << i;
        EXPECT_EQ(got[i].up, expected[i].up) << i;
    }
}

TEST_F(InputTest, TouchesCarryIdsPhasesAndDeltas) {
    Input::InjectTouch(1, TouchPhase::Began, {100, 100});
    Input::InjectTouch(2, TouchPhase::Began, {300, 100});
    rig.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(Input::Touches()[1].id, 2);

    Input::InjectTouch(2, TouchPhase::Moved, {320, 90});
    rig.Step();
    // Touch 1 had no event in this frame, so its phase goes from Began to Stationary by itself.
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::Touches()[1].phase, TouchPhase::Moved);
    // Measured from the touch's last position: 320 - 300 = 20 and 90 - 100 = -10. The y is not
    // flipped as it is for GUI positions.
    EXPECT_EQ(Input::Touches()[1].deltaPosition, Vec2(20, -10));

    Input::InjectTouch(1, TouchPhase::Ended, {100, 100});
    rig.Step();
    ASSERT_EQ(Input::TouchCount(), 2) << "an ended touch stays for its last frame";
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Ended);
    // Touch 2 did not move in this frame, so the delta of the frame before is gone.
    EXPECT_EQ(Input::Touches()[1].deltaPosition, Vec2(0, 0));
    rig.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    // Touch 2 has moved up to index 0, so a finger must be followed by its id and not by its
    // index.
    EXPECT_EQ(Input::Touches()[0].id, 2);
}

TEST_F(InputTest, WheelStepsAddUpWithinAFrame) {
    Input::InjectWheel(1.0f);
    Input::InjectWheel(0.5f);
    rig.Step();
    // 1.0 + 0.5 from the two injections; the next step starts again from zero.
    EXPECT_FLOAT_EQ(Input::WheelDelta(), 1.5f);
    rig.Step();
    EXPECT_FLOAT_EQ(Input::WheelDelta(), 0.0f);
}

TEST_F(InputTest, ScreenSizeDpiAndSafeAreaAreSettable) {
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1280, 720));
    Screen::SetSize(800, 600);
    Screen::SetDpi(320);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 800, 600)) << "the safe area follows the size";
    Screen::SetSafeArea({0, 40, 800, 520});
    // Once a safe area has been set, a new size no longer replaces it.
    Screen::SetSize(900, 600);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 40, 800, 520));
    EXPECT_FLOAT_EQ(Screen::Dpi(), 320.0f);
    // A negative density is not kept; 96 takes its place.
    Screen::SetDpi(-3);
    EXPECT_FLOAT_EQ(Screen::Dpi(), 96.0f);

    // GUI y comes from the height in force.
    Input::InjectPointerDown({10, 100});
    rig.Step();
    // The height is 600 now, so 600 - 100 = 500.
    EXPECT_EQ(Input::FrameEvents()[0].guiPosition, Vec2(10, 500));
}

}  // namespace
}  // namespace qv
