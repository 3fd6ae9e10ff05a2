#pragma once
// Pointer, touches and wheel for one frame. Positions are screen pixels with
// the origin at the bottom-left, y up (as camera projections use them); the
// GUI works with y down: guiY = Screen::Height() - y.
//
// Events arrive from the window (the mouse's left button is the pointer) or
// are injected (tests); either way they are queued and take effect when the
// engine polls them at the start of the next frame. A press and a release in
// one frame both count: PointerDown() and PointerUp() are then both true.
#include <vector>

#include "platform/vec.h"

namespace qv {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    Vec2 position;       // screen pixels, y up
    Vec2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class PointerEventKind { Down, Up };

// One press or release of the frame, in the order they happened.
struct PointerEvent {
    PointerEventKind kind = PointerEventKind::Down;
    Vec2 position;     // screen pixels, y up
    Vec2 guiPosition;  // GUI pixels, y down
};

class Input {
public:
    // Where the pointer is (the last known position).
    static Vec2 PointerPosition() { return pointer_; }
    static Vec2 MousePosition() { return pointer_; }
    // Pressed during this frame / down now / released during this frame.
    static bool PointerDown() { return down_; }
    static bool PointerHeld() { return held_; }
    static bool PointerUp() { return up_; }
    // Wheel steps of this frame (positive: away from the user).
    static float WheelDelta() { return wheel_; }

    // Touches of this frame; one that ended stays listed for the frame it ended in.
    static const std::vector<Touch>& Touches() { return touches_; }
    static int TouchCount() { return static_cast<int>(touches_.size()); }

    // Presses and releases of this frame in order, for the GUI pass.
    static const std::vector<PointerEvent>& FrameEvents() { return events_; }

    // Queue events for the next frame (the desktop backend and tests).
    static void InjectPointerDown(Vec2 screenPosition);
    static void InjectPointerUp(Vec2 screenPosition);
    static void InjectPointerMove(Vec2 screenPosition);
    static void InjectWheel(float delta);
    // A touch begins, moves or ends (Ended / Canceled) at a position.
    static void InjectTouch(int id, TouchPhase phase, Vec2 screenPosition);

    // Forget everything (engine start, tests).
    static void Reset();

private:
    friend class Engine;
    // Applies the queued events; the engine calls this at the start of a frame.
    static void BeginFrame();

    enum class QueuedKind { Down, Up, Move, Wheel, Touch };
    struct Queued {
        QueuedKind kind = QueuedKind::Move;
        Vec2 position;
        float wheel = 0.0f;
        int touchId = 0;
        TouchPhase phase = TouchPhase::Began;
    };

    static inline std::vector<Queued> queue_;
    static inline Vec2 pointer_;
    static inline bool down_ = false;
    static inline bool held_ = false;
    static inline bool up_ = false;
    static inline float wheel_ = 0.0f;
    static inline std::vector<Touch> touches_;
    static inline std::vector<PointerEvent> events_;
};

}  // namespace qv
