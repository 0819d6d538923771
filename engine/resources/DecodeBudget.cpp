/*
 * Counts bytes in use against a fixed limit under one mutex: Acquire sleeps until its size fits,
 * and Release wakes the sleepers.
 */
#include "engine/resources/DecodeBudget.h"

bool cDecodeBudget::Acquire(uint64_t size) {
    if (size > m_bytes)
        return false;
    std::unique_lock<std::mutex> lock(m_lock);
    m_freed.wait(lock, [&] { return m_bytes - m_inFlight >= size; });
    m_inFlight += size;
    return true;
}

bool cDecodeBudget::TryAcquire(uint64_t size) {
    std::lock_guard<std::mutex> lock(m_lock);
    // m_inFlight never exceeds m_bytes, so this difference cannot wrap, while m_inFlight + size
    // could.
    if (size > m_bytes - m_inFlight)
        return false;
    m_inFlight += size;
    return true;
}

void cDecodeBudget::Release(uint64_t size) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_inFlight -= size < m_inFlight ? size : m_inFlight;
    }
    // Waiters want different sizes, so all of them check again.
    m_freed.notify_all();
}

uint64_t cDecodeBudget::GetInFlight() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_inFlight;
}

cDecodeBudget& GetPackDecodeBudget() {
    // Never destroyed: a loader thread may still decode during exit.
    static auto* budget = new cDecodeBudget();
    return *budget;
}
