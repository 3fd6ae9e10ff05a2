#pragma once
// Frame time, read by game code; the engine moves it once per frame.
// Scaled time stops at time scale 0; unscaled and real time do not.
// With the virtual clock (tests, --headless) a frame lasts exactly the clock's
// step, and the first frame has a delta of 0.
namespace qv {

class Time {
public:
    // Seconds of the current frame, scaled (capped at MaximumDeltaTime before scaling).
    static float DeltaTime() { return deltaTime_; }
    static float UnscaledDeltaTime() { return unscaledDeltaTime_; }
    // Scaled / unscaled seconds since the engine started, at the start of this frame.
    static float GameTime() { return static_cast<float>(time_); }
    static float UnscaledTime() { return static_cast<float>(unscaledTime_); }
    static double GameTimeAsDouble() { return time_; }
    static double UnscaledTimeAsDouble() { return unscaledTime_; }
    static float TimeScale() { return timeScale_; }
    // Negative or non-finite scales are taken as 0.
    static void SetTimeScale(float scale);
    // Frames completed so far (0 during the first frame).
    static int FrameCount() { return frameCount_; }
    // Real seconds since the engine started, read from the clock now.
    static float RealtimeSinceStartup() { return static_cast<float>(RealtimeSinceStartupAsDouble()); }
    static double RealtimeSinceStartupAsDouble();

    // A stall (a debugger, a slow disk) never advances the game by more than this.
    static constexpr float MaximumDeltaTime = 1.0f / 3.0f;

private:
    friend class Engine;
    static void Reset(double clockStart);
    static void BeginFrame(double clockNow);
    static void EndFrame() { ++frameCount_; }

    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline float timeScale_ = 1.0f;
    static inline int frameCount_ = 0;
    static inline double clockStart_ = 0.0;
    static inline double lastFrameClock_ = 0.0;
    static inline bool firstFrame_ = true;
};

}  // namespace qv
