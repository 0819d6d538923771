/*
 * Fills and selects a 16-bit index buffer on top of the shared growth code. Writes go through
 * Append, which makes room, raises the count, then locks and copies; Select compares with the
 * graphics service's current buffer to avoid binding the same one twice.
 */
#include "engine/graphics/IndexBuffer.h"

#include "core/Log.h"
#include "engine/graphics/Graphics.h"
#include "platform/gpu/BufferStorage.h"
#include "platform/gpu/GpuBuffer.h"
#include "platform/gpu/GpuDevice.h"

#include <cstring>

cDirectXIndexBuffer::~cDirectXIndexBuffer() {
    // Done here because a virtual call from the base destructor would no longer reach this class's
    // ForgetIfCurrent.
    ReleaseBuffer();
}

void cDirectXIndexBuffer::SetCount(uint32_t count) {
    if (count == m_count)
        return;
    if (m_capacity < count)
        Grow(GrownCapacity(count), LOCK_PLAIN);
    m_count = count;
}

uint16_t* cDirectXIndexBuffer::Lock(uint32_t first, uint32_t count, eBufferLockKind kind) {
    return LockCounted(first, count, kind, "index buffer");
}

void cDirectXIndexBuffer::Append(const uint16_t* indices, uint32_t count) {
    if (count == 0)
        return;
    const uint32_t first = m_count;
    const uint32_t total = first + count;
    if (m_capacity < total)
        Grow(GrownCapacity(total), LOCK_PLAIN);
    // Raised before Lock, which refuses a first index not below the count. With 6 indices held and
    // 3 appended, first is 6 and the count must already be 9.
    m_count = total;
    uint16_t* p = Lock(first, count, eBufferLockKind::Plain);
    if (!p)
        return;
    if (indices)
        std::memcpy(p, indices, static_cast<size_t>(count) * sizeof(uint16_t));
    m_buffer->Unlock();
}

void cDirectXIndexBuffer::Assign(const uint16_t* indices, uint32_t count) {
    // Zeroed so that Append starts at index 0 and its total equals the capacity just reserved,
    // leaving it no reason to grow.
    m_count = 0;
    Reserve(count);
    Append(indices, count);
}

void cDirectXIndexBuffer::Select() {
    cGraphics* graphics = GetGraphics();
    if (graphics->GetCurrentIndexBuffer() == this)
        return;
    graphics->SetCurrentIndexBuffer(this);
    if (cGpuDevice* device = graphics->GetDevice())
        device->SetIndexBuffer(m_buffer.get());
}

std::unique_ptr<cGpuIndexBuffer> cDirectXIndexBuffer::MakeDeviceBuffer(cGpuDevice& device) {
    return device.CreateIndexBuffer(m_capacity, m_dynamic);
}

// Select compares addresses, so a stale entry could make a later buffer at the same address look
// already bound.
void cDirectXIndexBuffer::ForgetIfCurrent() {
    if (cGraphics::IsCreated() && GetGraphics()->GetCurrentIndexBuffer() == this)
        GetGraphics()->SetCurrentIndexBuffer(nullptr);
}
