#include "core/Thread.h"

#include "core/Sync.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <memory>

namespace {

// Counts its steps; ends by itself after `limit` steps, or asks for its own
// stop at step `stopAt`; each step can take a while.
class CountingThread : public cThread {
public:
    explicit CountingThread(int limit = -1, int stopAt = -1, int stepMs = 1)
        : m_limit(limit), m_stopAt(stopAt), m_stepMs(stepMs) {}
    ~CountingThread() override { Stop(); }

    bool Step() override {
        int step = ++steps;
        if (step == m_stopAt)
            Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(m_stepMs));
        return m_limit < 0 || step < m_limit;
    }
    void OnStop() override { ++stopCalls; }
    void OnExit() override { exited = true; }

    std::atomic<int> steps{0};
    std::atomic<int> stopCalls{0};
    std::atomic<bool> exited{false};

private:
    int m_limit, m_stopAt, m_stepMs;
};

TEST(ThreadTest, NeverStartedThreadStopsWithoutRunningAStep) {
    CountingThread thread;
    thread.Stop();
    EXPECT_TRUE(thread.IsStopRequested());
    EXPECT_EQ(thread.steps.load(), 0);
    EXPECT_FALSE(thread.exited.load());
}

TEST(ThreadTest, StopReturnsOnlyAfterTheLoopHasEnded) {
    CountingThread thread(-1, -1, 30);
    thread.Start();
    WaitUntil([&] { return thread.steps.load() > 0; });
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.exited.load());
    EXPECT_EQ(thread.stopCalls.load(), 1);
}

TEST(ThreadTest, FalseStepEndsTheLoopAndLaterStopStillJoins) {
    CountingThread thread(3);
    thread.Start();
    WaitUntil([&] { return thread.exited.load(); });
    EXPECT_EQ(thread.steps.load(), 3);
    EXPECT_FALSE(thread.IsStopRequested());
    thread.Stop();
    EXPECT_EQ(thread.steps.load(), 3);
}

TEST(ThreadTest, StopFromItsOwnStepEndsAfterThatStep) {
    CountingThread thread(-1, 4);
    thread.Start();
    WaitUntil([&] { return thread.exited.load(); });
    EXPECT_EQ(thread.steps.load(), 4);
    EXPECT_EQ(thread.stopCalls.load(), 0);  // OnStop wakes a worker from outside only
}

// A worker that stops itself in its very first step may run before Start()
// has finished handing it its thread; whoever stops it from outside at the
// same moment must neither miss the join nor touch what Start is still
// writing. Repeated, because the window is a few instructions wide (a race
// detector build reports it on the first overlap).
TEST(ThreadTest, StopsRightAfterStartFromInsideAndOutside) {
    enum class eOutside { None, Stop, StopAll };
    struct Case {
        const char* name;
        eOutside outside;
    };
    const Case kCases[] = {
        {"own first step only", eOutside::None},
        {"own first step and Stop", eOutside::Stop},
        {"own first step and StopAll", eOutside::StopAll},
    };
    for (const auto& c : kCases) {
        for (int round = 0; round < 200; ++round) {
            CountingThread thread(-1, 1, 0);
            thread.Start();
            if (c.outside == eOutside::Stop)
                thread.Stop();
            else if (c.outside == eOutside::StopAll)
                cThread::StopAll();
            else
                WaitUntil([&] { return thread.exited.load(); });
            thread.Stop();
            ASSERT_TRUE(thread.exited.load()) << c.name << ", round " << round;
            ASSERT_FALSE(thread.IsRunning()) << c.name << ", round " << round;
            ASSERT_LE(thread.steps.load(), 1) << c.name << ", round " << round;
        }
    }
}

// Deletes itself in its first step; the worker must not touch the freed
// object afterwards (an address-checking build reports it if it does).
// Counted once its memory is freed: only then has the base's destructor
// taken it off the thread list, so StopAll can no longer meet it.
std::atomic<int> g_selfDeletedThreads{0};

class SelfDeletingThread : public cThread {
public:
    ~SelfDeletingThread() override { Stop(); }
    static void operator delete(void* memory) {
        ::operator delete(memory);
        ++g_selfDeletedThreads;
    }
    bool Step() override {
        delete this;
        return true;
    }
    void OnExit() override { ADD_FAILURE() << "OnExit on a destroyed thread"; }
};

TEST(ThreadTest, StepThatDestroysItsThreadEndsTheWorker) {
    g_selfDeletedThreads = 0;
    for (int round = 0; round < 20; ++round)
        (new SelfDeletingThread())->Start();
    WaitUntil([] { return g_selfDeletedThreads.load() == 20; });
    EXPECT_EQ(g_selfDeletedThreads.load(), 20);
    cThread::StopAll();  // none of them is listed any more
}

TEST(ThreadTest, StopTwiceAndAfterStopAllDoNothingMore) {
    CountingThread thread;
    thread.Start();
    thread.Stop();
    thread.Stop();
    EXPECT_EQ(thread.stopCalls.load(), 1);
    cThread::StopAll();
    thread.Stop();
    EXPECT_EQ(thread.stopCalls.load(), 1);
}

TEST(ThreadTest, StopAllStopsEveryListedThreadButNotDestroyedOnes) {
    auto running = std::make_unique<CountingThread>();
    auto idle = std::make_unique<CountingThread>();
    auto gone = std::make_unique<CountingThread>();
    running->Start();
    gone->Start();
    gone.reset();  // leaves the list; StopAll must not touch it
    cThread::StopAll();
    EXPECT_TRUE(running->IsStopRequested());
    EXPECT_FALSE(running->IsRunning());
    EXPECT_TRUE(idle->IsStopRequested());
    EXPECT_EQ(idle->steps.load(), 0);
}

TEST(EventTest, AutoResetLetsOneWaiterThroughManualStaysSet) {
    cEvent autoReset(false, true);
    EXPECT_EQ(autoReset.Wait(1), kWaitTimeout);
    autoReset.Set();
    EXPECT_EQ(autoReset.Wait(0), kWaitSignalled);
    EXPECT_EQ(autoReset.Wait(1), kWaitTimeout);

    cEvent manual(true, false);
    EXPECT_EQ(manual.Wait(0), kWaitSignalled);
    EXPECT_EQ(manual.Wait(0), kWaitSignalled);
    manual.Reset();
    EXPECT_EQ(manual.Wait(1), kWaitTimeout);
}

TEST(EventTest, SetWakesAWaiterOnAnotherThread) {
    cEvent event(false, true);
    std::atomic<uint32_t> result{kWaitTimeout};
    std::thread waiter([&] { result = event.Wait(kWaitInfinite); });
    event.Set();
    waiter.join();
    EXPECT_EQ(result.load(), kWaitSignalled);
}

}  // namespace
