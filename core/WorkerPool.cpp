/*
 * Hands work to a fixed set of threads and lets a thread that needs the result run the work itself
 * when no worker has got to it. Submit puts a job on a queue guarded by m_lock; a worker's Step
 * takes it through Take, runs it and reports with JobEnded, which keeps the count
 * WaitForRunningJobs waits on. The job's own atomic flag decides who runs it, not the queue, so a
 * job can still be queued after its waiter ran it and is then skipped when popped.
 */
#include "core/WorkerPool.h"

#include <sched.h>

#include <algorithm>
#include <thread>

bool cPoolJob::TryRun() {
    // The exchange returns the old value: of two threads calling at once, one sees false and runs
    // the work, the other sees true and leaves.
    if (m_taken.exchange(true, std::memory_order_acq_rel))
        return false;
    m_work();
    m_work = nullptr;  // what the work captured goes now
    {
        // Set under the lock so that a waiter cannot test m_done, find it false and then miss the
        // notify before it sleeps.
        std::lock_guard<std::mutex> lock(m_lock);
        m_done = true;
    }
    m_finished.notify_all();
    return true;
}

void cPoolJob::Wait() {
    if (TryRun())
        return;
    std::unique_lock<std::mutex> lock(m_lock);
    m_finished.wait(lock, [this] { return m_done; });
}

bool cPoolJob::IsDone() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_done;
}

class cWorkerPool::cWorker : public cThread {
public:
    explicit cWorker(cWorkerPool& pool) : m_pool(pool) {}
    ~cWorker() override { Stop(); }

    bool Step() override {
        if (std::shared_ptr<cPoolJob> job = m_pool.Take(*this)) {
            job->TryRun();
            // Called even when TryRun found the job taken, because Take has counted it either way;
            // otherwise m_running would never return to 0.
            m_pool.JobEnded();
        }
        return true;
    }
    void OnStop() override { m_pool.WakeAll(); }

private:
    cWorkerPool& m_pool;
};

cWorkerPool::cWorkerPool(unsigned workers) {
    for (unsigned i = 0; i < workers; ++i)
        m_workers.push_back(std::make_unique<cWorker>(*this));
    for (auto& worker : m_workers)
        worker->Start();
}

cWorkerPool::~cWorkerPool() {
    m_workers.clear();  // each stops and joins
}

std::shared_ptr<cPoolJob> cWorkerPool::Submit(std::function<void()> work) {
    auto job = std::make_shared<cPoolJob>(std::move(work));
    if (m_workers.empty())
        return job;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_queue.push_back(job);
    }
    m_queued.notify_one();
    return job;
}

std::shared_ptr<cPoolJob> cWorkerPool::Take(const cThread& worker) {
    std::unique_lock<std::mutex> lock(m_lock);
    // The stop flag is set before OnStop takes this lock to wake us, so a
    // stop is never missed between the test and the wait.
    m_queued.wait(lock, [&] { return !m_queue.empty() || worker.IsStopRequested(); });
    if (worker.IsStopRequested())
        return nullptr;
    std::shared_ptr<cPoolJob> job = std::move(m_queue.front());
    m_queue.pop_front();
    // Counted under the same lock as the pop, so WaitForRunningJobs cannot find a job neither
    // queued nor running.
    ++m_running;
    return job;
}

void cWorkerPool::JobEnded() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        --m_running;
    }
    m_idle.notify_all();
}

void cWorkerPool::WaitForRunningJobs() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_queue.clear();
    m_idle.wait(lock, [&] { return m_running == 0; });
}

std::shared_ptr<cPoolJob> cWorkerPool::TryTake() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_queue.empty())
        return nullptr;
    std::shared_ptr<cPoolJob> job = std::move(m_queue.front());
    m_queue.pop_front();
    return job;
}

void cWorkerPool::Wait(cPoolJob& job) {
    if (job.TryRun())
        return;
    while (!job.IsDone()) {
        std::shared_ptr<cPoolJob> other = TryTake();
        if (!other)
            break;
        other->TryRun();
    }
    job.Wait();
}

void cWorkerPool::WakeAll() {
    { std::lock_guard<std::mutex> lock(m_lock); }
    m_queued.notify_all();
}

unsigned cWorkerPool::GetUsableCoreCount() {
    // The cores this process may run on (a process pinned to two cores of
    // eight gets two), else every hardware thread.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

unsigned cWorkerPool::GetDefaultWorkerCount() {
    const unsigned cores = GetUsableCoreCount();
    // 8 cores give 7, cut to 4; 2 cores give 1; a single core still gets 1.
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
}

namespace {

std::atomic<bool> g_decodePoolMade{false};

}  // namespace

cWorkerPool& GetDecodePool() {
    static cWorkerPool pool(cWorkerPool::GetDefaultWorkerCount());
    // Stored after the static is built, so WaitForDecodeJobs can test the flag and not start
    // threads merely to find them idle.
    g_decodePoolMade.store(true, std::memory_order_release);
    return pool;
}

void WaitForDecodeJobs() {
    if (g_decodePoolMade.load(std::memory_order_acquire))
        GetDecodePool().WaitForRunningJobs();
}
