#pragma once
// The drawing device the graphics service stands on: one back buffer on an
// SDL window with an OpenGL 3.3 core context, the fixed-function state the
// engine's drawing code sets, textures, vertex and index buffers, render
// targets, loss and reset.
//
// Starting state (ResetState): the defaults of the fixed-function pipeline
// the engine was written for: counter-clockwise triangles culled, depth test
// on with less-or-equal and depth writes on, blending and alpha test off
// (blend one/zero/add), texture factor opaque white, lighting on with ambient
// 0, diffuse from vertex colour 1, stage 0 MODULATE(TEXTURE, CURRENT) colour
// and SELECTARG1(TEXTURE) alpha, stages 1..7 disabled, coordinate set = stage
// number, no texture transforms, samplers wrap/point with no mip filter,
// every matrix the identity, colour writes on for all four channels.
//
// A stage whose operation reads TEXTURE while no texture is bound samples
// opaque black (0, 0, 0, 1), as the engine's original device did; drawing
// untextured but coloured uses a white texture or the DIFFUSE / TFACTOR
// arguments instead.
//
// Vertices without a diffuse colour read opaque white, without a specular
// colour transparent black. Lighting is per vertex with up to four
// directional or point lights (spot lights light as points), the ambient
// render state and the material (or vertex colours, by the material-source
// states); it gives the diffuse colour only: specular highlights are not
// computed, the engine never asks for them. Blend weights are not applied: the device offers
// no hardware vertex blending (caps.maxVertexBlendMatrices is 0), so the
// engine blends on the processor; the blend render states are kept and
// recorded only.
//
// Threads: the device is created and used on one thread (the main thread).
// CreateTexture, CreateVertexBuffer, CreateIndexBuffer and the objects they
// return may be used on loader threads: those fill the processor copies
// only; the GL copy is made on the main thread when the object is first
// drawn after a change. Objects may be destroyed on any thread (their GL
// names are freed on the main thread at the next Present). Objects must not
// outlive the device.

#include "core/Matrix.h"
#include "platform/gpu/GpuBackend.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class cGpuTexture;
class cGpuVertexBuffer;
class cGpuIndexBuffer;
class cVertexDeclaration;
class cBufferStorage;

class cGpuDevice {
public:
    cGpuDevice();
    ~cGpuDevice();
    cGpuDevice(const cGpuDevice&) = delete;
    cGpuDevice& operator=(const cGpuDevice&) = delete;

    // Capabilities the device reports and enforces. Set before Create to
    // imitate a smaller device; Create keeps the lower of these and what the
    // context offers.
    void SetCaps(const sGpuCaps& caps);
    const sGpuCaps& GetCaps() const { return m_caps; }

    // Makes the OpenGL device on an SDL window (SDL_Window*, created with the
    // OpenGL flag). False (logged) when no 3.3 core context can be made.
    bool Create(void* sdlWindow, const sGpuPresentSettings& settings);
    // Makes the device on another backend (the recording one in tests).
    bool CreateWithBackend(std::unique_ptr<IGpuBackend> backend, void* window,
                           const sGpuPresentSettings& settings);
    void Destroy();
    bool IsCreated() const { return m_backend != nullptr; }
    IGpuBackend* GetBackend() const { return m_backend.get(); }
    // Present waits for the display's retrace (IGpuBackend::IsVsyncActive).
    bool IsVsyncActive() const { return m_backend && m_backend->IsVsyncActive(); }

    // The settings last applied, with the back buffer's real size (in full
    // screen the desktop's, whatever was asked).
    const sGpuPresentSettings& GetPresentSettings() const { return m_settings; }

    // ---- frame, loss and reset ---------------------------------------------
    // Shows the back buffer and frees the GL names of destroyed objects.
    // Does nothing while the device is not ready.
    void Present();
    eGpuReadiness TestReadiness() const { return m_readiness; }
    // Applies presentation settings. Fails (logged, false) while the device
    // is lost. Afterwards the render state is the starting state again, the
    // back buffer is the target, the viewport covers it, and every dynamic
    // vertex buffer and render-target texture reports lost contents until it
    // is filled (or drawn into) again.
    bool Reset(const sGpuPresentSettings& settings);
    // Test hooks: the device becomes lost (draws, clears and presents are
    // dropped); EndSimulatedLoss then lets Reset bring it back.
    void SimulateLoss();
    void EndSimulatedLoss();

    // The frame fence: Issue after submitting a frame; IsFrameFenceDone
    // answers whether the GPU has finished it; Wait sleeps until it has, for
    // at most a second: a GPU that takes longer is not waited for further
    // (logged once), so a hung driver slows frames instead of stopping them.
    // The frame is then late: CatchUpLateFrame holds the next frame back
    // until the GPU has finished the last fenced one, so no frame queues
    // behind a late one (nor does the end of the game wait for a queue).
    void IssueFrameFence();
    bool IsFrameFenceDone();
    void WaitFrameFence();
    // True when no frame is late or the late one (and the frame fenced after
    // it) is done, waiting a twentieth of a second at most; false while the
    // GPU is still at it, and no new frame should start.
    bool CatchUpLateFrame();

    // ---- state -------------------------------------------------------------
    // Puts the starting state into the state block and sends all of it.
    void ResetState();
    const sGpuState& GetState() const { return m_state; }

