#pragma once
// What the vertex and the index buffers of the graphics service share: a
// count in use, a capacity that grows by GrownCapacity, the device buffer
// made for that capacity, locks within the count, and growth that keeps the
// counted elements. The owner says how its device buffer is made, how large
// an element is and which cache of the graphics service names it.
//
// The count never exceeds the capacity: a smaller Reserve cuts it, so a draw
// sized from the count cannot read past the buffer.

#include "core/Log.h"
#include "engine/graphics/DeviceListener.h"
#include "platform/gpu/BufferStorage.h"
#include "platform/gpu/GpuBuffer.h"

#include <cstdint>
#include <cstring>
#include <memory>

class cGpuDevice;

// Lock kinds of Lock.
enum class eBufferLockKind : int {
    Plain = 0,
    ReadOnly = 1,
    Discard = 2,  // honoured by dynamic buffers only
};

// The capacity a buffer grows to when it must hold n elements.
constexpr uint32_t GrownCapacity(uint32_t n) {
    return n + n / 10 + 2;
}

// The device's lock flags of a lock kind.
constexpr uint32_t DeviceLockFlags(eBufferLockKind kind) {
    return kind == eBufferLockKind::ReadOnly  ? LOCK_READONLY
           : kind == eBufferLockKind::Discard ? LOCK_DISCARD
                                              : LOCK_PLAIN;
}

template <class GpuBuffer>
class cDeviceBuffer : public cDeviceListener {
public:
    cDeviceBuffer() = default;
    cDeviceBuffer(const cDeviceBuffer&) = delete;
    cDeviceBuffer& operator=(const cDeviceBuffer&) = delete;

    // Capacity in elements; a new capacity makes an empty device buffer.
    void Reserve(uint32_t capacity) {
        if (capacity == m_capacity)
            return;
        m_capacity = capacity;
        ReleaseBuffer();
        if (m_count > capacity)
            m_count = capacity;
        if (capacity > 0)
            Create();
    }
    bool Unlock() { return m_buffer && m_buffer->Unlock(); }

    void OnLost() override { ReleaseBuffer(); }
    void OnReset() override {
        const uint32_t capacity = m_capacity;
        m_capacity = 0;
        Reserve(capacity);
    }

    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    GpuBuffer* GetDeviceBuffer() const { return m_buffer.get(); }

protected:
    // The derived destructor calls ReleaseBuffer: the hooks are its own.
    ~cDeviceBuffer() override = default;

    // A device buffer of m_capacity elements, or null.
    virtual std::unique_ptr<GpuBuffer> MakeDeviceBuffer(cGpuDevice& device) = 0;
    virtual size_t ElementSize() const = 0;
    // Clears the graphics service's cache of the current buffer when it
    // names this one: with its device buffer gone the next Select must bind
    // again.
    virtual void ForgetIfCurrent() = 0;

    // count 0: up to the count in use; null when first is not below it (and
    // when the device cannot lock, logged with what).
    auto* LockCounted(uint32_t first, uint32_t count, eBufferLockKind kind, const char* what) {
        decltype(m_buffer->Lock(0, 0, 0)) p = nullptr;
        if (first >= m_count)
            return p;
        const uint32_t left = m_count - first;
        count = count == 0 || count > left ? left : count;
        if (m_buffer)
            p = m_buffer->Lock(first, count, DeviceLockFlags(kind));
        if (!p)
            LOG_INFO("%s lock failed", what);
        return p;
    }

    void Create() {
        cGpuDevice* device = GetCurrentDevice();
        if (device && m_capacity > 0)
            m_buffer = MakeDeviceBuffer(*device);
    }

    void ReleaseBuffer() {
        if (!m_buffer)
            return;
        ForgetIfCurrent();
        m_buffer.reset();
    }

    // Grows to hold needed elements, keeping the first m_count of them
    // (written into the new buffer with the lock flags given).
    void Grow(uint32_t needed, uint32_t copyLockFlags) {
        std::unique_ptr<GpuBuffer> old;
        if (m_count > 0 && m_buffer) {
            // The old device buffer lives until its elements are copied.
            ForgetIfCurrent();
            old = std::move(m_buffer);
        }
        const uint32_t kept = m_count;
        Reserve(needed);
        if (!old || !m_buffer)
            return;
        const void* from = old->Lock(0, kept, LOCK_READONLY);
        void* to = m_buffer->Lock(0, kept, copyLockFlags);
        if (from && to)
            std::memcpy(to, from, static_cast<size_t>(kept) * ElementSize());
        if (to)
            m_buffer->Unlock();
        if (from)
            old->Unlock();
    }

    std::unique_ptr<GpuBuffer> m_buffer;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    bool m_dynamic = false;
};
