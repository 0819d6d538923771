#pragma once
// The movie decode worker: one background thread that runs decode jobs (one
// frame each) in posting order, shared by every playing movie.
//
// Jobs are owned by their video tracks; the worker only queues pointers, and
// a track cancels its job before it goes. Threads: the main thread posts,
// cancels and waits on a job's done event; the worker thread runs jobs. Lock
// order: the worker's lock is never held while a job runs, so a job may take
// its own locks (video lock, resource lock) freely.

#include "core/Singleton.h"
#include "core/Sync.h"
#include "core/Thread.h"

#include <cstdint>
#include <deque>
#include <memory>

class cDecodeJob {
public:
    cDecodeJob() : m_done(false, false) {}
    virtual ~cDecodeJob() = default;
    cDecodeJob(const cDecodeJob&) = delete;
    cDecodeJob& operator=(const cDecodeJob&) = delete;

    virtual void Run() = 0;

    // Manual reset: set when the job has run or was cancelled, reset when it
    // is posted.
    cEvent& GetDoneEvent() { return m_done; }

private:
    cEvent m_done;
};

class cDecodeWorker : public cThread {
public:
    // Starts the thread.
    cDecodeWorker();
    ~cDecodeWorker() override;

    // Queues the job unless it is queued already, wakes the thread and
    // resets the job's done event.
    void Post(cDecodeJob* job);
    // Takes the job out of the queue. A running job is waited for; a job that
    // will not run has its done event set.
    void Cancel(cDecodeJob* job);

    void OnStop() override;
    bool Step() override;

private:
    cCriticalSection m_lock;  // guards m_queue and m_current
    cEvent m_wake;
    std::deque<cDecodeJob*> m_queue;
    cDecodeJob* m_current = nullptr;
};

// Owner of the one worker. Without a worker, Post and Cancel do nothing and
// tracks decode inline on the main thread.
class cDecodeWorkerHolder : public cSingleton<cDecodeWorkerHolder> {
public:
    cDecodeWorkerHolder() = default;
    ~cDecodeWorkerHolder() override;

    void SetWorker(std::unique_ptr<cDecodeWorker> worker);
    bool HasWorker() const { return m_worker != nullptr; }

    void Post(cDecodeJob* job);
    void Cancel(cDecodeJob* job);

private:
    std::unique_ptr<cDecodeWorker> m_worker;
};

cDecodeWorkerHolder* GetDecodeWorkerHolder();
// True when the holder exists and has a worker; never creates the holder.
bool IsDecodeThreaded();
