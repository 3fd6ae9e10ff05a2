#pragma once
// The one clock of the process. Real: monotonic time plus the system's UTC.
// Virtual (tests, --headless): time advances a fixed step per frame and UTC is
// the start UTC plus the elapsed virtual time, so runs repeat exactly.
namespace qv {

class Clock {
public:
    // Seconds since the clock was (re)started; monotonic.
    static double SinceStart();
    // Unix seconds (UTC) with millisecond resolution.
    static double UtcNow();

    static void UseReal();
    // Virtual clock starting at startUtc, advancing frameStep seconds per frame.
    static void UseVirtual(double startUtc, double frameStep = 1.0 / 60.0);
    static bool IsVirtual();
    static double FrameStep();  // virtual frame step (0 when real)

    // Called by the engine once per frame; a virtual clock moves one step.
    static void AdvanceFrame();
    // Virtual only: move time forward (tests walk through days this way).
    static void Advance(double seconds);
    // Virtual only: set the wall clock without touching SinceStart.
    static void SetUtc(double unixSeconds);
};

}  // namespace qv
