/*
 * Runs jobs on a pool of workers and hands functions back to the main thread. Enqueue keeps a
 * job's run and cancel at the same position of two queues: a worker takes the run and drops the
 * cancel, while Shutdown drops the runs and calls the cancels. The main-thread queue has a mutex
 * of its own.
 */
#include "platform/tasks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace qv {
namespace {

std::atomic<bool> shuttingDown{false};

struct Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> runs;
    std::deque<std::function<void()>> cancels;  // parallel to runs
    std::vector<std::thread> workers;
    bool stopping = false;

    ~Pool() {
        // Normally Tasks::Shutdown has run; never leave a joinable thread behind.
        shuttingDown.store(true);
        {
            std::lock_guard lock(mutex);
            stopping = true;
            runs.clear();
            cancels.clear();
        }
        wake.notify_all();
        for (std::thread& t : workers) t.join();
    }
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

std::mutex shutdownMutex;

std::mutex mainMutex;
std::vector<std::function<void()>> mainQueue;

void WorkerLoop(Pool& pool) {
    for (;;) {
        std::function<void()> run;
        {
            std::unique_lock lock(pool.mutex);
            // The condition is tested under the mutex, so a spurious wake-up or a notify sent
            // before the wait does no harm.
            pool.wake.wait(lock, [&] { return pool.stopping || !pool.runs.empty(); });
            if (pool.stopping) return;
            run = std::move(pool.runs.front());
            pool.runs.pop_front();
            pool.cancels.pop_front();
        }
        run();
    }
}

}  // namespace

int Tasks::WorkerCount() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the count is unknown: 0 gives 2 workers, 8 gives 7.
    return std::max(2, cores - 1);
}

void Tasks::Enqueue(Job job) {
    Pool& pool = ThePool();
    {
        std::lock_guard lock(pool.mutex);
        if (!pool.stopping) {
            if (pool.workers.empty()) {
                const int n = WorkerCount();
                for (int i = 0; i < n; ++i) pool.workers.emplace_back(WorkerLoop, std::ref(pool));
            }
            pool.runs.push_back(std::move(job.run));
            pool.cancels.push_back(std::move(job.cancel));
            pool.wake.notify_one();
            return;
        }
    }
    // Work handed in while the pool shuts down is refused at once.
    job.cancel();
}

void Tasks::PostToMain(std::function<void()> function) {
    if (!function) return;
    std::lock_guard lock(mainMutex);
    mainQueue.push_back(std::move(function));
}

void Tasks::RunMainThreadQueue() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mainMutex);
        // The functions run without the lock; one that posts again would otherwise lock mainMutex
        // twice.
        due.swap(mainQueue);
    }
    for (std::function<void()>& function : due) {
        try {
            function();
        } catch (const std::exception& e) {
            Log::Exception(std::string("Main-thread continuation failed: ") + e.what());
        } catch (...) {
            Log::Exception("Main-thread continuation failed with an unknown error");
        }
    }
}

bool Tasks::ShutdownRequested() { return shuttingDown.load(std::memory_order_relaxed); }

void Tasks::Shutdown() {
    std::lock_guard shutdownLock(shutdownMutex);
    shuttingDown.store(true);
    Pool& pool = ThePool();
    // Both are moved out so that cancelling and joining happen without the pool's mutex: a worker
    // needs it to see stopping, and joining while holding it would deadlock.
    std::deque<std::function<void()>> cancels;
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(pool.mutex);
        pool.stopping = true;
        pool.runs.clear();
        cancels.swap(pool.cancels);
        workers.swap(pool.workers);
    }
    pool.wake.notify_all();
    for (const std::function<void()>& cancel : cancels) cancel();
    for (std::thread& t : workers) t.join();
    {
        std::lock_guard lock(pool.mutex);
        // Cleared only after the joins, or a worker could miss the stop and wait on. The next
        // Enqueue finds no workers and starts new ones.
        pool.stopping = false;
    }
    shuttingDown.store(false);
    std::lock_guard lock(mainMutex);
    mainQueue.clear();
}

}  // namespace qv