    void SetRenderState(eGpuRenderState state, uint32_t value);
    uint32_t GetRenderState(eGpuRenderState state) const;
    // Stages and samplers 0..7; others are ignored (logged once each call).
    void SetStageState(int stage, eGpuStageState state, uint32_t value);
    uint32_t GetStageState(int stage, eGpuStageState state) const;
    void SetSamplerState(int sampler, eGpuSamplerState state, uint32_t value);
    uint32_t GetSamplerState(int sampler, eGpuSamplerState state) const;
    void SetTransform(eGpuTransform which, const cMatrix& m);
    const cMatrix& GetTransform(eGpuTransform which) const;
    // Lights 0..3.
    void SetLight(int index, const sGpuLight& light);
    void EnableLight(int index, bool enable);
    void SetMaterial(const sGpuMaterial& material);
    void SetTexture(int stage, cGpuTexture* texture);
    cGpuTexture* GetTexture(int stage) const;
    // Viewport and scissor in window coordinates of the current target.
    void SetViewport(const sGpuViewport& viewport);
    const sGpuViewport& GetViewport() const { return m_state.viewport; }
    void SetScissorRect(const sGpuRect& rect);
    // A render-target texture, or null for the back buffer. Does not change
    // the viewport.
    bool SetRenderTarget(cGpuTexture* target);
    cGpuTexture* GetRenderTarget() const { return m_state.renderTarget; }

    void SetVertexBuffer(cGpuVertexBuffer* buffer);
    void SetIndexBuffer(cGpuIndexBuffer* buffer);

    // ---- drawing -----------------------------------------------------------
    // Clears the current viewport (the scissor rectangle applies when the
    // scissor test is on), all four channels whatever the colour-write
    // mask. argb: packed A8R8G8B8.
    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil);
    // Indexed triangle or line list from the current buffers: index i of the
    // index buffer names vertex baseVertex + i. vertexCount is the number of
    // vertices the indices may reach (checked against the buffer).
    bool DrawIndexed(eGpuPrimitive primitive, int baseVertex, uint32_t vertexCount, uint32_t startIndex,
                     uint32_t primitiveCount);
    bool Draw(eGpuPrimitive primitive, uint32_t startVertex, uint32_t primitiveCount);

    // ---- objects (any thread) ------------------------------------------------
    // A single-level texture. Null (logged) when the format is not a texture
    // format or the size breaks the caps (over the maximum side; a side that
    // is not a power of two without that cap; over the memory budget).
    // Render targets are A8R8G8B8 or X8R8G8B8 and have their own depth buffer.
    std::unique_ptr<cGpuTexture> CreateTexture(int width, int height, int format, bool renderTarget = false,
                                               eTexelStart start = eTexelStart::Zeroed);
    // A vertex buffer of a flexible-vertex-format code or (fvf FVF_DECLARATION)
    // a declaration; capacity in vertices. Null (logged) for a refused format.
    std::unique_ptr<cGpuVertexBuffer> CreateVertexBuffer(uint32_t fvf, const cVertexDeclaration* declaration,
                                                         uint32_t capacity, bool dynamic);
    // 16-bit indices; capacity in indices.
    std::unique_ptr<cGpuIndexBuffer> CreateIndexBuffer(uint32_t capacity, bool dynamic);

    // Bytes of the texture budget not used by living textures.
    uint64_t GetAvailableTextureMemory() const;

    // Copies a render target's pixels into its processor copy, so it can be
    // read like any other texture. Main thread.
    bool ReadBackRenderTarget(cGpuTexture* target);
    // Back-buffer pixels of a rectangle as BGRA rows, top row first. Main thread.
    bool ReadBackBuffer(const sGpuRect& rect, std::vector<uint8_t>& bgra);
    // Sends the texture's texels to the backend now rather than at its first
    // draw, so that the frame that first shows it does not pay for it. Main
    // thread.
    bool UploadTexture(cGpuTexture* texture, uint32_t maxRows = UINT32_MAX);

    // ---- used by the objects ------------------------------------------------
    void OnTextureDestroyed(cGpuTexture* texture, const sGpuTextureHandles& handles, uint64_t bytes);
    void OnBufferDestroyed(cBufferStorage* storage, uint32_t handle);

private:
    bool Start(void* window, const sGpuPresentSettings& settings);
    bool CheckStage(int stage, const char* what) const;
    void ReleaseQueued();
    void MarkContentsLost();
    // Drawing into (or clearing) the current render target refills it.
    void MarkTargetFilled();

    std::unique_ptr<IGpuBackend> m_backend;
    sGpuCaps m_caps;
    sGpuPresentSettings m_settings;
    sGpuState m_state;
    eGpuReadiness m_readiness = GPU_READY;
    bool m_fenceTimeoutLogged = false;
    bool m_frameLate = false;
    std::thread::id m_thread;

    // Shared with loader threads: the living render targets and dynamic
    // buffers (told about resets), texture bytes in use, and the GL names of
    // destroyed objects waiting for the main thread.
    mutable std::mutex m_objectsLock;
    std::set<cGpuTexture*> m_renderTargets;
    std::set<cBufferStorage*> m_dynamicBuffers;
    std::vector<sGpuTextureHandles> m_deadTextures;
    std::vector<uint32_t> m_deadBuffers;
    std::atomic<uint64_t> m_textureBytes{0};
};
