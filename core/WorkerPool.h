#pragma once
// A small pool of worker threads for independent jobs that a thread hands
// out and later waits for (image files decoded ahead of their loads).
//
// A job runs exactly once: on a worker, or on the thread that waits for it
// when no worker has taken it yet. So a waiter never depends on a free
// worker, nor on the pool still running (cThread::StopAll ends the workers
// with the message loop; later jobs run in their waiters), and a job that
// holds no lock can never deadlock its waiter.
//
// Threads: Submit, Wait and IsDone from any thread. A job's work must not
// wait for anything its submitter holds (it may run on any worker).

#include "core/Thread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class cPoolJob {
public:
    explicit cPoolJob(std::function<void()> work) : m_work(std::move(work)) {}
    cPoolJob(const cPoolJob&) = delete;
    cPoolJob& operator=(const cPoolJob&) = delete;

    // Runs the work on this thread unless it was taken already, then waits
    // until it is done. What the work wrote is visible after the return.
    void Wait();
    bool IsDone() const;
    // Runs the work when nobody has taken it; false when it was taken.
    bool TryRun();

private:
    std::function<void()> m_work;
    std::atomic<bool> m_taken{false};
    mutable std::mutex m_lock;
    std::condition_variable m_finished;
    bool m_done = false;
};

class cWorkerPool {
public:
    // workers: how many threads (0: every job runs in its waiter).
    explicit cWorkerPool(unsigned workers);
    // Stops and joins the workers; jobs not taken stay with their waiters.
    ~cWorkerPool();
    cWorkerPool(const cWorkerPool&) = delete;
    cWorkerPool& operator=(const cWorkerPool&) = delete;

    // Queues the work for the first free worker.
    std::shared_ptr<cPoolJob> Submit(std::function<void()> work);
    // Waits for a job of this pool; while a worker runs it, the waiter runs
    // other queued jobs of the pool instead of idling.
    void Wait(cPoolJob& job);
    unsigned GetWorkerCount() const { return unsigned(m_workers.size()); }
    // Takes the queued jobs off the queue (each still runs in its waiter,
    // when one waits for it) and returns once no worker runs a job: after it
    // no job of the pool touches what its submitter is about to replace,
    // such as the graphics device a decode makes its texture on.
    void WaitForRunningJobs();

    // The cores the process may run on (its affinity), at least one.
    static unsigned GetUsableCoreCount();
    // The usable cores less one for the main thread, at least one and at
    // most four (decoding a screen's images gains little beyond).
    static unsigned GetDefaultWorkerCount();

private:
    class cWorker;
    // The next queued job, waiting for one; null once the worker is asked to
    // stop.
    std::shared_ptr<cPoolJob> Take(const cThread& worker);
    // The next queued job, or null at once.
    std::shared_ptr<cPoolJob> TryTake();
    void WakeAll();
    // A worker's job ended.
    void JobEnded();

    std::mutex m_lock;
    std::condition_variable m_queued;
    std::condition_variable m_idle;
    unsigned m_running = 0;  // jobs workers have taken and not ended
    std::deque<std::shared_ptr<cPoolJob>> m_queue;
    std::vector<std::unique_ptr<cWorker>> m_workers;
};

// The process's pool for decoding ahead (GetDefaultWorkerCount workers),
// made on first use.
cWorkerPool& GetDecodePool();
// WaitForRunningJobs on the decode pool, when it was made: a decode that was
// dropped may still be making, or letting go of, a texture on a worker, and
// the graphics device must not go under it.
void WaitForDecodeJobs();
