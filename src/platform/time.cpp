/*
 * Turns clock readings into frame deltas and running totals, counted from the starting point that
 * Reset sets.
 */
#include "platform/time.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

namespace qv {

void Time::SetTimeScale(float scale) { timeScale_ = (std::isfinite(scale) && scale > 0.0f) ? scale : 0.0f; }

double Time::RealtimeSinceStartupAsDouble() { return Clock::SinceStart() - clockStart_; }

void Time::Reset(double clockStart) {
    deltaTime_ = 0.0f;
    unscaledDeltaTime_ = 0.0f;
    time_ = 0.0;
    unscaledTime_ = 0.0;
    timeScale_ = 1.0f;
    frameCount_ = 0;
    clockStart_ = clockStart;
    lastFrameClock_ = clockStart;
    firstFrame_ = true;
}

void Time::BeginFrame(double clockNow) {
    // A clock that steps back gives 0, so unscaledTime_ never decreases.
    double delta = firstFrame_ ? 0.0 : std::max(0.0, clockNow - lastFrameClock_);
    firstFrame_ = false;
    lastFrameClock_ = clockNow;
    unscaledDeltaTime_ = static_cast<float>(delta);
    // A 2 s stall at scale 0.5 adds 1/6 s to time_ but the full 2 s to unscaledTime_.
    deltaTime_ = std::min(unscaledDeltaTime_, MaximumDeltaTime) * timeScale_;
    unscaledTime_ += delta;
    time_ += static_cast<double>(deltaTime_);
}

}  // namespace qv
