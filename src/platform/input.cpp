/*
 * Collects pointer, wheel and touch events in a queue and turns them into the input state of one
 * frame. The Inject functions only append; nothing a reader sees changes until BeginFrame replays
 * the queue in arrival order. Pointer position, held state and live touches carry over between
 * frames, while presses, releases, wheel steps and the event list last for one.
 */
#include "platform/input.h"

#include <algorithm>

#include "platform/screen.h"

namespace qv {

void Input::InjectPointerDown(Vec2 p) { queue_.push_back({QueuedKind::Down, p}); }
void Input::InjectPointerUp(Vec2 p) { queue_.push_back({QueuedKind::Up, p}); }
void Input::InjectPointerMove(Vec2 p) { queue_.push_back({QueuedKind::Move, p}); }
void Input::InjectWheel(float delta) { queue_.push_back({QueuedKind::Wheel, {}, delta}); }
void Input::InjectTouch(int id, TouchPhase phase, Vec2 p) { queue_.push_back({QueuedKind::Touch, p, 0.0f, id, phase}); }

void Input::Reset() {
    // Events still waiting are dropped too, so none of them reach the next frame.
    queue_.clear();
    pointer_ = {};
    down_ = held_ = up_ = false;
    wheel_ = 0.0f;
    touches_.clear();
    events_.clear();
}

// The order matters: last frame's one-frame values are cleared and touches aged first, so that the
// queued events then build on a clean base.
void Input::BeginFrame() {
    down_ = false;
    up_ = false;
    wheel_ = 0.0f;
    events_.clear();
    // Touches that ended last frame leave; the rest stand still until they move.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Turns y up into y down for the GUI: at a height of 720, y 100 becomes 620.
    const float height = static_cast<float>(Screen::Height());
    for (const Queued& q : queue_) {
        switch (q.kind) {
            case QueuedKind::Down:
                pointer_ = q.position;
                // A second press while held moves the pointer but is not reported again; likewise
                // a release counts only after a press, so Down and Up events alternate.
                if (!held_) {
                    down_ = true;
                    held_ = true;
                    events_.push_back({PointerEventKind::Down, q.position, {q.position.x, height - q.position.y}});
                }
                break;
            case QueuedKind::Up:
                pointer_ = q.position;
                if (held_) {
                    up_ = true;
                    held_ = false;
                    events_.push_back({PointerEventKind::Up, q.position, {q.position.x, height - q.position.y}});
                }
                break;
            case QueuedKind::Move: pointer_ = q.position; break;
            case QueuedKind::Wheel: wheel_ += q.wheel; break;
            case QueuedKind::Touch: {
                auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == q.touchId; });
                if (q.phase == TouchPhase::Began) {
                    if (it == touches_.end()) {
                        touches_.push_back({q.touchId, q.position, {}, TouchPhase::Began});
                    } else {
                        // A known id that begins again restarts in place, which keeps one entry
                        // per id.
                        it->deltaPosition = {};
                        it->position = q.position;
                        it->phase = TouchPhase::Began;
                    }
                } else if (it != touches_.end()) {
                    // Several moves in one frame add up: from x 10 to 14 and then 20 gives 4 + 6 =
                    // 10. Moves and ends for an unknown id are ignored.
                    it->deltaPosition += q.position - it->position;
                    it->position = q.position;
                    // A touch that began this frame stays Began until the frame has seen it, unless it ends.
                    if (q.phase == TouchPhase::Ended || q.phase == TouchPhase::Canceled) {
                        it->phase = q.phase;
                    } else if (it->phase != TouchPhase::Began) {
                        it->phase = TouchPhase::Moved;
                    }
                }
                break;
            }
        }
    }
    queue_.clear();
}

}  // namespace qv
