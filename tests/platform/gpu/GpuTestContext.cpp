/*
 * Starts SDL video, opens a hidden OpenGL window, puts a device on it and then draws small vertex
 * batches that a test reads back pixel by pixel. The constructor returns at the first step that
 * fails and leaves m_ready false. The drawing helpers use m_vertices and m_quadIndices without a
 * null check, so a test has to see IsReady() return true before it draws. Both helpers refill the
 * same vertex buffer from its start, so one draw's vertices replace those of the draw before.
 */
#include "tests/platform/gpu/GpuTestContext.h"

#include "tests/support/GlLeakCheckOff.h"

#include "platform/gpu/GlBackend.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

cGpuTestContext::cGpuTestContext(int width, int height, const sGpuCaps* caps) {
    // SDL picks its video driver during initialisation, so the variable has to be set first. The
    // final 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return;
    // SDL applies GL attributes to windows created afterwards, so this has to come before
    // SDL_CreateWindow.
    SetGlContextAttributes();
    SDL_Window* window =
        SDL_CreateWindow("gpu test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window)
        return;
    // Stored before the device is created, so the destructor still destroys the window if a later
    // step returns early.
    m_window = window;
    if (caps)
        m_device.SetCaps(*caps);
    sGpuPresentSettings settings;
    settings.width = width;
    settings.height = height;
    if (!m_device.Create(window, settings))
        return;
    m_vertices = m_device.CreateVertexBuffer(kScreenVertexFvf, nullptr, 4096, true);
    // Six indexes are two triangles of three, the count DrawQuad draws over its four corners.
    m_quadIndices = m_device.CreateIndexBuffer(6, false);
    if (!m_vertices || !m_quadIndices || !FillQuadIndexBuffer(m_quadIndices->GetStorage()))
        return;
    m_ready = true;
}

// The buffers are reset by hand because members are destroyed only after this body has run, which
// would leave them alive past m_device.Destroy(). The window goes after the device that was
// created on it.
cGpuTestContext::~cGpuTestContext() {
    m_vertices.reset();
    m_quadIndices.reset();
    m_device.Destroy();
    if (m_window)
        SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void cGpuTestContext::PlainState() {
    cGpuDevice& d = m_device;
    d.SetRenderState(GPU_RS_LIGHTING, 0);
    d.SetRenderState(GPU_RS_DEPTH_ENABLE, 0);
    d.SetRenderState(GPU_RS_CULL_MODE, GPU_CULL_NONE);
    d.SetStageState(0, GPU_TSS_COLOR_OP, GPU_TOP_SELECT_ARG1);
    d.SetStageState(0, GPU_TSS_COLOR_ARG1, GPU_TA_DIFFUSE);
    d.SetStageState(0, GPU_TSS_ALPHA_OP, GPU_TOP_SELECT_ARG1);
    d.SetStageState(0, GPU_TSS_ALPHA_ARG1, GPU_TA_DIFFUSE);
}

// Changes only the first arguments; the SELECT_ARG1 operations set by PlainState then pass the
// texture on unchanged.
void cGpuTestContext::TextureState() {
    PlainState();
    m_device.SetStageState(0, GPU_TSS_COLOR_ARG1, GPU_TA_TEXTURE);
    m_device.SetStageState(0, GPU_TSS_ALPHA_ARG1, GPU_TA_TEXTURE);
}

bool cGpuTestContext::DrawScreen(const std::vector<sScreenVertex>& vertices, eGpuPrimitive primitive) {
    void* p = m_vertices->Lock(0, static_cast<uint32_t>(vertices.size()), LOCK_DISCARD);
    if (!p)
        return false;
    std::memcpy(p, vertices.data(), vertices.size() * sizeof(sScreenVertex));
    m_vertices->Unlock();
    m_device.SetVertexBuffer(m_vertices.get());
    // The division drops an incomplete last primitive: 7 vertices as a triangle list draw 2
    // triangles.
    return m_device.Draw(primitive, 0,
                         static_cast<uint32_t>(vertices.size()) / GetPrimitiveVertexCount(primitive));
}

bool cGpuTestContext::DrawQuad(float x0, float y0, float x1, float y1, uint32_t color, float u0, float v0,
                               float u1, float v1) {
    // Clockwise as seen (y down): never culled by the default mode.
    const sScreenVertex quad[4] = {
        {x0, y0, 0.5f, 1.0f, color, u0, v0},
        {x1, y0, 0.5f, 1.0f, color, u1, v0},
        {x1, y1, 0.5f, 1.0f, color, u1, v1},
        {x0, y1, 0.5f, 1.0f, color, u0, v1},
    };
    void* p = m_vertices->Lock(0, 4, LOCK_DISCARD);
    if (!p)
        return false;
    std::memcpy(p, quad, sizeof quad);
    m_vertices->Unlock();
    m_device.SetVertexBuffer(m_vertices.get());
    m_device.SetIndexBuffer(m_quadIndices.get());
    return m_device.DrawIndexed(GPU_PRIM_TRIANGLE_LIST, 0, 4, 0, 2);
}

// A failed read returns the default pixel, all zeros, which a caller can't tell from transparent
// black.
sPixel cGpuTestContext::Pixel(int x, int y) {
    std::vector<uint8_t> bgra;
    sPixel p;
    if (m_device.ReadBackBuffer(sGpuRect{x, y, x + 1, y + 1}, bgra) && bgra.size() == 4) {
        p.b = bgra[0];
        p.g = bgra[1];
        p.r = bgra[2];
        p.a = bgra[3];
    }
    return p;
}

std::unique_ptr<cGpuTexture> cGpuTestContext::MakeTexture(int format, int width, int height,
                                                          const std::vector<uint8_t>& texels) {
    auto texture = m_device.CreateTexture(width, height, format);
    if (!texture)
        return nullptr;
    sTextureLock lock;
    if (!texture->Lock(lock))
        return nullptr;
    uint64_t row = GetRowPitch(format, width);
    uint32_t rows = GetRowCount(format, height);
    // Rows are copied one at a time because the locked pitch may differ from the packed row size.
    // The loop stops at the first row that texels doesn't hold in full, so short input leaves the
    // remaining rows unwritten. A 6 x 5 DXT1 image has 2 block rows of 16 bytes, 32 bytes in all.
    for (uint32_t y = 0; y < rows && (y + 1) * row <= texels.size(); ++y)
        std::memcpy(lock.bits + y * lock.pitch, texels.data() + y * row, row);
    texture->Unlock();
    return texture;
}
