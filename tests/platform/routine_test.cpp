/*
 * Steps a test engine frame by frame and records in which frame routines resume, end or are
 * stopped. Components start the routines and note frame numbers, which the tests compare with
 * exact lists. The first group runs one wait of each kind through a shared parameterised test; the
 * rest cover tasks, nesting, stopping and errors, with the scheduler's count showing that nothing
 * is left behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/routine_scheduler.h"
#include "platform/tasks.h"
#include "platform/time.h"
#include "support/engine_rig.h"

namespace qv {
namespace {

// Starts one routine in Start: it waits once and notes the frame it resumed in.
class Waiter : public Component {
public:
    // Takes a function that makes the wait, not a finished wait, so the wait is created inside the
    // routine once it runs in frame 0.
    explicit Waiter(std::function<WaitFor()> wait) : wait_(std::move(wait)) {}
    // Stays -1 until the routine resumes; the test loops use that as their stop condition.
    int resumedAt = -1;
    std::function<void()> onUpdate;
    void Start() override { StartRoutine(Run()); }
    void Update() override {
        if (onUpdate) onUpdate();
    }

private:
    Routine Run() {
        co_await wait_();
        resumedAt = Time::FrameCount();
    }
    std::function<WaitFor()> wait_;
};

struct WaitCase {
    const char* name;
    float timeScale;
    std::function<WaitFor()> wait;
    int expectedFrame;  // -1: still waiting after 100 frames
};

// GoogleTest finds this by its name and argument type and uses it to describe a failing case.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << "{time scale " << c.timeScale << ", resumes in frame " << c.expectedFrame << "}";
}

// The frame step is 1/64 s and the first frame has no delta, so during frame n
// scaled time is n/64 * scale and real time since start is n/64.
class WaitKinds : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitKinds, ResumeInTheFrameTheirWaitEnds) {
    const WaitCase& c = GetParam();
    test::EngineRig rig;
    Time::SetTimeScale(c.timeScale);
    auto* waiter = GameObject::Create("W")->AddComponent<Waiter>(c.wait);
    for (int i = 0; i < 100 && waiter->resumedAt < 0; ++i) rig.Step();
    EXPECT_EQ(waiter->resumedAt, c.expectedFrame);
}

// Routines begin in frame 0, so 0.25 s at 1/64 s a frame ends in frame 16. At half speed each
// frame adds 1/128 s and it takes 32, and at scale 0 scaled time stands still while real time
// still gets there in 16. These fractions are exact in binary, so rounding cannot shift a result
// by a frame.
INSTANTIATE_TEST_SUITE_P(
    Routines, WaitKinds,
    ::testing::Values(WaitCase{"next_frame", 1.0f, [] { return Wait::NextFrame(); }, 1},
                      WaitCase{"end_of_frame", 1.0f, [] { return Wait::EndOfFrame(); }, 0},
                      WaitCase{"seconds", 1.0f, [] { return Wait::Seconds(0.25f); }, 16},
                      WaitCase{"seconds_half_speed", 0.5f, [] { return Wait::Seconds(0.25f); }, 32},
                      WaitCase{"seconds_frozen", 0.0f, [] { return Wait::Seconds(0.25f); }, -1},
                      WaitCase{"zero_seconds_waits_a_frame", 1.0f, [] { return Wait::Seconds(0.0f); }, 1},
                      WaitCase{"real_seconds_frozen_time", 0.0f, [] { return Wait::RealSeconds(0.25f); }, 16},
                      WaitCase{"until_true", 1.0f, [] { return Wait::Until([] { return Time::FrameCount() >= 5; }); }, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Routines, ATaskWaitEndsTheFrameAfterTheTaskFinished) {
    test::EngineRig rig;
    TaskSource<int> source;
    Task<int> task = source.GetTask();
    auto* waiter = GameObject::Create("W")->AddComponent<Waiter>([task] { return Wait::Done(task); });
    // The result is set during Update of frame 3, and the waiting routine notices it in frame 4.
    waiter->onUpdate = [&] {
        if (Time::FrameCount() == 3) source.SetResult(7);
    };
    for (int i = 0; i < 20 && waiter->resumedAt < 0; ++i) rig.Step();
    EXPECT_EQ(waiter->resumedAt, 4);
}

// The entries in ticks show who wrote them: plain frame numbers from Ticking and StopsItself, 100
// and up from Two, 200 and up from Parent, negative ones for the steps after StopsItself stops
// itself.
class Counter : public Component {
public:
    std::vector<int> ticks;
    RoutineId child;
    void Tick() { StartRoutine(Ticking()); }
    Routine Ticking() {
        for (;;) {
            ticks.push_back(Time::FrameCount());
            co_await Wait::NextFrame();
        }
    }
    Routine Two() {
        co_await Wait::NextFrame();
        co_await Wait::NextFrame();
        ticks.push_back(100 + Time::FrameCount());
    }
    Routine Parent() {
        co_await Two();
        ticks.push_back(200 + Time::FrameCount());
    }
    Routine StopsItself() {
        ticks.push_back(Time::FrameCount());
        co_await Wait::NextFrame();
        StopAllRoutines();
        ticks.push_back(-1);  // still runs to the next wait, then the frame is gone
        co_await Wait::NextFrame();
        ticks.push_back(-2);
    }
    Routine Throws() {
        co_await Wait::NextFrame();
        throw std::runtime_error("broken step");
    }
};

TEST(Routines, StopAllRoutinesEndsEveryRoutineOfTheComponent) {
    test::EngineRig rig;
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    c->Tick();
    c->Tick();
    rig.Step(3);
    c->StopAllRoutines();
    rig.Step(3);
    // Two routines tick in frames 0, 1 and 2, and the three frames after the stop add nothing.
    EXPECT_EQ(c->ticks, (std::vector<int>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST(Routines, DestroyingOrDeactivatingTheObjectEndsItsRoutines) {
    test::EngineRig rig;
    auto* destroyed = GameObject::Create("D")->AddComponent<Counter>();
    GameObject* parent = GameObject::Create("P");
    auto* hidden = GameObject::Create("H", parent)->AddComponent<Counter>();
    destroyed->Tick();
    hidden->Tick();
    rig.Step(2);
    Destroy(&destroyed->gameObject);
    // Only the parent is switched off, yet the child's routine has to end too, and at once: the
    // count is read before another step.
    parent->SetActive(false);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
    rig.Step(2);
    // Only the hidden counter is read, since the destroyed one has been freed by now.
    EXPECT_EQ(hidden->ticks, (std::vector<int>{0, 1}));

    LogCapture log;
    hidden->Tick();
    EXPECT_EQ(RoutineScheduler::Count(), 0u) << "no routine starts on an inactive object";
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(Routines, AnAwaitedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    test::EngineRig rig;
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    c->StartRoutine(c->Parent());
    rig.Step(5);
    // Two ends in frame 2; its caller goes on in the next frame.
    EXPECT_EQ(c->ticks, (std::vector<int>{102, 203}));
}

TEST(Routines, ARoutineMayStopItselfAndAThrowingOneIsLoggedAndEnded) {
    test::EngineRig rig;
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    auto* other = GameObject::Create("O")->AddComponent<Counter>();
    c->StartRoutine(c->StopsItself());
    LogCapture log;
    other->StartRoutine(other->Throws());
    rig.Step(4);
    // The -2 must be missing: the stopped routine reaches its next wait and is not resumed from
    // it.
    EXPECT_EQ(c->ticks, (std::vector<int>{0, -1}));
    EXPECT_TRUE(log.Contains("broken step"));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

}  // namespace
}  // namespace qv
