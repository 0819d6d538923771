/*
 * Creates a drawable texture and rebuilds it around device resets. The constructor and OnReset
 * both go through Recreate, while OnLost drops only the texture, so the size and the screen-sized
 * flag survive for the rebuild.
 */
#include "engine/graphics/RenderTarget.h"

#include "engine/core/Log.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/TextureFormats.h"

void GetScreenTargetSize(int& width, int& height) {
    cGraphics* graphics = GetGraphics();
    const sIntRect& rect = graphics->GetScreenRect();
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
    // An empty or inverted rectangle falls back to the back buffer; one from 100 to 740 across
    // gives a width of 640.
    if (width <= 0 || height <= 0) {
        width = graphics->GetBackBufferWidth();
        height = graphics->GetBackBufferHeight();
    }
}

// Only two zeros mean screen-sized. The flag is stored because Recreate overwrites both sizes,
// after which the zeros are gone.
cRenderTarget::cRenderTarget(int width, int height)
    : m_width(width), m_height(height), m_screenSized(width == 0 && height == 0) {
    Recreate();
    AddDeviceListener(this);
}

cRenderTarget::~cRenderTarget() {
    RemoveDeviceListener(this);
}

bool cRenderTarget::Recreate() {
    // The old texture goes first, so any failure below leaves the target empty.
    m_texture.reset();
    if (m_screenSized)
        GetScreenTargetSize(m_width, m_height);
    cGpuDevice* device = GetGraphics()->GetDevice();
    // Made before the device: the first reset makes the texture.
    if (!device)
        return false;
    if (m_width > 0 && m_height > 0)
        m_texture = device->CreateTexture(m_width, m_height, PIXEL_FORMAT_A8R8G8B8, true);
    if (!m_texture) {
        LOG_ERROR("render target of %dx%d could not be made; drawing goes to the back buffer", m_width,
                  m_height);
        return false;
    }
    return true;
}

void cRenderTarget::OnLost() {
    m_texture.reset();
}

void cRenderTarget::OnReset() {
    Recreate();
}
