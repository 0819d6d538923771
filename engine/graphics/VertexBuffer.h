#pragma once
// A vertex buffer of the graphics service: a count in use, a capacity that
// grows by n + n / 10 + 2, an optional dynamic store that joins the device
// listeners, and the process-wide cache of the buffer made current.
//
// Growing keeps the vertices the count claims: an owner that appends in
// several steps never finds its earlier vertices gone. A dynamic buffer comes
// back empty after a device reset and says so (IsContentsLost) until it is
// filled again.

#include "engine/graphics/DeviceBuffer.h"
#include "platform/gpu/VertexFormats.h"

#include <cstdint>
#include <memory>

class cDirectXVertexBuffer : public cDeviceBuffer<cGpuVertexBuffer> {
public:
    cDirectXVertexBuffer() = default;
    // elements: a declaration's elements (elementCount counts the end marker
    // when there is one), used when fvf is FVF_DECLARATION.
    cDirectXVertexBuffer(uint32_t fvf, const sVertexElement* elements, uint32_t elementCount);
    ~cDirectXVertexBuffer() override;

    // A new format empties the buffer. A declaration counts as new when its
    // elements differ, not only when the format word does.
    void SetFormat(uint32_t fvf, const sVertexElement* elements, uint32_t elementCount);
    void CopyFormat(const cDirectXVertexBuffer& other);
    void SetDynamic(bool dynamic);

    void SetCount(uint32_t count);
    // count 0: up to the count in use. Null when first is not below the count
    // in use. The caller unlocks (Unlock).
    void* Lock(uint32_t first, uint32_t count, eBufferLockKind kind);
    void Append(const void* vertices, uint32_t count);
    void Assign(const void* vertices, uint32_t count);
    // Makes this the device's vertex buffer (nothing when it already is).
    void Select();

    // A reset brings the device buffer back empty.
    void OnReset() override;

    uint32_t GetStride() const { return m_stride; }
    uint32_t GetFvf() const { return m_fvf; }
    const cVertexDeclaration& GetDeclaration() const { return m_declaration; }
    // Set by a device reset, cleared by the next fill.
    bool IsContentsLost() const { return m_contentsLost; }

private:
    std::unique_ptr<cGpuVertexBuffer> MakeDeviceBuffer(cGpuDevice& device) override;
    size_t ElementSize() const override { return m_stride; }
    void ForgetIfCurrent() override;

    cVertexDeclaration m_declaration;
    uint32_t m_stride = 0;
    uint32_t m_fvf = 0;
    bool m_contentsLost = false;
};
