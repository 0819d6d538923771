#include "core/Thread.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Lock order: the list lock is never held while a thread is joined, nor
// together with a thread's own lock.
std::mutex& ListLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

std::vector<cThread*>& ThreadList() {
    static auto* list = new std::vector<cThread*>();
    return *list;
}

std::atomic<void (*)()> g_threadStartHook{nullptr};

// Set on a worker whose object was destroyed from its own step: the loop
// must then leave without touching the object again.
thread_local bool t_destroyedByOwnStep = false;

}  // namespace

void cThread::SetThreadStartHook(void (*hook)()) {
    g_threadStartHook.store(hook);
}

cThread::cThread() {
    std::lock_guard<std::mutex> lock(ListLock());
    auto& list = ThreadList();
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}

cThread::~cThread() {
    {
        std::lock_guard<std::mutex> lock(ListLock());
        auto& list = ThreadList();
        auto entry = std::find(list.begin(), list.end(), this);
        if (entry != list.end())
            list.erase(entry);
    }
    if (IsWorkerThread()) {
        // Destroyed from its own step: nobody is left to join it.
        t_destroyedByOwnStep = true;
        std::lock_guard<std::mutex> lock(m_threadLock);
        m_thread.detach();
        return;
    }
    Stop();
}

void cThread::Start() {
    bool expected = false;
    if (!m_started.compare_exchange_strong(expected, true))
        return;
    // The worker may run its first step (and stop itself) before the
    // assignment below completes; it only ever reads m_workerId, and an
    // outside stopper waits for the lock.
    std::lock_guard<std::mutex> lock(m_threadLock);
    m_thread = std::thread(&cThread::ThreadProc, this);
}

bool cThread::IsWorkerThread() const {
    return m_workerId.load(std::memory_order_acquire) == std::this_thread::get_id();
}

void cThread::ThreadProc() {
    m_workerId.store(std::this_thread::get_id(), std::memory_order_release);
    if (auto hook = g_threadStartHook.load())
        hook();
    m_running.store(true, std::memory_order_release);
    while (!m_stopRequested.load(std::memory_order_acquire)) {
        const bool goOn = Step();
        if (t_destroyedByOwnStep)
            return;  // the object is gone
        if (!goOn)
            break;
    }
    m_running.store(false, std::memory_order_release);
    OnExit();
}

void cThread::Stop() {
    m_stopRequested.store(true, std::memory_order_release);
    if (IsWorkerThread())
        return;  // the loop ends after the current step
    StopAndJoin();
}

void cThread::StopAndJoin() {
    // Held while joining too, so two stoppers never join at once.
    std::lock_guard<std::mutex> lock(m_threadLock);
    if (!m_thread.joinable())
        return;
    OnStop();
    m_thread.join();
}

void cThread::StopAll() {
    std::vector<cThread*> threads;
    {
        std::lock_guard<std::mutex> lock(ListLock());
        threads.swap(ThreadList());
    }
    for (cThread* thread : threads) {
        thread->m_stopRequested.store(true, std::memory_order_release);
        if (!thread->IsWorkerThread())
            thread->StopAndJoin();
    }
}
