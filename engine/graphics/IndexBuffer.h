#pragma once
// A 16-bit index buffer of the graphics service, with the same count,
// capacity and growth rule as the vertex buffers (VertexBuffer.h) and its own
// process-wide cache of the buffer made current. Index buffers are static:
// their contents survive device resets, so they never join the listeners.
//
// The count never exceeds the capacity: a smaller Reserve cuts it, so a draw
// sized from the count cannot read past the buffer.

#include "engine/graphics/Graphics.h"
#include "engine/graphics/VertexBuffer.h"

#include <cstdint>
#include <memory>

class cGpuIndexBuffer;

class cDirectXIndexBuffer : public cDeviceListener {
public:
    cDirectXIndexBuffer() = default;
    ~cDirectXIndexBuffer() override;
    cDirectXIndexBuffer(const cDirectXIndexBuffer&) = delete;
    cDirectXIndexBuffer& operator=(const cDirectXIndexBuffer&) = delete;

    // Capacity in indices; a new capacity makes an empty device buffer.
    void Reserve(uint32_t capacity);
    void SetCount(uint32_t count);
    // count 0: up to the count in use; null when first is not below it. The
    // caller unlocks (Unlock).
    uint16_t* Lock(uint32_t first, uint32_t count, int kind);
    bool Unlock();
    // Keeps the indices already counted when it has to grow.
    void Append(const uint16_t* indices, uint32_t count);
    // Exactly count indices: the capacity becomes count.
    void Assign(const uint16_t* indices, uint32_t count);
    void Select();

    void OnLost() override;
    void OnReset() override;

    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    bool IsDynamic() const { return m_dynamic; }
    cGpuIndexBuffer* GetDeviceBuffer() const { return m_buffer.get(); }

private:
    void Create();
    void ReleaseBuffer();
    void Grow(uint32_t needed);

    std::unique_ptr<cGpuIndexBuffer> m_buffer;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    bool m_dynamic = false;
};
