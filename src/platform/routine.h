#pragma once
// Stepwise routines: C++20 coroutines that a component starts and the engine
// resumes when their wait is over.
//
//   Routine Blink() {                       // a member function of a component
//       for (;;) {
//           renderer->SetEnabled(!renderer->Enabled());
//           co_await Wait::Seconds(0.5f);   // scaled time: frozen at time scale 0
//       }
//   }
//   ...  StartRoutine(Blink());
//
// A routine runs at once up to its first co_await. Due routines resume at the
// start of a frame, before the updates; Wait::EndOfFrame resumes after the GUI
// pass of the same frame, before the frame is presented or captured. A wait is
// never over in the step that issued it. Stopping a routine (or destroying or
// deactivating its component's object) destroys its coroutine frame.
// Coroutine lambdas must not capture: their captures die with the lambda.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace qv {

enum class WaitKind { NextFrame, EndOfFrame, Seconds, RealSeconds, Until, Routine };

struct RoutineId {
    std::uint64_t value = 0;  // 0 = none
    constexpr bool operator==(const RoutineId&) const = default;
};

// What a routine waits for; made by the Wait:: functions.
struct WaitFor {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0.0;          // Seconds, RealSeconds
    std::function<bool()> until;   // Until
    RoutineId routine;             // Routine: waits until that routine has ended
};

namespace Wait {
inline WaitFor Make(WaitKind kind, double seconds = 0.0) {
    WaitFor w;
    w.kind = kind;
    w.seconds = seconds;
    return w;
}
inline WaitFor NextFrame() { return Make(WaitKind::NextFrame); }
inline WaitFor EndOfFrame() { return Make(WaitKind::EndOfFrame); }
// Seconds of scaled game time.
inline WaitFor Seconds(float seconds) { return Make(WaitKind::Seconds, static_cast<double>(seconds)); }
// Seconds of real time (realtime since startup), unaffected by the time scale.
inline WaitFor RealSeconds(float seconds) { return Make(WaitKind::RealSeconds, static_cast<double>(seconds)); }
// Until the condition holds, checked once a frame from the next frame on.
inline WaitFor Until(std::function<bool()> condition) {
    WaitFor w = Make(WaitKind::Until);
    w.until = std::move(condition);
    return w;
}
// Until a task (anything with IsDone()) has finished.
template <class Task>
    requires requires(const Task& t) { t.IsDone(); }
WaitFor Done(Task task) {
    return Until([task = std::move(task)] { return task.IsDone(); });
}
// Until another routine (started with StartRoutine) has ended.
inline WaitFor Ended(RoutineId routine) {
    WaitFor w = Make(WaitKind::Routine);
    w.routine = routine;
    return w;
}
}  // namespace Wait

// The coroutine type of a routine. Move-only; StartRoutine takes it over.
class Routine {
public:
    struct promise_type {
        WaitFor wait;
        std::unique_ptr<Routine> child;  // a routine awaited directly (co_await Other())
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::suspend_always await_transform(WaitFor w) {
            wait = std::move(w);
            return {};
        }
        // co_await Other(): runs Other as a routine of the same component and
        // goes on when it has ended.
        std::suspend_always await_transform(Routine r) {
            child = std::make_unique<Routine>(std::move(r));
            wait = Wait::Make(WaitKind::Routine);
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(handle_); }
    // Gives the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace qv
