#pragma once
// Work on a thread pool, finished work polled from the main thread.
//
//   Task<std::vector<float>> song = Tasks::Run([] { return RenderSong(); });
//   ... each frame: if (song.IsDone() && !song.Failed()) Use(song.Result());
//
// Tasks::PostToMain queues a function from any thread; the engine runs the
// queue at the start of each frame (Tasks::RunMainThreadQueue), and anything
// posted while the queue runs waits for the next frame. Tests make finished
// or failed tasks by hand with Task<T>::FromResult / FromError, or a
// TaskSource<T> they complete later.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace qv {

namespace tasks_detail {

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct State {
    std::atomic<bool> claimed{false};  // the first completion wins
    std::atomic<bool> done{false};     // set last, with release order
    bool failed = false;
    std::string error;
    std::optional<Stored<T>> value;
};

}  // namespace tasks_detail

template <class T>
class TaskSource;

// A handle to work that finishes later; copies share the same work.
template <class T>
class Task {
public:
    using Value = tasks_detail::Stored<T>;

    Task() = default;  // no work: never done

    bool IsValid() const { return state_ != nullptr; }
    // Finished, well or not.
    bool IsDone() const { return state_ && state_->done.load(std::memory_order_acquire); }
    bool Failed() const { return IsDone() && state_->failed; }
    bool Succeeded() const { return IsDone() && !state_->failed; }
    // Why the work failed (the exception's text); empty otherwise.
    const std::string& Error() const {
        static const std::string kNone;
        return Failed() ? state_->error : kNone;
    }
    // The work's result; a broken call (not finished, or failed) throws std::logic_error.
    Value& Result() const
        requires(!std::is_void_v<T>)
    {
        if (!Succeeded()) throw std::logic_error(Failed() ? "Task::Result of a failed task: " + state_->error
                                                          : std::string("Task::Result before the task finished"));
        return *state_->value;
    }

    static Task FromResult(Value value)
        requires(!std::is_void_v<T>);
    static Task FromResult()
        requires std::is_void_v<T>;
    static Task FromError(std::string error);

private:
    friend class TaskSource<T>;
    explicit Task(std::shared_ptr<tasks_detail::State<T>> state) : state_(std::move(state)) {}
    std::shared_ptr<tasks_detail::State<T>> state_;
};

// The completing side of a task. Only the first SetResult/SetError counts;
// either may be called from any thread.
template <class T>
class TaskSource {
public:
    using Value = tasks_detail::Stored<T>;

    TaskSource() : state_(std::make_shared<tasks_detail::State<T>>()) {}

    Task<T> GetTask() const { return Task<T>(state_); }

    void SetResult(Value value) const
        requires(!std::is_void_v<T>)
    {
        if (Claim()) {
            state_->value.emplace(std::move(value));
            state_->done.store(true, std::memory_order_release);
        }
    }
    void SetResult() const
        requires std::is_void_v<T>
    {
        if (Claim()) {
            state_->value.emplace();
            state_->done.store(true, std::memory_order_release);
        }
    }
    void SetError(std::string error) const {
        if (Claim()) {
            state_->failed = true;
            state_->error = std::move(error);
            state_->done.store(true, std::memory_order_release);
        }
    }

private:
    bool Claim() const { return !state_->claimed.exchange(true, std::memory_order_acq_rel); }
    std::shared_ptr<tasks_detail::State<T>> state_;
};

template <class T>
Task<T> Task<T>::FromResult(Value value)
    requires(!std::is_void_v<T>)
{
    TaskSource<T> source;
    source.SetResult(std::move(value));
    return source.GetTask();
}

template <class T>
Task<T> Task<T>::FromResult()
    requires std::is_void_v<T>
{
    TaskSource<T> source;
    source.SetResult();
    return source.GetTask();
}

template <class T>
Task<T> Task<T>::FromError(std::string error) {
    TaskSource<T> source;
    source.SetError(std::move(error));
    return source.GetTask();
}

// The pool (max(2, cores - 1) workers, started at the first Run) and the
// main-thread queue. Run, RunMainThreadQueue and Shutdown belong to the main
// thread; PostToMain may be called from any thread.
class Tasks {
public:
    // Runs work() on a worker; an exception it throws makes the task failed.
    template <class F>
    static auto Run(F&& work) -> Task<std::invoke_result_t<std::decay_t<F>&>>;

    static void PostToMain(std::function<void()> function);
    // Runs what was posted before this call, in posting order. A function
    // that throws is logged and the rest still run.
    static void RunMainThreadQueue();

    // Fails tasks not yet started ("cancelled"), asks running ones to give
    // up (ShutdownRequested) and waits for them, drops the main-thread queue. Safe to call again; a later Run starts a
    // fresh pool.
    static void Shutdown();
    static int WorkerCount();
    // True while the pool shuts down: long work polls it now and then and
    // gives up (throws), so quitting never waits for it.
    static bool ShutdownRequested();

private:
    struct Job {
        std::function<void()> run;
        std::function<void()> cancel;
    };
    static void Enqueue(Job job);
};

template <class F>
auto Tasks::Run(F&& work) -> Task<std::invoke_result_t<std::decay_t<F>&>> {
    using R = std::invoke_result_t<std::decay_t<F>&>;
    TaskSource<R> source;
    auto function = std::make_shared<std::decay_t<F>>(std::forward<F>(work));
    Job job;
    job.run = [source, function] {
        try {
            if constexpr (std::is_void_v<R>) {
                (*function)();
                source.SetResult();
            } else {
                source.SetResult((*function)());
            }
        } catch (const std::exception& e) {
            source.SetError(e.what());
        } catch (...) {
            source.SetError("unknown error");
        }
    };
    job.cancel = [source] { source.SetError("cancelled: the task pool shut down"); };
    Task<R> task = source.GetTask();
    Enqueue(std::move(job));
    return task;
}

}  // namespace qv
