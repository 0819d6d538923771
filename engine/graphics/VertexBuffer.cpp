/*
 * Holds a vertex format, a count in use and the device buffer made for them. The format comes
 * first: it fixes the stride, which sizes each copy into the buffer. Append and Assign then make
 * room, lock, copy and unlock, and Select hands the result to the device unless the graphics
 * service already records this buffer as current. That record is shared by all vertex buffers, so
 * it has to be cleared when it would go stale.
 */
#include "engine/graphics/VertexBuffer.h"

#include "core/Log.h"
#include "engine/graphics/Graphics.h"
#include "platform/gpu/BufferStorage.h"
#include "platform/gpu/GpuBuffer.h"
#include "platform/gpu/GpuDevice.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {

// Bytes per vertex of a declaration. Every element's size counts, whatever
// its type (model data carries FLOAT4 and packed colours besides FLOAT2 and
// FLOAT3); an element placed after a gap still needs its full offset, which
// is what the device makes its vertices from.
uint32_t DeclarationStride(const cVertexDeclaration& declaration) {
    uint32_t sum = 0;
    // Elements of other streams are fetched from other buffers, so they add nothing to the vertex
    // size here.
    for (const sVertexElement& e : declaration.GetElements())
        if (e.stream == 0)
            sum += GetDeclTypeSize(e.type);
    return std::max(sum, declaration.GetStride(0));
}

}  // namespace

cDirectXVertexBuffer::cDirectXVertexBuffer(uint32_t fvf, const sVertexElement* elements,
                                           uint32_t elementCount) {
    SetFormat(fvf, elements, elementCount);
}

cDirectXVertexBuffer::~cDirectXVertexBuffer() {
    // SetDynamic registers only dynamic buffers; one left registered would have the device call a
    // destroyed object.
    if (m_dynamic)
        RemoveDeviceListener(this);
    ReleaseBuffer();
}

void cDirectXVertexBuffer::SetFormat(uint32_t fvf, const sVertexElement* elements, uint32_t elementCount) {
    cVertexDeclaration declaration;
    if (fvf == FVF_DECLARATION) {
        if (elements && elementCount > 0)
            declaration.Set(std::span<const sVertexElement>(elements, elementCount));
        if (m_fvf == FVF_DECLARATION && declaration == m_declaration)
            return;
    } else if (fvf == m_fvf) {
        return;
    }
    m_fvf = fvf;
    m_declaration = std::move(declaration);
    m_stride = fvf == FVF_DECLARATION ? DeclarationStride(m_declaration) : GetFvfStride(fvf);
    // Stored vertices have the old stride. Capacity 0 sends the next non-zero count through
    // growth, which works with the new one.
    if (m_capacity > 0) {
        ReleaseBuffer();
        m_capacity = 0;
        m_count = 0;
    }
}

void cDirectXVertexBuffer::CopyFormat(const cDirectXVertexBuffer& other) {
    m_fvf = other.m_fvf;
    m_declaration = other.m_declaration;
    m_stride = other.m_stride;
    Reserve(0);
}

void cDirectXVertexBuffer::SetDynamic(bool dynamic) {
    if (dynamic == m_dynamic)
        return;
    m_dynamic = dynamic;
    if (dynamic)
        AddDeviceListener(this);
    else
        RemoveDeviceListener(this);
    Reserve(0);
}

void cDirectXVertexBuffer::SetCount(uint32_t count) {
    if (count == m_count)
        return;
    // Capacity only goes up here: 100 vertices reserve 100 + 10 + 2 = 112, and a later count of 50
    // leaves that room in place.
    if (m_capacity < count)
        Reserve(GrownCapacity(count));
    m_count = count;
}

void* cDirectXVertexBuffer::Lock(uint32_t first, uint32_t count, eBufferLockKind kind) {
    return LockCounted(first, count, kind, "vertex buffer");
}

void cDirectXVertexBuffer::Append(const void* vertices, uint32_t count) {
    m_contentsLost = false;
    if (count == 0)
        return;
    const uint32_t first = m_count;
    const uint32_t total = first + count;
    // Growth runs while m_count is still the old count, because that count says which vertices are
    // to be kept.
    if (m_capacity < total)
        Grow(GrownCapacity(total), LOCK_DISCARD);
    // Raised before Lock, which refuses a first not below the count: adding 5 to 10 locks at 10
    // and needs the count at 15.
    m_count = total;
    // A discard would drop the vertices already in the buffer; it is only
    // right when there are none.
    void* p = Lock(first, count, first == 0 ? eBufferLockKind::Discard : eBufferLockKind::Plain);
    if (p && vertices)
        std::memcpy(p, vertices, static_cast<size_t>(count) * m_stride);
    if (p)
        m_buffer->Unlock();
}

void cDirectXVertexBuffer::Assign(const void* vertices, uint32_t count) {
    // With the count at 0, Append starts at vertex 0 and takes its discard path; the capacity
    // stays.
    m_count = 0;
    Append(vertices, count);
}

void cDirectXVertexBuffer::Select() {
    cGraphics* graphics = GetGraphics();
    if (graphics->GetCurrentVertexBuffer() == this)
        return;
    graphics->SetCurrentVertexBuffer(this);
    if (cGpuDevice* device = graphics->GetDevice())
        device->SetVertexBuffer(m_buffer.get());
}

void cDirectXVertexBuffer::OnReset() {
    cDeviceBuffer::OnReset();
    m_contentsLost = true;
}

std::unique_ptr<cGpuVertexBuffer> cDirectXVertexBuffer::MakeDeviceBuffer(cGpuDevice& device) {
    std::unique_ptr<cGpuVertexBuffer> buffer = device.CreateVertexBuffer(
        m_fvf, m_fvf == FVF_DECLARATION ? &m_declaration : nullptr, m_capacity, m_dynamic);
    // Append copies m_stride bytes per vertex, so a buffer with another stride would be misread or
    // overrun; it is dropped and null returned.
    if (buffer && buffer->GetStride() != m_stride) {
        LOG_ERROR("vertex buffer of %u-byte vertices made with %u-byte vertices", m_stride,
                  buffer->GetStride());
        buffer.reset();
    }
    return buffer;
}

void cDirectXVertexBuffer::ForgetIfCurrent() {
    // A buffer may outlive the service, hence the IsCreated test. A stale record would make Select
    // skip binding.
    if (cGraphics::IsCreated() && GetGraphics()->GetCurrentVertexBuffer() == this)
        GetGraphics()->SetCurrentVertexBuffer(nullptr);
}
