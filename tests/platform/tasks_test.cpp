/*
 * Checks that work handed to the worker threads reports its result, error or cancellation through
 * a Task, and that functions posted to the main thread run only when its queue is run. Tests start
 * work with Run, poll the task until it is done and then read it, while posted functions wait for
 * RunMainThreadQueue. Workers and queue are static and shared by the tests, so the fixture shuts
 * them down after each one.
 */
#include "platform/tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

// Polls like the main thread does, giving up after a generous while.
template <class T>
bool WaitDone(const Task<T>& task) {
    // The steady clock is unaffected by changes to the system time. Running out of time returns
    // false, so a stuck task fails its test instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!task.IsDone()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class TasksTest : public testing::Test {
protected:
    void TearDown() override { Tasks::Shutdown(); }
};

TEST_F(TasksTest, ResultsArriveOnTheTask) {
    Task<int> number = Tasks::Run([] { return 6 * 7; });
    Task<std::string> text = Tasks::Run([] { return std::string("done"); });
    // Atomic because a worker writes it while the test's thread reads it.
    std::atomic<bool> ran{false};
    Task<void> nothing = Tasks::Run([&] { ran = true; });
    Task<std::unique_ptr<int>> owned = Tasks::Run([] { return std::make_unique<int>(5); });
    ASSERT_TRUE(WaitDone(number) && WaitDone(text) && WaitDone(nothing) && WaitDone(owned));
    EXPECT_TRUE(number.Succeeded());
    EXPECT_EQ(number.Result(), 42);
    EXPECT_EQ(text.Result(), "done");
    EXPECT_TRUE(nothing.Succeeded());
    EXPECT_TRUE(ran);
    // A unique_ptr can't be copied, so the caller has to move it out of the task.
    std::unique_ptr<int> taken = std::move(owned.Result());
    EXPECT_EQ(*taken, 5);
    EXPECT_EQ(number.Error(), "");
}

TEST_F(TasksTest, AThrowingTaskFailsWithTheMessage) {
    // The return type is spelled out because a lambda that only throws would deduce void and give
    // a Task<void>.
    Task<int> thrown = Tasks::Run([]() -> int { throw std::runtime_error("boom"); });
    // An int carries no what() text, so the task falls back to a fixed message.
    Task<void> odd = Tasks::Run([] { throw 5; });
    ASSERT_TRUE(WaitDone(thrown) && WaitDone(odd));
    EXPECT_TRUE(thrown.Failed());
    EXPECT_FALSE(thrown.Succeeded());
    EXPECT_EQ(thrown.Error(), "boom");
    // Asking a failed task for its result throws a logic_error, not the runtime_error the work
    // threw; the original text is kept in Error().
    EXPECT_THROW(thrown.Result(), std::logic_error);
    EXPECT_TRUE(odd.Failed());
    EXPECT_EQ(odd.Error(), "unknown error");
}

TEST_F(TasksTest, HandMadeTasksForTests) {
    // A default-made task has no work behind it and never becomes done, so waiting on it would
    // last until the deadline.
    Task<int> none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.IsDone());
    EXPECT_THROW(none.Result(), std::logic_error);

    const Task<int> ready = Task<int>::FromResult(7);
    EXPECT_TRUE(ready.Succeeded());
    EXPECT_EQ(ready.Result(), 7);
    EXPECT_TRUE(Task<void>::FromResult().Succeeded());
    const Task<float> broken = Task<float>::FromError("no device");
    EXPECT_TRUE(broken.Failed());
    EXPECT_EQ(broken.Error(), "no device");

    TaskSource<std::vector<float>> source;
    const Task<std::vector<float>> later = source.GetTask();
    EXPECT_TRUE(later.IsValid());
    EXPECT_FALSE(later.IsDone());
    EXPECT_THROW(later.Result(), std::logic_error);
    source.SetResult({1.0f, 2.0f});
    source.SetError("too late");  // the first completion stands
    EXPECT_TRUE(later.Succeeded());
    EXPECT_EQ(later.Result(), (std::vector<float>{1.0f, 2.0f}));
}

