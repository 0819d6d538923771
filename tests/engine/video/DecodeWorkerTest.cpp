/*
 * Uses a job that spins until released to hold the worker busy, so that a cancel can be checked
 * against a running, a queued and an idle job.
 */
#include "engine/video/DecodeWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A job that blocks in Run until released, counting its runs.
class cGateJob : public cDecodeJob {
public:
    void Run() override {
        started = true;
        while (!released)
            std::this_thread::yield();
        ++runs;
    }
    std::atomic<bool> started{false};
    std::atomic<bool> released{false};
    std::atomic<int> runs{0};
};

}  // namespace

TEST(DecodeWorker, CancelOfRunningJobWaitsForTheRun) {
    cDecodeWorker worker;
    cGateJob job;
    worker.Post(&job);
    while (!job.started)
        std::this_thread::yield();
    std::thread releaser([&job] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        job.released = true;
    });
    worker.Cancel(&job);
    // Run counts only after its release, so 1 here means Cancel returned after the run had ended;
    // an early return would read 0.
    EXPECT_EQ(job.runs, 1);
    releaser.join();
}

TEST(DecodeWorker, QueuedAndIdleCancelSignalDone_TwicePostedRunsOnce) {
    cDecodeWorker worker;
    cGateJob blocker, queued, twice;
    worker.Post(&blocker);
    while (!blocker.started)
        std::this_thread::yield();
    // Behind the blocker: cancelled while queued, and posted twice.
    worker.Post(&queued);
    worker.Post(&twice);
    worker.Post(&twice);
    twice.released = true;
    // The blocker is still held here, so a Cancel that waited for the running job instead of just
    // this queued one would hang the test.
    worker.Cancel(&queued);
    EXPECT_EQ(queued.GetDoneEvent().Wait(0), kWaitSignalled);
    blocker.released = true;
    EXPECT_EQ(twice.GetDoneEvent().Wait(kWaitInfinite), kWaitSignalled);
    worker.Cancel(&twice);  // neither queued nor running now
    EXPECT_EQ(twice.runs, 1);
    EXPECT_EQ(queued.runs, 0);

    cGateJob idle;
    worker.Cancel(&idle);
    EXPECT_EQ(idle.GetDoneEvent().Wait(0), kWaitSignalled);
}

TEST(DecodeWorker, HolderWithoutWorkerDoesNothing) {
    cDecodeWorkerHolder holder;
    cGateJob job;
    // Released up front, so a run by mistake would finish and be counted instead of spinning.
    job.released = true;
    holder.Post(&job);
    holder.Cancel(&job);
    EXPECT_FALSE(holder.HasWorker());
    EXPECT_EQ(job.runs, 0);
}
