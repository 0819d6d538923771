/*
 * Implements the event as two flags guarded by a mutex, with a condition variable on which waiters
 * sleep until either flag is set.
 */
#include "core/Sync.h"

#include <chrono>

cEvent::cEvent(bool initiallySignalled, bool autoReset)
    : m_signalled(initiallySignalled), m_autoReset(autoReset) {}

uint32_t cEvent::Wait(uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto ready = [this] { return m_signalled || m_closed; };
    if (milliseconds == kWaitInfinite)
        m_condition.wait(lock, ready);
    else if (!m_condition.wait_for(lock, std::chrono::milliseconds(milliseconds), ready))
        return kWaitTimeout;
    // One waiter consumes the signal, so the next sleeps until another Set. Once closed, m_closed
    // alone lets every waiter through and the signal stays untouched.
    if (m_autoReset && !m_closed)
        m_signalled = false;
    return kWaitSignalled;
}

void cEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = true;
    }
    if (m_autoReset)
        m_condition.notify_one();
    else
        m_condition.notify_all();
}

void cEvent::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
}

void cEvent::Close() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    m_condition.notify_all();
}
