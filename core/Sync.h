#pragma once
// Events and critical sections.

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Result of cEvent::Wait.
constexpr uint32_t kWaitSignalled = 0;
constexpr uint32_t kWaitTimeout = 258;
// Wait without a time limit.
constexpr uint32_t kWaitInfinite = 0xFFFFFFFF;

// An event: auto-reset events let one waiter through per Set and clear
// themselves; manual-reset events stay set until Reset.
class cEvent {
public:
    cEvent(bool initiallySignalled, bool autoReset);
    ~cEvent() = default;
    cEvent(const cEvent&) = delete;
    cEvent& operator=(const cEvent&) = delete;

    // kWaitSignalled when the event was set in time, else kWaitTimeout.
    uint32_t Wait(uint32_t milliseconds);
    void Set();
    void Reset();
    // Wakes every waiter for good; later waits return at once.
    void Close();

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled;
    bool m_autoReset;
    bool m_closed = false;
};

// A re-entrant lock.
class cCriticalSection {
public:
    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }
    bool TryEnter() { return m_mutex.try_lock(); }
    // For std::lock_guard and friends.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex m_mutex;
};

// Enters a section and leaves it on every path out of the scope.
class cLockGuard {
public:
    explicit cLockGuard(cCriticalSection& section) : m_section(&section) { m_section->Enter(); }
    ~cLockGuard() { m_section->Leave(); }
    cLockGuard(const cLockGuard&) = delete;
    cLockGuard& operator=(const cLockGuard&) = delete;

private:
    cCriticalSection* m_section;
};
