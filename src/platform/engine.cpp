#include "platform/engine.h"

#include <SDL.h>
#include <malloc.h>

#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/component.h"
#include "platform/draw_list.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render_backend.h"
#include "platform/routine_scheduler.h"
#include "platform/scene.h"
#include "platform/scene_renderer.h"
#include "platform/screen.h"
#include "platform/tasks.h"
#include "platform/time.h"

namespace qv {
namespace {

GuiPass& GuiPassHook() {
    static GuiPass pass;
    return pass;
}

std::vector<Component*>& GuiList() {
    static std::vector<Component*> list;
    return list;
}

// Set from a signal handler; lock-free, so safe there.
std::atomic<bool> signalledQuit{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnQuitSignal(int) { signalledQuit.store(true); }

Engine::ExitRoutine& TheExitRoutine() {
    static Engine::ExitRoutine routine;
    return routine;
}

// A callback that throws is logged and the frame goes on: one faulty
// component must not stop the others, nor the save on the way out.
template <class F>
void Guarded(Component* c, const char* callback, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Exception(std::string(callback) + " of '" + c->gameObject.Name() + "' failed: " + e.what());
    } catch (...) {
        Log::Exception(std::string(callback) + " of '" + c->gameObject.Name() + "' failed with an unknown exception");
    }
}

// Every window size brings its own buffers in the GL driver and its own
// texts in our caches. When the old ones go, the C allocator keeps their
// memory scattered among live blocks instead of handing it back, so a
// window resized again and again would only grow; a trim hands it back.
// Not at every size step of a drag: once a while after the first.
constexpr double kTrimAfterResize = 2.0;  // seconds

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    assert(!current_ && "one engine at a time");
    current_ = this;
    Scene::Clear();
    RoutineScheduler::Clear();
    Input::Reset();
    DrawList::Reset();
    GuiList().clear();
    Screen::Reset();
    Screen::SetSize(options_.width, options_.height);
    Screen::SetDpi(options_.dpi);
    Application::quitting_ = false;
    Application::headless_ = options_.headless;
    Application::runInBackground_ = false;
    Application::targetFrameRate_ = 60;
    Application::args_ = options_.args.empty() ? std::vector<std::string>{"quillaven"} : options_.args;
    Time::Reset(Clock::SinceStart());
    if (!options_.headless) {
        // The window is needed from the first frame for its events.
        Backend();
        if (!backend_) Log::Warning("No window could be opened; running without one.");
    }
}

Engine::~Engine() {
    RoutineScheduler::Clear();
    Scene::Clear();
    GuiList().clear();
    DrawList::Reset();
    current_ = nullptr;
}

RenderBackend* Engine::Backend() {
    // One per process: unloading the GL driver at exit would hide its
    // allocations from the leak checker's library suppressions, and tests
    // that capture share one start-up of the driver.
    static std::unique_ptr<RenderBackend>* shared = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string error;
        auto made = RenderBackend::Create(options_.headless, Screen::Width(), Screen::Height(), options_.title, &error);
        if (!made) {
            Log::Warning("Rendering is off: " + error);
        } else {
            shared = new std::unique_ptr<RenderBackend>(std::move(made));
        }
    }
    backend_ = shared ? shared->get() : nullptr;
    if (backend_ && !options_.headless && options_.dpi <= 0.0f) Screen::SetDpi(backend_->DisplayDpi());
    return backend_;
}

bool Engine::HasWindow() const { return backend_ && backend_->HasWindow(); }

void Engine::InstallSignalHandlers() {
    // SDL keeps its hands off these signals; the engine turns them into a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed terminal or session ends the game with its save, too.
    sigaction(SIGHUP, &action, nullptr);
}

void Engine::SetExitRoutine(ExitRoutine routine) { TheExitRoutine() = std::move(routine); }

void Engine::DisplayLost() {
    // A second loss while quitting (a quit callback that drew) ends at once.
    static bool ending = false;
    if (ending) std::_Exit(1);
    ending = true;
    Log::Warning("The display connection was lost; saving and quitting.");
    if (current_) current_->Quit();
    const int status = TheExitRoutine() ? TheExitRoutine()() : 1;
    // exit() skips the engine's end, which is where routines still waiting
    // (the tour's script, say) have their frames destroyed; the scheduler
    // only holds them, so they are destroyed here. One that is running now,
    // when the loss was noticed from inside it, cannot be.
    if (!RoutineScheduler::IsResuming()) RoutineScheduler::Clear();
    std::exit(status);
}

bool Engine::QuitRequested() { return signalledQuit.load() || Application::IsQuitting(); }

void Engine::CheckQuitRequests() {
    if (signalledQuit.exchange(false)) Application::Quit();
}

GuiPass Engine::SetGuiPass(GuiPass pass) { return std::exchange(GuiPassHook(), std::move(pass)); }

