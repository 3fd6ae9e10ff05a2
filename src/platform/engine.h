#pragma once
// The frame loop. One frame:
//   1. poll OS events (pointer, wheel, touches; focus -> OnPause; close -> quit);
//   2. main-thread continuations; resume due routines;
//   3. Start for components that have not had it, then Update, in creation order;
//   4. render the scene into the draw list (camera, sorted sprites);
//   5. the GUI pass;
//   6. end-of-frame routines; present (or capture); free destroyed objects;
//      advance the frame count.
// A component callback that throws is logged as an exception and the rest of
// the frame runs on. One engine at a time; tests make one, step it and destroy it. Step always
// runs a frame; Run runs none while the app is paused (window minimised, or
// unfocused unless running in the background).
#include <functional>
#include <string>
#include <vector>

namespace qv {

class Component;
class RenderBackend;

struct EngineOptions {
    // Headless: no window, no OS events, pixels only when captured.
    bool headless = true;
    int width = 1280;
    int height = 720;
    float dpi = 96.0f;
    // The program path first, then the app's own arguments.
    std::vector<std::string> args;
    std::string title = "Quillaven";
};

// Runs the whole GUI pass of one frame (step 5): every component of
// Engine::GuiComponents(), the events of Input::FrameEvents(), drawing into
// DrawList::Current().
using GuiPass = std::function<void()>;

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return current_; }
    // The component whose Update is running now, or nullptr between updates.
    static Component* Updating() { return updating_; }

    // One frame; false once the engine has quit (no more frames run then).
    bool Step();
    // Frames until quit or maxFrames (negative: no limit), paced to the target
    // frame rate on the real clock. Returns the number of frames run.
    int Run(int maxFrames = -1);
    // Runs OnQuit on every component (once) and stops the loop.
    void Quit();
    bool HasQuit() const { return quit_; }
    bool IsPaused() const { return paused_; }
    bool IsHeadless() const { return options_.headless; }
    // A window run whose window could not be opened has none.
    bool HasWindow() const;

    // Desktop stand-ins, called by the window's events or by tests.
    void SetFocused(bool focused);
    void SetMinimized(bool minimized);

    // SIGINT, SIGTERM and SIGHUP then end the run like closing the window (OnQuit first).
    static void InstallSignalHandlers();
    // A quit has been asked for (a signal or Application::Quit), also one
    // that came before the first frame: the start-up stops early on it.
    static bool QuitRequested();

    // How the process ends when it cannot go back to its frame loop: the
    // routine finishes the run (after OnQuit) and returns the exit status.
    using ExitRoutine = std::function<int()>;
    static void SetExitRoutine(ExitRoutine routine);
    // The display connection is gone (the window system's error hook): OnQuit
    // on every component, so the quit save runs, then the exit routine; the
    // routines still waiting are destroyed, then exit() with its status.
    // Never returns.
    [[noreturn]] static void DisplayLost();

    // The GUI pass hook (kept across engine instances); returns the one it replaces.
    static GuiPass SetGuiPass(GuiPass pass);
    // Components that take part in this frame's GUI pass, in registration
    // (creation) order; each still has to be checked with IsActiveAndEnabled
    // before every event.
    static const std::vector<Component*>& GuiComponents();

    // The renderer, made when first needed and kept for the life of the
    // process (GPU drivers are never unloaded); nullptr when none can be made.
    RenderBackend* Backend();

private:
    void PollEvents();
    void CheckQuitRequests();
    void UpdatePause();
    void RunStarts();
    void RunUpdates();
    void Present();
    void SendPause(bool paused);
    void SendQuit();

    static inline Engine* current_ = nullptr;
    static inline Component* updating_ = nullptr;
    EngineOptions options_;
    RenderBackend* backend_ = nullptr;
    bool quit_ = false;
    bool quitSent_ = false;
    bool paused_ = false;
    bool focused_ = true;
    bool minimized_ = false;
    bool exposed_ = false;  // the window needs its last frame again
    double trimAt_ = -1.0;  // when memory freed since a resize goes back to the system; < 0: none due
    double nextFrameAt_ = 0.0;
};

}  // namespace qv
