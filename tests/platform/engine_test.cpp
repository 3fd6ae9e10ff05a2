/*
 * Steps the engine through a test rig and checks what components, routines and the GUI pass get to
 * see, and in which order. Most tests let a FrameWatcher write each callback into the vector
 * behind the shared journal pointer, then compare the whole sequence or count single entries. The
 * fixture sets that pointer for its tests, and the signal test sets it anew for each case. The
 * display-lost tests end their process, so they run in a child and are judged by exit status,
 * error output and what was left on disk. GUI pass and signal handlers are engine-wide, so tests
 * that set them put them back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/routine_scheduler.h"
#include "platform/sprite_renderer.h"
#include "platform/tasks.h"
#include "platform/time.h"
#include "support/engine_rig.h"

namespace qv {
namespace {

std::vector<std::string>* journal = nullptr;
// Needs journal to point at a live vector; a component that notes anything must not run outside
// that time.
void Note(std::string s) { journal->push_back(std::move(s)); }

// Notes the steps of a frame it can see.
class FrameWatcher : public Component {
public:
    int freedMarker = 0;
    // What places the two routines within the frame is the wait each one uses, not the order they
    // are started in.
    void Start() override {
        StartRoutine(Early());
        StartRoutine(Late());
    }
    // The frame count starts at 0, so the branch runs in the second frame only. A test that steps
    // that far also gets a "freed" entry, which is why most tests count entries by name.
    void Update() override {
        Note("update");
        if (Time::FrameCount() == 1) {
            // Dies now, freed after the end-of-frame routines.
            GameObject::Create("Doomed")->AddComponent<Freed>(&freedMarker);
            // Destroy leaves the object alive for the rest of the frame; the destructor's note
            // tells when it is really freed.
            Destroy(GameObject::Find("Doomed"));
        }
    }
    void OnPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void OnQuit() override { Note("quit"); }

    class Freed : public Component {
    public:
        // The counter belongs to the creator, which must outlive this component because the
        // destructor writes through the pointer.
        explicit Freed(int* marker) : marker_(marker) {}
        ~Freed() override {
            ++*marker_;
            Note("freed");
        }

    private:
        int* marker_;
    };

private:
    Routine Early() {
        for (;;) {
            // The wait comes before the note, so a routine started in frame 0 is first heard in
            // frame 1, ahead of that frame's update.
            co_await Wait::NextFrame();
            Note("routine");
        }
    }
    Routine Late() {
        for (;;) {
            // Resumes after the GUI pass of the same frame, so this routine is already heard in
            // frame 0.
            co_await Wait::EndOfFrame();
            Note("end-of-frame");
        }
    }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &notes; }
    // Runs before the members are destroyed, so journal is already null when the rig goes.
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> notes;
    test::EngineRig rig;
};

TEST_F(EngineTest, AFrameRunsItsStepsInOrder) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    GameObject* sprite = GameObject::Create("Sprite");
    auto* r = sprite->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(Texture::White(), {0, 0, 4, 4});
    GameObject::Create("Watcher")->AddComponent<FrameWatcher>();

    // The GUI pass sees the scene already drawn into this frame's list.
    GuiPass previous = Engine::SetGuiPass([] { Note("gui:" + std::to_string(DrawList::Current().items.size())); });
    // Posted once before the first step, so it runs ahead of the first update and does not come
    // back in frame 1.
    Tasks::PostToMain([] { Note("continuation"); });
    rig.Step(2);
    // SetGuiPass hands back the pass it replaces; without putting it back, later tests would still
    // run this lambda.
    Engine::SetGuiPass(std::move(previous));

    // "gui:1" means the one sprite was already in the list when the GUI pass ran. Frame 0 has no
    // "routine" entry because that routine is still in its first wait, and "freed" closes frame 1
    // because the doomed object outlives the end-of-frame routines.
    const std::vector<std::string> expected{
        "continuation", "update", "gui:1", "end-of-frame",                         // frame 0
        "routine",      "update", "gui:1", "end-of-frame", "freed",                // frame 1
    };
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(Time::FrameCount(), 2);
    EXPECT_EQ(DrawList::Last().items.size(), 1u);
}

// One time scale with the values expected after nine frames. At scale 0.5 each delta is 1/128, and
// eight of them make 4/64 of game time, while unscaled time stays at 8/64.
struct TimeCase {
    float scale;
    float expectedDelta;        // of every frame after the first
    float expectedGameTime;     // after 1 + 8 frames (the first has no delta)
    float expectedUnscaledTime;
};

TEST(EngineTime, TimeScaleScalesGameTimeOnly) {
    // Frame step 1/64 s.
    const TimeCase cases[] = {
        {1.0f, 1.0f / 64, 8.0f / 64, 8.0f / 64},
        {0.5f, 1.0f / 128, 4.0f / 64, 8.0f / 64},
        {0.0f, 0.0f, 0.0f, 8.0f / 64},
        {2.0f, 1.0f / 32, 16.0f / 64, 8.0f / 64},
    };
    for (const TimeCase& c : cases) {
        test::EngineRig fresh;  // time starts at 0 again
        Time::SetTimeScale(c.scale);
        // The first frame is stepped alone, as its zero delta could no longer be seen after the
        // others.
        fresh.Step();
        EXPECT_EQ(Time::DeltaTime(), 0.0f) << "the first frame has no delta";
        fresh.Step(8);
        EXPECT_FLOAT_EQ(Time::DeltaTime(), c.expectedDelta) << c.scale;
        EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 64);
        EXPECT_FLOAT_EQ(Time::GameTime(), c.expectedGameTime) << c.scale;
        EXPECT_FLOAT_EQ(Time::UnscaledTime(), c.expectedUnscaledTime);
        EXPECT_EQ(Time::FrameCount(), 9);
        // The real-time clock also counts the first frame, so it reads 9/64 where unscaled time
        // reads 8/64.
        EXPECT_FLOAT_EQ(Time::RealtimeSinceStartup(), 9.0f / 64) << "read after the ninth frame's clock step";
    }
}

TEST(EngineTime, NegativeOrBrokenTimeScalesStopTime) {
    test::EngineRig rig;
    // NaN compares false with everything, so a plain check for values below zero would let it
    // through.
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        Time::SetTimeScale(bad);
        EXPECT_EQ(Time::TimeScale(), 0.0f);
    }
}

TEST_F(EngineTest, FocusAndMinimisePauseAndResumeEveryComponentOnce) {
    GameObject::Create("W")->AddComponent<Component>();
    GameObject* w = GameObject::Find("W");
    auto* watcher = w->AddComponent<FrameWatcher>();
    rig.Step();
    notes.clear();
    // The watcher also notes updates and routines; only pause and resume matter here, in the order
    // they came.
    auto pauses = [&] {
        std::vector<std::string> p;
        for (auto& n : notes)
            if (n == "pause" || n == "resume") p.push_back(n);
        return p;
    };

    rig.engine().SetFocused(false);
    // Two steps without focus still give a single pause: the callback marks the change, not every
    // paused frame.
    rig.Step(2);
    EXPECT_EQ(pauses(), (std::vector<std::string>{"pause"}));
    EXPECT_TRUE(rig.engine().IsPaused());
    rig.engine().SetFocused(true);
    rig.Step();
    EXPECT_EQ(pauses(), (std::vector<std::string>{"pause", "resume"}));

    notes.clear();
    // From here on focus alone no longer pauses, so the pause that follows can only come from
    // minimising.
    Application::SetRunInBackground(true);
    rig.engine().SetFocused(false);
    rig.Step();
    EXPECT_TRUE(pauses().empty()) << "running in the background ignores focus";
    rig.engine().SetMinimized(true);
    rig.Step();
    EXPECT_EQ(pauses(), (std::vector<std::string>{"pause"})) << "minimised always pauses";
    (void)watcher;
}

TEST_F(EngineTest, QuitSendsOnQuitOnceAndStopsTheFrames) {
    auto* watcher = GameObject::Create("W")->AddComponent<FrameWatcher>();
    rig.Step();
    notes.clear();
    Application::Quit();
    // Quit only asks. The next Step still runs its updates, sends OnQuit and returns false; the
    // Step after it returns false and runs nothing.
    EXPECT_FALSE(rig.engine().Step());
    EXPECT_TRUE(rig.engine().HasQuit());
    EXPECT_FALSE(rig.engine().Step());
    const int quits = static_cast<int>(std::count(notes.begin(), notes.end(), "quit"));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "update"), 1) << "only the frame that asked to quit";
    (void)watcher;
}

TEST_F(EngineTest, RunStopsAfterTheGivenFramesAndQuits) {
    GameObject::Create("W")->AddComponent<FrameWatcher>();
    // Run returns the number of frames it made, and reaching the limit counts as a quit, so OnQuit
    // is sent here as well.
    EXPECT_EQ(rig.engine().Run(5), 5);
    EXPECT_EQ(Time::FrameCount(), 5);
    EXPECT_TRUE(rig.engine().HasQuit());
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "quit"), 1);
}

// SIGTERM and SIGINT end the run like closing the window: OnQuit once, then
// no more frames; also while the app is paused and runs no frames.
TEST(EngineSignals, TermInterruptAndHangUpQuitWithOnQuitEvenWhilePaused) {
    struct Case {
        int signal;
        bool paused;
    };
    const Case cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false},
                          {SIGTERM, true},  {SIGINT, true},  {SIGHUP, true}};
    // The handlers hold for the whole process, not for one rig, so one call serves all cases.
    Engine::InstallSignalHandlers();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << (c.paused ? ", paused" : ""));
        // Declared outside the inner block so that it outlives the rig, whose components write
        // into it; journal is cleared only after the rig is gone.
        std::vector<std::string> seen;
        journal = &seen;
        {
            test::EngineRig rig;
            GameObject::Create("W")->AddComponent<FrameWatcher>();
            rig.Step();
            if (c.paused) {
                rig.engine().SetFocused(false);
                rig.Step();
                ASSERT_TRUE(rig.engine().IsPaused());
            }
            seen.clear();
            // raise returns after the handler has run, so the request is already there when Run
            // begins. A running engine makes one more frame and stops well before its limit of 10;
            // a paused one returns 0.
            ASSERT_EQ(std::raise(c.signal), 0);
            // A paused run makes no frames, but still hears the signal.
            EXPECT_EQ(rig.engine().Run(c.paused ? -1 : 10), c.paused ? 0 : 1);
            EXPECT_TRUE(rig.engine().HasQuit());
            EXPECT_EQ(std::count(seen.begin(), seen.end(), "quit"), 1);
            EXPECT_FALSE(rig.engine().Step());
        }
        journal = nullptr;
    }
    // Gives the signals back their default action, so that an interrupt during later tests ends
    // the process again.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

// Saves a marker to the store when it hears the quit.
class QuitSaver : public Component {
public:
    // Needs the store to be open still, so OnQuit has to come before the exit routine that closes
    // it.
    void OnQuit() override {
        Prefs::SetString("quit", "saved");
        Prefs::Save();
    }
};

// What the window system's hook calls when the display has gone, here called
// in a child process mid-run: the quit save runs, then the exit routine, and
// the process ends with the routine's status and nothing left to trip over.
TEST(EngineDisplayLost, QuitsWithTheSaveAndTheExitRoutinesStatus) {
    // This style starts the test program again for the child, so the lines ahead of EXPECT_EXIT
    // run in both processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One name for the parent and the child (which runs this test anew), and
    // none shared with another run of the suite at the same time.
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = (std::filesystem::temp_directory_path() / ("qv-display-lost-" + std::to_string(parent))).string();
    // Only the parent clears leftovers, before the child starts to write.
    if (!testing::internal::InDeathTestChild()) std::filesystem::remove_all(folder);
    // The block runs in the child alone. Status 7 says that Close succeeded and 8 that it failed,
    // so the exit code checks the exit routine as well as the end of the process.
    EXPECT_EXIT(
        {
            test::EngineRig rig;
            Prefs::Open(folder);
            GameObject::Create("Saver")->AddComponent<QuitSaver>();
            GameObject* busy = GameObject::Create("Busy");
            busy->AddComponent<Camera>();
            GameObject::Create("Child", busy)->AddComponent<SpriteRenderer>();
            rig.Step(2);
            Engine::SetExitRoutine([] { return Prefs::Close() ? 7 : 8; });
            Engine::DisplayLost();
        },
        testing::ExitedWithCode(7), "display connection was lost");
    // The parent opens the store the child wrote, which proves that the value reached the disk
    // before the process ended.
    ASSERT_TRUE(Prefs::Open(folder));
    EXPECT_EQ(Prefs::GetString("quit"), "saved");
    Prefs::Close();
    std::filesystem::remove_all(folder);
}

// A routine still waiting when the display goes (the tour's script between
// two shots) has its frame destroyed before the process ends: the leak
// checker finds nothing, and the locals of the frame see their end.
class Waiter : public Component {
public:
    struct Local {
        // Written to the error stream because that is the output the parent matches; an entry in
        // the child's memory would be lost with it.
        ~Local() { std::fputs("the waiting routine's frame was destroyed\n", stderr); }
    };
    void Start() override { StartRoutine(Pending()); }
    Routine Pending() {
        // Lives in the coroutine's frame across the wait. The wait is far longer than the test, so
        // the message can only come from the frame being destroyed, not from the routine
        // finishing.
        Local local;
        co_await Wait::RealSeconds(1000.0f);
    }
};

TEST(EngineDisplayLost, RoutinesStillWaitingAreDestroyed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Status 3 means the routine was not waiting as the test requires. _Exit runs no destructors,
    // so that way out cannot print the expected message by accident.
    EXPECT_EXIT(
        {
            test::EngineRig rig;
            GameObject::Create("Tour")->AddComponent<Waiter>();
            rig.Step(2);
            if (RoutineScheduler::Count() != 1) std::_Exit(3);
            Engine::SetExitRoutine([] { return 7; });
            Engine::DisplayLost();
        },
        testing::ExitedWithCode(7), "the waiting routine's frame was destroyed");
}

// A throwing callback is logged; the components after it and the later
// frames run as usual, and every other component still hears the quit.
TEST_F(EngineTest, AThrowingCallbackIsLoggedAndTheOthersRunOn) {
    class Faulty : public Component {
    public:
        // A failed Start does not switch the component off: its Update is still called and fails
        // in turn.
        void Start() override { throw std::runtime_error("bad start"); }
        void Update() override {
            // Throws in one frame only, so the log must hold this line exactly once.
            if (Time::FrameCount() == 1) throw std::runtime_error("bad update");
        }
        // An int is no std::exception and carries no text, which is the case the "unknown
        // exception" line covers.
        void OnPause(bool) override { throw 7; }
        void OnQuit() override { throw std::runtime_error("bad quit"); }
    };
    LogCapture log;
    GameObject::Create("Faulty")->AddComponent<Faulty>();
    GameObject::Create("W")->AddComponent<FrameWatcher>();
    rig.Step(3);
    rig.engine().SetFocused(false);
    rig.Step();
    Application::Quit();
    rig.Step();
    // One update for each of the five steps: three at first, one after focus is lost and one after
    // the quit request.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "update"), 5);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "pause"), 1);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "quit"), 1);
    EXPECT_TRUE(rig.engine().HasQuit());
    for (const char* line : {"Start of 'Faulty' failed: bad start", "Update of 'Faulty' failed: bad update",
                             "OnPause of 'Faulty' failed with an unknown exception", "OnQuit of 'Faulty' failed: bad quit"}) {
        EXPECT_EQ(log.Count(line), 1) << line;
    }
    // Also rules out any other kind of message during the run.
    for (const LogLine& l : log.Lines()) EXPECT_EQ(l.level, LogLevel::Exception) << l.text;
}

TEST_F(EngineTest, OnlyComponentsWithAGuiCallbackStayInTheGuiList) {
    class WithGui : public Component {
    public:
        void OnGui() override {}
    };
    GameObject* o = GameObject::Create("O");
    // Has only the base class's empty callbacks, so it stands for a component that draws no GUI.
    Component* plain = o->AddComponent<Component>();
    Component* drawing = o->AddComponent<WithGui>();
    std::vector<std::vector<Component*>> seen;
    GuiPass previous = Engine::SetGuiPass([&] {
        // Stores a copy for each frame, as the engine's own list changes between the two.
        seen.push_back(Engine::GuiComponents());
        for (Component* c : Engine::GuiComponents()) c->OnGui();
    });
    rig.Step(2);
    Engine::SetGuiPass(std::move(previous));
    ASSERT_EQ(seen.size(), 2u);
    // Both are listed at first; only after a pass has called OnGui on each does the one without
    // its own override drop out.
    EXPECT_EQ(seen[0], (std::vector<Component*>{plain, drawing}));
    EXPECT_EQ(seen[1], (std::vector<Component*>{drawing}));
}

TEST(EngineServices, ArgumentsVersionAndUrls) {
    test::RigOptions options;
    options.args = {"-qshots", "/tmp/shots"};
    test::EngineRig rig(options);
    // The program name comes first, ahead of the arguments given in the options.
    EXPECT_EQ(Application::CommandLineArgs(), (std::vector<std::string>{"quillaven", "-qshots", "/tmp/shots"}));
    EXPECT_EQ(Application::Version(), QV_VERSION);
    EXPECT_TRUE(Application::IsHeadless());
    LogCapture log;
    Application::OpenUrl("https://example.org/play");
    EXPECT_TRUE(log.Contains("https://example.org/play"));
    // Two schemes that are not web addresses, a text that looks like a command-line option, and an
    // address with a space in it.
    for (const char* bad : {"file:///etc/passwd", "--help", "https://a b", "javascript:alert(1)"}) {
        // Cleared for each address, so the single line counted below belongs to this one.
        log.Clear();
        Application::OpenUrl(bad);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning) << bad;
    }
}

}  // namespace
}  // namespace qv
