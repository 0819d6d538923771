#pragma once
// A hidden window with a real OpenGL context (SDL's offscreen driver on
// Mesa) and a device on it, plus small drawing helpers for pixel tests.
//
// Screen-space quads use pre-transformed vertices (x, y in pixels of the
// target, top-left origin), a diffuse colour and one coordinate set.

#include "platform/gpu/GpuBuffer.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/GpuTexture.h"

#include <cstdint>
#include <memory>
#include <vector>

struct sScreenVertex {
    float x, y, z, rhw;
    uint32_t color;  // A8R8G8B8
    float u, v;
};
constexpr uint32_t kScreenVertexFvf = FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1;

// A BGRA pixel as read back.
struct sPixel {
    uint8_t b = 0, g = 0, r = 0, a = 0;
};

class cGpuTestContext {
public:
    // Window and back buffer of width x height; check IsReady.
    explicit cGpuTestContext(int width = 64, int height = 64, const sGpuCaps* caps = nullptr);
    ~cGpuTestContext();

    bool IsReady() const { return m_ready; }
    cGpuDevice& Device() { return m_device; }

    // Stage 0 passes the vertex colour (no texture read), lighting, depth
    // and culling off: the state most pixel tests start from.
    void PlainState();
    // Stage 0 passes the texture (colour and alpha) times nothing.
    void TextureState();

    // Draws one screen-space quad with the given colour and texture
    // coordinates (u0, v0 at the top-left corner).
    bool DrawQuad(float x0, float y0, float x1, float y1, uint32_t color, float u0 = 0, float v0 = 0,
                  float u1 = 1, float v1 = 1);
    // Any vertices of the screen format as a triangle or line list.
    bool DrawScreen(const std::vector<sScreenVertex>& vertices, eGpuPrimitive primitive);

    // One pixel of the current back buffer.
    sPixel Pixel(int x, int y);
    // A texture of the format with the given texels (format layout, tightly
    // packed rows; DXT: block rows).
    std::unique_ptr<cGpuTexture> MakeTexture(int format, int width, int height,
                                             const std::vector<uint8_t>& texels);

private:
    void* m_window = nullptr;
    bool m_ready = false;
    cGpuDevice m_device;
    std::unique_ptr<cGpuVertexBuffer> m_vertices;
    std::unique_ptr<cGpuIndexBuffer> m_quadIndices;
};