TEST_F(TasksTest, MainThreadFunctionsRunInOrderAndLatePostsWaitAFrame) {
    std::vector<int> order;
    Tasks::PostToMain([&] { order.push_back(1); });
    Tasks::PostToMain([&] {
        order.push_back(2);
        Tasks::PostToMain([&] { order.push_back(4); });  // posted during the run
    });
    Tasks::PostToMain([&] { order.push_back(3); });
    Tasks::RunMainThreadQueue();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    Tasks::RunMainThreadQueue();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    // A third run adds nothing, which shows that a function leaves the queue once it has run.
    Tasks::RunMainThreadQueue();
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(TasksTest, WorkersPostContinuationsThatRunOnTheMainThread) {
    const std::thread::id mainId = std::this_thread::get_id();
    std::thread::id workerId;
    std::thread::id continuationId;
    // The post happens inside the work, so by the time the task is done the continuation is
    // already queued. That makes one run of the queue enough below.
    Task<void> task = Tasks::Run([&] {
        workerId = std::this_thread::get_id();
        Tasks::PostToMain([&] { continuationId = std::this_thread::get_id(); });
    });
    ASSERT_TRUE(WaitDone(task));
    EXPECT_NE(workerId, mainId);
    // A default thread id stands for no thread, so equality here means that the continuation has
    // not run yet.
    EXPECT_EQ(continuationId, std::thread::id{});  // not before the frame starts
    Tasks::RunMainThreadQueue();
    EXPECT_EQ(continuationId, mainId);
}

TEST_F(TasksTest, AThrowingContinuationIsLoggedAndTheRestStillRun) {
    LogCapture log;
    Log::SetQuiet(true);
    bool after = false;
    Tasks::PostToMain([] { throw std::runtime_error("bad step"); });
    Tasks::PostToMain([&] { after = true; });
    Tasks::RunMainThreadQueue();
    Log::SetQuiet(false);
    EXPECT_TRUE(after);
    // The capture still receives the message while the log is quiet, and exactly once.
    EXPECT_EQ(log.Count("bad step"), 1);
}

TEST_F(TasksTest, ManyTasksRunSideBySide) {
    EXPECT_GE(Tasks::WorkerCount(), 2);
    // Two tasks that each wait for the other finish only on two threads at once.
    std::latch both(2);
    // Polling with a deadline lets a lone task return false, where a plain wait on the latch would
    // block its worker for good.
    const auto meet = [&] {
        both.count_down();
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!both.try_wait()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    };
    Task<bool> a = Tasks::Run(meet);
    Task<bool> b = Tasks::Run(meet);
    std::vector<Task<long long>> squares;
    // i is captured by value because the loop moves on before a worker may get to the task.
    for (int i = 0; i < 1000; ++i) squares.push_back(Tasks::Run([i] { return static_cast<long long>(i) * i; }));
    long long sum = 0;
    for (const Task<long long>& t : squares) {
        ASSERT_TRUE(WaitDone(t));
        sum += t.Result();
    }
    // The closed form gives 332833500, so a lost, repeated or mixed-up result would show in the
    // sum.
    EXPECT_EQ(sum, 999LL * 1000 * 1999 / 6);  // sum of i^2 for i < 1000
    ASSERT_TRUE(WaitDone(a) && WaitDone(b));
    EXPECT_TRUE(a.Result());
    EXPECT_TRUE(b.Result());
}

TEST_F(TasksTest, ShutdownFinishesRunningWorkAndCancelsTheRest) {
    // One blocking task per worker occupies them all, so the five tasks added later can only sit
    // in the queue.
    const int workers = Tasks::WorkerCount();
    std::atomic<int> started{0};
    std::atomic<bool> release{false};
    std::vector<Task<int>> running;
    for (int i = 0; i < workers; ++i) {
        running.push_back(Tasks::Run([&] {
            ++started;
            while (!release) std::this_thread::sleep_for(1ms);
            return 1;
        }));
    }
    while (started < workers) std::this_thread::sleep_for(1ms);
    std::vector<Task<int>> queued;
    for (int i = 0; i < 5; ++i) queued.push_back(Tasks::Run([] { return 2; }));
    bool continuationRan = false;
    Tasks::PostToMain([&] { continuationRan = true; });

    // Let the running work end only once Shutdown has cancelled the queue.
    std::thread releaser([&] {
        while (!queued.back().IsDone()) std::this_thread::sleep_for(1ms);
        release = true;
    });
    // Shutdown waits for the running tasks, so another thread must release them. It cancels the
    // queue first; the releaser sees the last queued task done and sets release, the running tasks
    // return 1, and Shutdown can finish. Waiting before cancelling would deadlock here.
    Tasks::Shutdown();
    releaser.join();
    for (const Task<int>& t : running) EXPECT_TRUE(t.Succeeded());
    for (const Task<int>& t : queued) {
        EXPECT_TRUE(t.Failed());
        EXPECT_NE(t.Error().find("cancelled"), std::string::npos);
    }
    // The function posted before Shutdown was dropped with the queue, so this run finds nothing to
    // call.
    Tasks::RunMainThreadQueue();
    EXPECT_FALSE(continuationRan);

    Tasks::Shutdown();  // again: nothing to do
    // Shutdown is not final: the next Run brings workers back.
    Task<int> afterwards = Tasks::Run([] { return 3; });
    ASSERT_TRUE(WaitDone(afterwards));
    EXPECT_EQ(afterwards.Result(), 3);
}

}  // namespace
}  // namespace qv