const std::vector<Component*>& Engine::GuiComponents() { return GuiList(); }

void Engine::SetFocused(bool focused) { focused_ = focused; }
void Engine::SetMinimized(bool minimized) { minimized_ = minimized; }

void Engine::PollEvents() {
    if (backend_ && backend_->HasWindow()) {
        const WindowEvents e = backend_->Poll();
        if (e.focusChanged) focused_ = e.focused;
        if (e.minimizedChanged) minimized_ = e.minimized;
        if (e.resized && e.width > 0 && e.height > 0) {
            Screen::SetSize(e.width, e.height);
            if (trimAt_ < 0.0) trimAt_ = Clock::SinceStart() + kTrimAfterResize;
        }
        if (e.closeRequested) Application::Quit();
        if (e.exposed) exposed_ = true;
    }
    CheckQuitRequests();
    Input::BeginFrame();
}

void Engine::UpdatePause() {
    const bool shouldPause = minimized_ || (!focused_ && !Application::RunInBackground());
    if (shouldPause != paused_) {
        paused_ = shouldPause;
        SendPause(paused_);
    }
}

void Engine::SendPause(bool paused) {
    const std::vector<Component*> all = Scene::ComponentsInOrder();
    for (Component* c : all) {
        if (c->IsAlive() && c->gameObject.ActiveInHierarchy()) Guarded(c, "OnPause", [&] { c->OnPause(paused); });
    }
}

void Engine::SendQuit() {
    if (quitSent_) return;
    quitSent_ = true;
    const std::vector<Component*> all = Scene::ComponentsInOrder();
    for (Component* c : all) {
        if (c->IsAlive() && c->gameObject.ActiveInHierarchy()) Guarded(c, "OnQuit", [&] { c->OnQuit(); });
    }
}

void Engine::RunStarts() {
    // By index: a component made during a Start gets its own Start in this loop.
    const auto& order = Scene::ComponentsInOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        Component* c = order[i];
        if (c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        Guarded(c, "Start", [&] { c->Start(); });
    }
}

void Engine::RunUpdates() {
    // Components made during this loop wait for the next frame (Start first).
    const auto& order = Scene::ComponentsInOrder();
    const std::size_t count = order.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = order[i];
        if (!c->started_ || !c->IsActiveAndEnabled()) continue;
        updating_ = c;
        Guarded(c, "Update", [&] { c->Update(); });
        updating_ = nullptr;
    }
}

bool Engine::Step() {
    if (quit_) return false;
    Time::BeginFrame(Clock::SinceStart());

    // 1. OS events.
    PollEvents();
    UpdatePause();

    // 2. Main-thread continuations, then routines.
    Tasks::RunMainThreadQueue();
    RoutineScheduler::ResumeDue();

    // 3. Start, then Update.
    RunStarts();
    RunUpdates();

    // 4. The scene.
    SceneRenderer::Build(DrawList::Current());

    // 5. The GUI.
    if (const GuiPass& pass = GuiPassHook()) {
        auto& list = GuiList();
        list.clear();
        for (Component* c : Scene::ComponentsInOrder()) {
            if (c->IsAlive() && c->hasGui_) list.push_back(c);
        }
        pass();
        list.clear();
    }
    DrawList::Complete();

    // 6. End of frame.
    RoutineScheduler::ResumeEndOfFrame();
    Present();
    Scene::FreeDestroyed();
    if (trimAt_ >= 0.0 && Clock::SinceStart() >= trimAt_) {
        trimAt_ = -1.0;
        ReturnFreedMemory();
    }
    Time::EndFrame();
    Clock::AdvanceFrame();
    if (Application::IsQuitting()) Quit();
    return !quit_;
}

void Engine::Present() {
    exposed_ = false;
    if (!options_.headless && backend_) backend_->Present(DrawList::Last());
}

void Engine::Quit() {
    SendQuit();
    quit_ = true;
}

int Engine::Run(int maxFrames) {
    using namespace std::chrono;
    int frames = 0;
    while (!quit_ && (maxFrames < 0 || frames < maxFrames)) {
        if (paused_) {
            // Paused: no frames, only the window's events until it comes back;
            // a window uncovered meanwhile shows the last frame again.
            PollEvents();
            UpdatePause();
            if (Application::IsQuitting()) Quit();
            if (exposed_ && paused_ && !quit_) Present();
            exposed_ = false;
            std::this_thread::sleep_for(milliseconds(50));
            continue;
        }
        const double started = Clock::SinceStart();
        Step();
        ++frames;
        const int fps = Application::TargetFrameRate();
        if (!Clock::IsVirtual() && fps > 0) {
            const double due = started + 1.0 / fps;
            const double wait = due - Clock::SinceStart();
            if (wait > 0.0) std::this_thread::sleep_for(duration<double>(wait));
        }
    }
    if (!quit_) Quit();
    return frames;
}

}  // namespace qv
