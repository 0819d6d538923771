/*
 * Runs queued decode jobs one at a time on a background thread, with the holder forwarding to the
 * worker when there is one. Post appends under the lock and wakes the thread; Step takes the front
 * job, runs it with the lock released and then signals its done event. m_current marks the job in
 * hand, which is how Cancel knows whether it must wait.
 */
#include "engine/video/DecodeWorker.h"

#include <algorithm>
#include <thread>

namespace {
// The idle wait; every Post cuts it short.
constexpr uint32_t kIdleWaitMs = 200;
}  // namespace

cDecodeWorker::cDecodeWorker() : m_wake(false, true) {
    Start();
}

cDecodeWorker::~cDecodeWorker() {
    // Stopped here, while the queue and the lock that Step uses still exist.
    Stop();
}

void cDecodeWorker::Post(cDecodeJob* job) {
    if (!job)
        return;
    {
        cLockGuard guard(m_lock);
        if (std::find(m_queue.begin(), m_queue.end(), job) == m_queue.end())
            m_queue.push_back(job);
        job->GetDoneEvent().Reset();
    }
    m_wake.Set();
}

void cDecodeWorker::Cancel(cDecodeJob* job) {
    if (!job)
        return;
    m_lock.Enter();
    auto it = std::find(m_queue.begin(), m_queue.end(), job);
    if (it != m_queue.end())
        m_queue.erase(it);
    // The worker clears m_current after its last touch of the job, so once Cancel returns the
    // caller may destroy it. A job must not cancel itself from Run: this loop would never end.
    while (m_current == job) {
        m_lock.Leave();
        std::this_thread::yield();
        m_lock.Enter();
    }
    // Whether it ran just now or will not run at all, nobody waits in vain.
    job->GetDoneEvent().Set();
    m_lock.Leave();
}

void cDecodeWorker::OnStop() {
    m_wake.Set();
}

bool cDecodeWorker::Step() {
    cDecodeJob* job = nullptr;
    bool idle = false;
    {
        cLockGuard guard(m_lock);
        m_current = nullptr;
        if (!m_queue.empty()) {
            job = m_queue.front();
            m_queue.pop_front();
        }
        m_current = job;
        idle = m_queue.empty();
    }
    if (job) {
        job->Run();
        job->GetDoneEvent().Set();
    }
    {
        cLockGuard guard(m_lock);
        m_current = nullptr;
    }
    if (idle && !IsStopRequested())
        m_wake.Wait(kIdleWaitMs);
    return true;
}

cDecodeWorkerHolder::~cDecodeWorkerHolder() {
    m_worker.reset();
}

void cDecodeWorkerHolder::SetWorker(std::unique_ptr<cDecodeWorker> worker) {
    m_worker = std::move(worker);
}

void cDecodeWorkerHolder::Post(cDecodeJob* job) {
    if (m_worker)
        m_worker->Post(job);
}

void cDecodeWorkerHolder::Cancel(cDecodeJob* job) {
    if (m_worker)
        m_worker->Cancel(job);
}

cDecodeWorkerHolder* GetDecodeWorkerHolder() {
    return cDecodeWorkerHolder::Get();
}

bool IsDecodeThreaded() {
    return cDecodeWorkerHolder::IsCreated() && cDecodeWorkerHolder::Instance()->HasWorker();
}
