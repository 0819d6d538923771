#include "engine/graphics/IndexBuffer.h"

#include "engine/core/Log.h"
#include "platform/gpu/BufferStorage.h"
#include "platform/gpu/GpuBuffer.h"
#include "platform/gpu/GpuDevice.h"

#include <algorithm>
#include <cstring>

cDirectXIndexBuffer::~cDirectXIndexBuffer() {
    ReleaseBuffer();
}

void cDirectXIndexBuffer::Reserve(uint32_t capacity) {
    if (capacity == m_capacity)
        return;
    m_capacity = capacity;
    ReleaseBuffer();
    m_count = std::min(m_count, capacity);
    if (capacity > 0)
        Create();
}

void cDirectXIndexBuffer::SetCount(uint32_t count) {
    if (count == m_count)
        return;
    if (m_capacity < count)
        Grow(GrownCapacity(count));
    m_count = count;
}

uint16_t* cDirectXIndexBuffer::Lock(uint32_t first, uint32_t count, int kind) {
    if (first >= m_count)
        return nullptr;
    count = count == 0 ? m_count - first : std::min(count, m_count - first);
    const uint32_t flags = kind == BUFFER_LOCK_READONLY ? LOCK_READONLY
                           : kind == BUFFER_LOCK_DISCARD ? LOCK_DISCARD
                                                         : LOCK_PLAIN;
    uint16_t* p = m_buffer ? m_buffer->Lock(first, count, flags) : nullptr;
    if (!p)
        LOG_INFO("index buffer lock failed");
    return p;
}

bool cDirectXIndexBuffer::Unlock() {
    return m_buffer && m_buffer->Unlock();
}

void cDirectXIndexBuffer::Append(const uint16_t* indices, uint32_t count) {
    if (count == 0)
        return;
    const uint32_t first = m_count;
    const uint32_t total = first + count;
    if (m_capacity < total)
        Grow(GrownCapacity(total));
    m_count = total;
    uint16_t* p = Lock(first, count, BUFFER_LOCK_PLAIN);
    if (!p)
        return;
    if (indices)
        std::memcpy(p, indices, static_cast<size_t>(count) * sizeof(uint16_t));
    m_buffer->Unlock();
}

void cDirectXIndexBuffer::Assign(const uint16_t* indices, uint32_t count) {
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

void cDirectXIndexBuffer::OnLost() {
    ReleaseBuffer();
}

void cDirectXIndexBuffer::OnReset() {
    const uint32_t capacity = m_capacity;
    m_capacity = 0;
    Reserve(capacity);
}

void cDirectXIndexBuffer::Create() {
    cGpuDevice* device = cGraphics::IsCreated() ? GetGraphics()->GetDevice() : nullptr;
    if (device && m_capacity > 0)
        m_buffer = device->CreateIndexBuffer(m_capacity, m_dynamic);
}

void cDirectXIndexBuffer::ReleaseBuffer() {
    if (!m_buffer)
        return;
    if (cGraphics::IsCreated() && GetGraphics()->GetCurrentIndexBuffer() == this)
        GetGraphics()->SetCurrentIndexBuffer(nullptr);
    m_buffer.reset();
}

void cDirectXIndexBuffer::Grow(uint32_t needed) {
    std::unique_ptr<cGpuIndexBuffer> old;
    if (m_count > 0 && m_buffer) {
        if (cGraphics::IsCreated() && GetGraphics()->GetCurrentIndexBuffer() == this)
            GetGraphics()->SetCurrentIndexBuffer(nullptr);
        old = std::move(m_buffer);
    }
    const uint32_t kept = m_count;
    Reserve(needed);
    if (!old || !m_buffer)
        return;
    const uint16_t* from = old->Lock(0, kept, LOCK_READONLY);
    uint16_t* to = m_buffer->Lock(0, kept, LOCK_PLAIN);
    if (from && to)
        std::memcpy(to, from, static_cast<size_t>(kept) * sizeof(uint16_t));
    if (to)
        m_buffer->Unlock();
    if (from)
        old->Unlock();
}
