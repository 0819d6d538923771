#pragma once
// What a device backend does: the OpenGL backend draws, the recording backend
// writes every call down for tests that check what the graphics code sends.
//
// cGpuDevice keeps the whole state block and forwards every setter call, as
// it arrived (the device itself filters nothing), so a recording shows the
// caller's own caching. Draw calls carry the state block; a backend that
// draws applies what changed since its last draw.
//
// Main thread only (the thread that created the device).

#include "core/Matrix.h"
#include "platform/gpu/GpuTypes.h"

#include <cstdint>
#include <vector>

class cGpuTexture;
struct sGpuTextureHandles;
class cGpuVertexBuffer;
class cGpuIndexBuffer;

// The device's complete state. Starts as the defaults of the fixed-function
// pipeline the engine was written for (see cGpuDevice::ResetState).
struct sGpuState {
    uint32_t render[GPU_RS_COUNT] = {};
    uint32_t stage[kGpuStageCount][GPU_TSS_COUNT] = {};
    uint32_t sampler[kGpuStageCount][GPU_SAMP_COUNT] = {};
    cMatrix transform[GPU_TRANSFORM_COUNT];
    sGpuLight light[kGpuLightCount];
    bool lightEnabled[kGpuLightCount] = {};
    sGpuMaterial material;
    cGpuTexture* texture[kGpuStageCount] = {};
    sGpuViewport viewport;
    sGpuRect scissor;
    cGpuTexture* renderTarget = nullptr;  // null: the back buffer
    cGpuVertexBuffer* vertexBuffer = nullptr;
    cGpuIndexBuffer* indexBuffer = nullptr;
};

class IGpuBackend {
public:
    virtual ~IGpuBackend() = default;

    // window: the SDL_Window* carrying an OpenGL context flag (ignored by the
    // recording backend). False (logged) when the device cannot be made.
    // Lowers caps to what the context offers.
    virtual bool Create(void* window, const sGpuPresentSettings& settings, sGpuCaps& caps) = 0;
    virtual void Destroy() = 0;
    // Applies new presentation settings. Render-target contents and the GPU
    // copies of dynamic buffers are gone afterwards.
    virtual bool Reset(const sGpuPresentSettings& settings) = 0;
    virtual void Present() = 0;
    // The size the back buffer really has (full screen: the desktop's);
    // false when the backend cannot tell (the requested size then stands).
    virtual bool GetBackBufferSize(int& width, int& height) const = 0;
    // Present waits for the display's vertical retrace: a swap interval was
    // asked for and the display took it. False where nothing paces frames.
    virtual bool IsVsyncActive() const { return false; }

    virtual void SetRenderState(eGpuRenderState state, uint32_t value) = 0;
    virtual void SetStageState(int stage, eGpuStageState state, uint32_t value) = 0;
    virtual void SetSamplerState(int sampler, eGpuSamplerState state, uint32_t value) = 0;
    virtual void SetTransform(eGpuTransform which, const cMatrix& m) = 0;
    virtual void SetLight(int index, const sGpuLight& light) = 0;
    virtual void EnableLight(int index, bool enable) = 0;
    virtual void SetMaterial(const sGpuMaterial& material) = 0;
    virtual void SetTexture(int stage, cGpuTexture* texture) = 0;
    virtual void SetViewport(const sGpuViewport& viewport) = 0;
    virtual void SetScissorRect(const sGpuRect& rect) = 0;
    virtual void SetRenderTarget(cGpuTexture* target) = 0;
    virtual void SetVertexBuffer(cGpuVertexBuffer* buffer) = 0;
    virtual void SetIndexBuffer(cGpuIndexBuffer* buffer) = 0;

    // Clears the current viewport of the current target (scissor applies).
    virtual void Clear(const sGpuState& state, uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;
    virtual bool DrawIndexed(const sGpuState& state, eGpuPrimitive primitive, int baseVertex,
                             uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount) = 0;
    virtual bool Draw(const sGpuState& state, eGpuPrimitive primitive, uint32_t startVertex,
                      uint32_t primitiveCount) = 0;

    // The frame fence: Issue marks everything submitted so far; WaitFence
    // blocks up to the given time for the GPU to finish it and answers
    // whether it has (true when none was issued; 0 only asks).
    virtual void IssueFence() = 0;
    virtual bool WaitFence(uint64_t timeoutNanoseconds) = 0;

    // Reads the pixels of a rectangle of the target (null: back buffer) as
    // BGRA rows, top row first.
    virtual bool ReadPixels(cGpuTexture* target, const sGpuRect& rect, std::vector<uint8_t>& bgra) = 0;

    // Brings the backend's copy of the texture up to date now, as its next
    // draw would, at most maxRows rows of what changed (the rest goes up
    // later: cTextureStorage::TakeUpload); false when the texture cannot be
    // made. Main thread.
    virtual bool UploadTexture(cGpuTexture* texture, uint32_t maxRows) = 0;

    // Frees the backend objects of textures and buffers that are gone (their
    // handles, queued by any thread). Runs on the main thread.
    virtual void ReleaseHandles(const std::vector<sGpuTextureHandles>& textures,
                                const std::vector<uint32_t>& buffers) = 0;
};
