/*
 * Answers time queries from the system's clocks or from a virtual clock that moves only when told
 * to. One mutex guards the shared state, and switching modes replaces that state whole, so elapsed
 * time starts again from 0.
 */
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace qv {
namespace {

// Virtual time is kept as whole frames plus extra seconds so that long runs
// do not gather rounding error from adding the step again and again.
struct ClockState {
    bool isVirtual = false;
    // Set anew with each fresh ClockState, which is how UseReal restarts the elapsed time.
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
    double frameStep = 0.0;
    int64_t frames = 0;
    double extraSeconds = 0.0;
    double utcAtStart = 0.0;  // virtual UTC when the elapsed time was 0
};

std::mutex clockMutex;
ClockState state;

// Call with clockMutex held; it takes no lock itself, since the callers already own the
// non-recursive mutex. 90 frames of 1/60 s plus 0.5 extra seconds give 2.0.
double VirtualElapsed() { return static_cast<double>(state.frames) * state.frameStep + state.extraSeconds; }

}  // namespace

double Clock::SinceStart() {
    std::lock_guard lock(clockMutex);
    if (state.isVirtual) return VirtualElapsed();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - state.realStart).count();
}

double Clock::UtcNow() {
    std::lock_guard lock(clockMutex);
    if (state.isVirtual) return state.utcAtStart + VirtualElapsed();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return static_cast<double>(ms.count()) / 1000.0;
}

void Clock::UseReal() {
    std::lock_guard lock(clockMutex);
    state = ClockState{};
}

void Clock::UseVirtual(double startUtc, double frameStep) {
    std::lock_guard lock(clockMutex);
    state = ClockState{};
    state.isVirtual = true;
    // A zero, negative or non-finite step would stall or spoil virtual time, so 1/60 s stands in.
    state.frameStep = std::isfinite(frameStep) && frameStep > 0.0 ? frameStep : 1.0 / 60.0;
    state.utcAtStart = std::isfinite(startUtc) ? startUtc : 0.0;
}

bool Clock::IsVirtual() {
    std::lock_guard lock(clockMutex);
    return state.isVirtual;
}

double Clock::FrameStep() {
    std::lock_guard lock(clockMutex);
    return state.isVirtual ? state.frameStep : 0.0;
}

void Clock::AdvanceFrame() {
    std::lock_guard lock(clockMutex);
    if (state.isVirtual) ++state.frames;
}

void Clock::Advance(double seconds) {
    std::lock_guard lock(clockMutex);
    // Time never runs backwards: SinceStart stays monotonic.
    if (state.isVirtual && std::isfinite(seconds) && seconds > 0.0) state.extraSeconds += seconds;
}

void Clock::SetUtc(double unixSeconds) {
    std::lock_guard lock(clockMutex);
    // Taking off the elapsed time makes UtcNow return unixSeconds at once while SinceStart stays
    // put: after 10 s, SetUtc(1000) stores 990.
    if (state.isVirtual && std::isfinite(unixSeconds)) state.utcAtStart = unixSeconds - VirtualElapsed();
}

}  // namespace qv
