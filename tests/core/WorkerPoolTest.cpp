#include "core/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Every job runs once and its result is seen after Wait, whatever the
// number of workers (none: each runs in its waiter).
TEST(WorkerPool, EveryJobRunsOnceAndItsResultIsSeenAfterWait) {
    for (unsigned workers : {0u, 1u, 3u}) {
        SCOPED_TRACE(workers);
        cWorkerPool pool(workers);
        EXPECT_EQ(pool.GetWorkerCount(), workers);
        constexpr int kJobs = 64;
        std::vector<int> results(kJobs, 0);
        std::vector<std::atomic<int>> runs(kJobs);
        std::vector<std::shared_ptr<cPoolJob>> jobs;
        for (int i = 0; i < kJobs; ++i)
            jobs.push_back(pool.Submit([&, i] {
                results[i] = i * i;
                ++runs[i];
            }));
        for (int i = 0; i < kJobs; ++i) {
            jobs[i]->Wait();
            EXPECT_TRUE(jobs[i]->IsDone());
            EXPECT_EQ(results[i], i * i);
        }
        for (int i = 0; i < kJobs; ++i) {
            jobs[i]->Wait();  // a second wait runs nothing again
            EXPECT_EQ(runs[i].load(), 1);
        }
    }
}

// The one worker of a pool held by a job that waits for a gate.
struct sHeldWorker {
    std::atomic<bool> gateOpen{false};
    std::shared_ptr<cPoolJob> job;

    explicit sHeldWorker(cWorkerPool& pool) {
        std::atomic<bool> started{false};
        job = pool.Submit([this, &started] {
            started = true;
            while (!gateOpen)
                std::this_thread::yield();
        });
        while (!started)
            std::this_thread::yield();
    }
};

// A job no worker has taken runs on the thread that waits for it.
TEST(WorkerPool, AJobNoWorkerTookRunsInItsWaiter) {
    cWorkerPool pool(1);
    sHeldWorker held(pool);
    std::thread::id ranOn;
    auto job = pool.Submit([&] { ranOn = std::this_thread::get_id(); });
    job->Wait();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    held.gateOpen = true;
    held.job->Wait();
    EXPECT_TRUE(held.job->IsDone());
}

// While its job runs on a worker, the waiter runs the queued ones; the last
// of them opens the gate.
TEST(WorkerPool, AWaiterRunsQueuedJobsWhileAWorkerRunsItsJob) {
    cWorkerPool pool(1);
    sHeldWorker held(pool);
    std::thread::id firstRanOn, lastRanOn;
    auto first = pool.Submit([&] { firstRanOn = std::this_thread::get_id(); });
    auto last = pool.Submit([&] {
        lastRanOn = std::this_thread::get_id();
        held.gateOpen = true;
    });
    pool.Wait(*held.job);
    EXPECT_TRUE(held.job->IsDone());
    EXPECT_EQ(firstRanOn, std::this_thread::get_id());
    EXPECT_EQ(lastRanOn, std::this_thread::get_id());
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(last->IsDone());
}

// Jobs still queued when the pool goes are run by their waiters.
TEST(WorkerPool, JobsLeftWhenThePoolGoesRunInTheirWaiters) {
    std::vector<std::shared_ptr<cPoolJob>> jobs;
    std::atomic<int> runs{0};
    {
        cWorkerPool pool(2);
        for (int i = 0; i < 200; ++i)
            jobs.push_back(pool.Submit([&] { ++runs; }));
    }
    for (auto& job : jobs)
        job->Wait();
    EXPECT_EQ(runs.load(), 200);
}

TEST(WorkerPool, DefaultSizeLeavesTheMainThreadItsCore) {
    const unsigned workers = cWorkerPool::GetDefaultWorkerCount();
    EXPECT_GE(workers, 1u);
    EXPECT_LE(workers, 4u);
    const unsigned cores = cWorkerPool::GetUsableCoreCount();
    EXPECT_GE(cores, 1u);
    EXPECT_LE(cores, std::max(std::thread::hardware_concurrency(), cores));
    if (cores > 1) {
        EXPECT_LT(workers, cores);
    }
}

}  // namespace
