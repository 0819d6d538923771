#pragma once
// Vertex and 16-bit index buffers of the device: the processor copy
// (cBufferStorage, filled by any thread through Lock / Unlock) and the GL
// buffer the main thread sends the changed bytes to at first use.
//
// Dynamic buffers lose their contents at a device reset: they come back
// zeroed and report it (IsContentsLost) until a discard lock or a write over
// the whole buffer refills them.
//
// Made by cGpuDevice; must not outlive the device.

#include "platform/gpu/BufferStorage.h"
#include "platform/gpu/VertexFormats.h"

#include <cstdint>
#include <vector>

class cGpuDevice;

// One vertex attribute as the GL backend sets it up.
struct sGpuAttrib {
    int location = 0;  // kGlAttrib* of GlShaderGen.h
    sGlAttribFormat format;
    uint32_t offset = 0;
};

class cGpuVertexBuffer {
public:
    // fvf: a flexible-vertex-format code, or FVF_DECLARATION with the
    // declaration's elements. Check IsValid: a refused format leaves the
    // buffer without storage.
    cGpuVertexBuffer(cGpuDevice* device, uint32_t fvf, const cVertexDeclaration* declaration,
                     uint32_t capacity, bool dynamic);
    ~cGpuVertexBuffer();
    cGpuVertexBuffer(const cGpuVertexBuffer&) = delete;
    cGpuVertexBuffer& operator=(const cGpuVertexBuffer&) = delete;

    bool IsValid() const { return m_storage.IsCreated(); }
    uint32_t GetFvf() const { return m_fvf; }
    uint32_t GetStride() const { return m_stride; }
    uint32_t GetCapacity() const { return m_capacity; }

    // Locks count vertices from first (count 0: to the end) with LOCK_* flags
    // of BufferStorage.h; null (logged) when the range is outside the buffer.
    void* Lock(uint32_t first, uint32_t count, uint32_t flags);
    bool Unlock() { return m_storage.Unlock(); }
    bool IsContentsLost() const { return m_storage.IsContentsLost(); }
    cBufferStorage& GetStorage() { return m_storage; }

    // Layout as the backend binds it.
    const std::vector<sGpuAttrib>& GetAttribs() const { return m_attribs; }
    bool IsTransformed() const { return m_transformed; }
    bool HasDiffuse() const { return m_hasDiffuse; }
    bool HasSpecular() const { return m_hasSpecular; }

    uint32_t& Handle() { return m_handle; }

private:
    bool BuildAttribs(const cVertexDeclaration* declaration);

    cGpuDevice* m_device;
    uint32_t m_fvf;
    uint32_t m_stride = 0;
    uint32_t m_capacity;
    bool m_dynamic;
    cBufferStorage m_storage;
    std::vector<sGpuAttrib> m_attribs;
    bool m_transformed = false;
    bool m_hasDiffuse = false;
    bool m_hasSpecular = false;
    uint32_t m_handle = 0;  // GL name, main thread
};

class cGpuIndexBuffer {
public:
    cGpuIndexBuffer(cGpuDevice* device, uint32_t capacity, bool dynamic);
    ~cGpuIndexBuffer();
    cGpuIndexBuffer(const cGpuIndexBuffer&) = delete;
    cGpuIndexBuffer& operator=(const cGpuIndexBuffer&) = delete;

    bool IsValid() const { return m_storage.IsCreated(); }
    uint32_t GetCapacity() const { return m_capacity; }

    // Locks count indices from first (count 0: to the end).
    uint16_t* Lock(uint32_t first, uint32_t count, uint32_t flags);
    bool Unlock() { return m_storage.Unlock(); }
    bool IsContentsLost() const { return m_storage.IsContentsLost(); }
    cBufferStorage& GetStorage() { return m_storage; }

    uint32_t& Handle() { return m_handle; }

private:
    cGpuDevice* m_device;
    uint32_t m_capacity;
    bool m_dynamic;
    cBufferStorage m_storage;
    uint32_t m_handle = 0;
};
