#pragma once
// A vertex buffer of the graphics service: a count in use, a capacity that
// grows by n + n / 10 + 2, an optional dynamic store that joins the device
// listeners, and the process-wide cache of the buffer made current.
//
// Growing keeps the vertices the count claims: an owner that appends in
// several steps never finds its earlier vertices gone. A dynamic buffer comes
// back empty after a device reset and says so (IsContentsLost) until it is
// filled again.

#include "engine/graphics/Graphics.h"
#include "platform/gpu/VertexFormats.h"

#include <cstdint>
#include <memory>

class cGpuVertexBuffer;

// Lock kinds of Lock.
enum eBufferLockKind : int {
    BUFFER_LOCK_PLAIN = 0,
    BUFFER_LOCK_READONLY = 1,
    BUFFER_LOCK_DISCARD = 2,   // honoured by dynamic buffers only
};

class cDirectXVertexBuffer : public cDeviceListener {
public:
    cDirectXVertexBuffer() = default;
    // elements: a declaration's elements (elementCount counts the end marker
    // when there is one), used when fvf is FVF_DECLARATION.
    cDirectXVertexBuffer(uint32_t fvf, const sVertexElement* elements, uint32_t elementCount);
    ~cDirectXVertexBuffer() override;
    cDirectXVertexBuffer(const cDirectXVertexBuffer&) = delete;
    cDirectXVertexBuffer& operator=(const cDirectXVertexBuffer&) = delete;

    // A new format empties the buffer. A declaration counts as new when its
    // elements differ, not only when the format word does.
    void SetFormat(uint32_t fvf, const sVertexElement* elements, uint32_t elementCount);
    void CopyFormat(const cDirectXVertexBuffer& other);
    void SetDynamic(bool dynamic);

    // Capacity in vertices; a new capacity makes an empty device buffer.
    void Reserve(uint32_t capacity);
    void SetCount(uint32_t count);
    // count 0: up to the count in use. Null when first is not below the count
    // in use. The caller unlocks (Unlock).
    void* Lock(uint32_t first, uint32_t count, int kind);
    bool Unlock();
    void Append(const void* vertices, uint32_t count);
    void Assign(const void* vertices, uint32_t count);
    // Makes this the device's vertex buffer (nothing when it already is).
    void Select();

    void OnLost() override;
    void OnReset() override;

    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetStride() const { return m_stride; }
    uint32_t GetFvf() const { return m_fvf; }
    const cVertexDeclaration& GetDeclaration() const { return m_declaration; }
    bool IsDynamic() const { return m_dynamic; }
    // Set by a device reset, cleared by the next fill.
    bool IsContentsLost() const { return m_contentsLost; }
    cGpuVertexBuffer* GetDeviceBuffer() const { return m_buffer.get(); }

private:
    void Create();
    void ReleaseBuffer();
    // Grows to hold needed vertices, keeping the first m_count of them.
    void Grow(uint32_t needed);

    std::unique_ptr<cGpuVertexBuffer> m_buffer;
    cVertexDeclaration m_declaration;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint32_t m_stride = 0;
    uint32_t m_fvf = 0;
    bool m_dynamic = false;
    bool m_contentsLost = false;
};

// The capacity a buffer grows to when it must hold n elements.
constexpr uint32_t GrownCapacity(uint32_t n) { return n + n / 10 + 2; }
