#pragma once
// The budget of decoded pack data in flight: the bytes that pack entries are
// being decoded into right now, over all threads. A pack entry announces its
// decoded size, so a damaged or hostile pack could have several threads
// allocate the most a resource may take at once; with the budget, a decode
// that does not fit waits until others have finished.
//
// A lease is held only while one entry is decoded, which takes no lock and
// waits for nothing else, so a waiting thread always sees the budget freed.
// Take a lease after the stored bytes have been read (that read holds the
// resource lock), never around it.
//
// Threads: any; the budget has its own lock, a leaf.

#include <condition_variable>
#include <cstdint>
#include <mutex>

class cDecodeBudget {
public:
    // What all decodes in flight may take together: twice the largest entry.
    static constexpr uint64_t kDefaultBytes = 512ull << 20;

    explicit cDecodeBudget(uint64_t bytes = kDefaultBytes) : m_bytes(bytes) {}

    // Counts size bytes, waiting until they fit. False (nothing counted) for
    // a size above the whole budget, which could never fit.
    bool Acquire(uint64_t size);
    // Counts size bytes when they fit now; false otherwise.
    bool TryAcquire(uint64_t size);
    void Release(uint64_t size);

    uint64_t GetInFlight() const;

private:
    const uint64_t m_bytes;
    uint64_t m_inFlight = 0;
    mutable std::mutex m_lock;
    std::condition_variable m_freed;
};

// The process's budget for pack entries.
cDecodeBudget& GetPackDecodeBudget();

// Holds size bytes of a budget for its lifetime.
class cDecodeLease {
public:
    cDecodeLease(cDecodeBudget& budget, uint64_t size) : m_budget(budget), m_size(size) {
        m_held = budget.Acquire(size);
    }
    ~cDecodeLease() {
        if (m_held)
            m_budget.Release(m_size);
    }
    cDecodeLease(const cDecodeLease&) = delete;
    cDecodeLease& operator=(const cDecodeLease&) = delete;

    // False when the size is above the whole budget.
    bool IsHeld() const { return m_held; }

private:
    cDecodeBudget& m_budget;
    uint64_t m_size;
    bool m_held = false;
};
