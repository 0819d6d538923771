#pragma once
// One single-level texture of the device: the processor copy of its texels
// (cTextureStorage, filled by any thread through Lock / Unlock) and the GL
// objects the main thread makes from it at first use after a change.
//
// Render targets (A8R8G8B8 or X8R8G8B8) are drawn into on the GPU: their
// processor copy is only brought up to date by
// cGpuDevice::ReadBackRenderTarget. Each has its own depth-stencil buffer.
// After a device reset a render target reports lost contents until it is
// cleared or drawn into again.
//
// Made by cGpuDevice::CreateTexture; must not outlive the device.

#include "platform/gpu/TextureStorage.h"

#include <atomic>
#include <cstdint>

class cGpuDevice;

// GL names of a texture; owned by the backend, touched on the main thread only.
struct sGpuTextureHandles {
    uint32_t texture = 0;
    uint32_t framebuffer = 0;
    uint32_t depthStencil = 0;
    // The size the GL texture of an uploaded texture was made with (0 for
    // render targets): what its storage can be kept for.
    int width = 0;
    int height = 0;
    uint64_t uploadedVersion = ~0ull;  // storage version the GL texture holds
    // Every texel sent to the GL texture has alpha 255, and it has not
    // changed since it was first filled (see uploadedVersion for whether it
    // is filled yet).
    bool solid = false;
};

class cGpuTexture {
public:
    cGpuTexture(cGpuDevice* device, int width, int height, int format, bool renderTarget,
                uint64_t countedBytes, eTexelStart start = eTexelStart::Zeroed);
    ~cGpuTexture();
    cGpuTexture(const cGpuTexture&) = delete;
    cGpuTexture& operator=(const cGpuTexture&) = delete;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetFormat() const { return m_format; }
    bool IsRenderTarget() const { return m_renderTarget; }

    // The processor copy: lock, write or read, unlock (see TextureStorage.h).
    cTextureStorage& GetStorage() { return m_storage; }
    const cTextureStorage& GetStorage() const { return m_storage; }
    bool Lock(sTextureLock& out, const sTexelRect* rect = nullptr, uint32_t flags = 0) {
        return m_storage.Lock(out, rect, flags);
    }
    bool Unlock() { return m_storage.Unlock(); }

    bool IsContentsLost() const { return m_contentsLost.load(std::memory_order_acquire); }
    void SetContentsLost(bool lost) { m_contentsLost.store(lost, std::memory_order_release); }

    sGpuTextureHandles& Handles() { return m_handles; }

private:
    cGpuDevice* m_device;
    int m_width;
    int m_height;
    int m_format;
    bool m_renderTarget;
    uint64_t m_countedBytes;
    cTextureStorage m_storage;
    std::atomic<bool> m_contentsLost{false};
    sGpuTextureHandles m_handles;
};
