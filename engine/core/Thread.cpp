/*
 * Runs a subclass's Step in a loop on its own std::thread until Step returns false or a stop is
 * requested. Constructing an object lists it for StopAll, and Start launches the loop. Stop and
 * StopAll both raise the stop flag and then join through StopAndJoin, unless the caller is that
 * very thread.
 */
#include "engine/core/Thread.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Lock order: the list lock is never held while a thread is joined.
std::mutex& ListLock() {
    // Allocated once and never deleted, so thread objects destroyed during static destruction can
    // still lock it.
    static auto* lock = new std::mutex();
    return *lock;
}

std::vector<cThread*>& ThreadList() {
    static auto* list = new std::vector<cThread*>();
    return *list;
}

std::atomic<void (*)()> g_threadStartHook{nullptr};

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
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) {
        // Destroyed from its own step: nobody is left to join it.
        m_stopRequested.store(true, std::memory_order_release);
        m_thread.detach();
        return;
    }
    Stop();
}

void cThread::Start() {
    bool expected = false;
    // Only the first call passes; nothing here clears m_started, so a stopped object cannot be
    // started again.
    if (!m_started.compare_exchange_strong(expected, true))
        return;
    m_thread = std::thread(&cThread::ThreadProc, this);
}

void cThread::ThreadProc() {
    if (auto hook = g_threadStartHook.load())
        hook();
    m_running.store(true, std::memory_order_release);
    // The flag is read only between steps, so a stop waits for the current Step to return.
    while (!m_stopRequested.load(std::memory_order_acquire)) {
        if (!Step())
            break;
    }
    m_running.store(false, std::memory_order_release);
    OnExit();
}

void cThread::Stop() {
    m_stopRequested.store(true, std::memory_order_release);
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
        return;  // the loop ends after the current step
    StopAndJoin();
}

void cThread::StopAndJoin() {
    // Two threads may stop the same object: the second waits here, then finds nothing joinable and
    // skips OnStop.
    std::lock_guard<std::mutex> lock(m_joinLock);
    if (!m_thread.joinable())
        return;
    OnStop();
    m_thread.join();
}

void cThread::StopAll() {
    std::vector<cThread*> threads;
    {
        std::lock_guard<std::mutex> lock(ListLock());
        // Emptying the list lets the joins below run without its lock; a later StopAll sees only
        // threads constructed since.
        threads.swap(ThreadList());
    }
    for (cThread* thread : threads) {
        thread->m_stopRequested.store(true, std::memory_order_release);
        if (thread->m_thread.joinable() && thread->m_thread.get_id() != std::this_thread::get_id())
            thread->StopAndJoin();
    }
}
