/*
 * Ties a texture's processor copy to its lifetime and, on destruction, hands its GL names and
 * counted bytes back to the device.
 */
#include "platform/gpu/GpuTexture.h"

#include "platform/gpu/GpuDevice.h"

cGpuTexture::cGpuTexture(cGpuDevice* device, int width, int height, int format, bool renderTarget,
                         uint64_t countedBytes, eTexelStart start)
    : m_device(device),
      m_width(width),
      m_height(height),
      m_format(format),
      m_renderTarget(renderTarget),
      m_countedBytes(countedBytes) {
    // Sides must not be negative: the cast would turn -1 into 4294967295.
    m_storage.Create(format, static_cast<uint32_t>(width), static_cast<uint32_t>(height), start);
}

cGpuTexture::~cGpuTexture() {
    // A texture made with a null device reports to nobody.
    if (m_device)
        m_device->OnTextureDestroyed(this, m_handles, m_countedBytes);
}
